#include "BillSnapshot.h"

BillSettings BillSnapshotLoader::ReadSettings() { return {}; }
bool BillSnapshotLoader::Load(Connection &c, qint64 k, const BillWindowInputs &w, BillSnapshot *s, QString *e)
{
    return Load(c, k, w, ReadSettings(), s, e);
}
bool BillSnapshotLoader::Load(Connection &, qint64, const BillWindowInputs &, const BillSettings &, BillSnapshot *,
                              QString *)
{
    return false;
}
