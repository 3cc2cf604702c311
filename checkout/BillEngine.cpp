#include "BillEngine.h"

bool BillEngine::ReadWindow(const BillWindowInputs &, BillWindowValues *, QString *) { return false; }
BillPreview BillEngine::RunPreview(const BillSnapshot &) { return {}; }
BillPostingLines BillEngine::RunPosting(const BillSnapshot &) { return {}; }
int BillEngine::OutOfPeriodCount(const BillSnapshot &, const BillWindowValues &) { return 0; }
QString BillEngine::OutOfPeriodMessage(int count)
{
    return QString::number(count) + QStringLiteral(" Transactions out of Check-In and Check-Out period");
}
QStringList BillEngine::GridTexts(const BillLine &) { return {}; }
