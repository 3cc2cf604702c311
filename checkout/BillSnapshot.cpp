/*
 * Builds one stay's BillSnapshot from five reads in a fixed order: the stay with its room name,
 * its tariff changes, its charges with their account heads, its receipts through StayAdvance, and
 * the heads 5, -1, -2 and -3. Everything is gathered in a local snapshot that is copied to the
 * caller only after every read has succeeded. A failed read returns false at once and leaves
 * *snapshot as it was. A stay key with no checkin row is not a failure: found stays false and the
 * remaining reads still run.
 */
#include "checkout/BillSnapshot.h"

#include "convert/Convert.h"
#include "data/StayReceipts.h"
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "rules/HotelOptions.h"

namespace {

// The database's own description is preferred; the fixed text covers an empty one. error may be
// null, and then only false is returned.
bool fail(const DbError &e, const QString &what, QString *error)
{
    if (error)
        *error = e.description.isEmpty() ? what : e.description;
    return false;
}

// A stored number read as the application reads a field: Null is 0.
double number(const QVariant &v)
{
    // A null field counts as 0, so a missing rate, tax or discount adds nothing instead of
    // failing. A numeric variant is read directly, any other through Val of its text.
    if (v.isNull())
        return 0;
    return IsNumberValue(v) ? v.toDouble() : Val(v.toString());
}

} // namespace

bool BillSnapshotLoader::Load(Connection &conn, qint64 stayKey, const BillWindowInputs &window,
                              const HotelOptions &options, BillSnapshot *snapshot, QString *error)
{
    // Working on a local copy means a failure part way through never leaves the caller with half a
    // snapshot.
    BillSnapshot s;
    s.options = options;
    s.window = window;
    DbError e;

    auto stay = conn.query(
        QStringLiteral("select checkin.CInCode, checkin.RegNo, checkin.Cdate, checkin.CTime, checkin.status, "
                       "checkin.rate, checkin.lt, checkin.eb, checkin.disc, checkin.cname, checkin.UnDate, "
                       "checkin.UnTime, checkin.UnBillNo, roommast.Roname "
                       "from checkin left join roommast on checkin.roomno = roommast.Rocode "
                       "where checkin.CInCode = ?"),
        {stayKey}, &e);
    if (!stay)
        return fail(e, QStringLiteral("The stay could not be read."), error);
    // The left join keeps a stay whose room code has no roommast row; its room name is then empty.
    // An empty result leaves the whole stay at its defaults.
    if (stay->recordCount() > 0) {
        BillStay &st = s.stay;
        st.found = true;
        st.cinCode = stay->value(0).toLongLong();
        // The registration number is kept trimmed, while the key read at 147 is the numeric
        // CInCode.
        st.regNo = stay->value(1).toString().trimmed();
        st.cdate = Connection::toDate(stay->value(2));
        st.ctime = Connection::toTime(stay->value(3));
        st.status = stay->value(4).toString();
        st.rate = number(stay->value(5));
        st.lt = number(stay->value(6));
        st.eb = number(stay->value(7));
        st.disc = number(stay->value(8));
        st.guestName = stay->value(9).toString();
        st.unDate = Connection::toDate(stay->value(10));
        st.unTime = Connection::toTime(stay->value(11));
        st.unBillNo = stay->value(12).toString();
        st.roomName = stay->value(13).toString();
    }

    // Tariff changes by the stay key; the engine picks the one in force.
    auto changes = conn.query(QStringLiteral("select ID, Fdate, newtariff, newltax, newebed from tariffchange "
                                             "where RegNo = ? order by Fdate, ID"),
                              {stayKey}, &e);
    if (!changes)
        return fail(e, QStringLiteral("The tariff changes could not be read."), error);
    // The changes stay in from-date order, and by ID within one day, so two changes on the same
    // day keep their entry order.
    for (const QVariantList &r : changes->rows())
        s.changes.append({r[0].toLongLong(), Connection::toDate(r[1]), number(r[2]), number(r[3]), number(r[4])});

    auto charges = conn.query(
        QStringLiteral("select trans.Tcode, trans.VouchNo, trans.Tdate, trans.account, trans.Amount, "
                       "achead.Accode, achead.Acname "
                       "from trans left join achead on trans.account = achead.Accode "
                       "where trans.RegNo = ? order by trans.Tcode"),
        {stayKey}, &e);
    if (!charges)
        return fail(e, QStringLiteral("The charges could not be read."), error);
    // The left join keeps a charge whose account has no achead row; hasHead is then false and the
    // head name empty, so the line is not dropped.
    for (const QVariantList &r : charges->rows()) {
        BillCharge c;
        c.tcode = r[0].toLongLong();
        c.vouchNo = r[1].toString();
        c.tdate = Connection::toDate(r[2]);
        c.account = r[3].toLongLong();
        c.amount = number(r[4]);
        c.hasHead = !r[5].isNull();
        c.headName = r[6].toString();
        s.charges.append(c);
    }

    // The receipts sum goes straight into s.receipts; its error comes back through e like the
    // queries'.
    if (!StayAdvance(conn, stayKey, &s.receipts, &e))
        return fail(e, QStringLiteral("The stay's receipts could not be read."), error);

    auto heads = conn.query(QStringLiteral("select Accode, minamt, rebper, taxper, Acname from achead "
                                           "where Accode in (5, -1, -2, -3)"),
                            {}, &e);
    if (!heads)
        return fail(e, QStringLiteral("The tax heads could not be read."), error);
    for (const QVariantList &r : heads->rows()) {
        const qint64 code = r[0].toLongLong();
        // The tax heads map to slots by -code - 1: -1 goes to 0, -2 to 1 and -3 to 2. Account 5
        // has no slot here and only gives the extra bed's name.
        if (code < 0)
            s.tax.taxNames[-code - 1] = r[4].toString();
        // A head missing from achead leaves its has-flag false and its rate at the default, so
        // that tax is not charged.
        switch (code) {
        case 5:
            s.tax.extraBedName = r[4].toString();
            break;
        case -1:
            s.tax.hasServiceTax = true;
            // Only head -1 carries the minimum amount and the taxable share (minamt, rebper); the
            // two cess heads give just their percentages.
            s.tax.minAmount = number(r[1]);
            s.tax.taxableShare = number(r[2]);
            s.tax.serviceRate = number(r[3]);
            break;
        case -2:
            s.tax.hasEducationCess = true;
            s.tax.educationRate = number(r[3]);
            break;
        case -3:
            s.tax.hasHigherCess = true;
            s.tax.higherRate = number(r[3]);
            break;
        default:
            break;
        }
    }
    *snapshot = s;
    return true;
}
