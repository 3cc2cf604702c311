/*
 * Builds and runs the directory and in-house searches. statementFor picks a fixed select for
 * guests, debtors or open stays and appends the dialect's case-ignoring "contains" test on one
 * column, with the typed text as the only bound parameter. Run copies each result row into a Row,
 * reading columns by position, so each select list and the reads in Run must stay in step.
 * Directory runs the guest search and then the debtor search into one list, and InHouse runs the
 * stay search alone. LastOpenCharge is a separate lookup of one stay's highest open charge key.
 */
#include "postings/DirectoryInquiry.h"

#include "convert/Convert.h"
#include "db/Connection.h"
#include "db/RecordSet.h"

namespace DirectoryInquiry {

namespace {

QString textOf(const QVariant &v)
{
    // A Null column reads as an empty string.
    return v.isNull() ? QString() : v.toString();
}

// The statement of a search; its one parameter is the typed text.
QString statementFor(const Dialect &dialect, Search search)
{
    // Run reads columns by position: 0 key, 1 name, 2 phone, 3 address, then 4 and 5 as email and
    // fax for guests and debtors, with the debtors' two discounts at 6 and 7.
    const QString guests = QStringLiteral(
        "select guest.cucode, guest.CuName, guest.Phone, guest.addr, guest.Email, guest.Fax from guest where ");
    const QString debtors = QStringLiteral(
        "select customer.Cucode, customer.Cuname, customer.Phone, customer.addr, customer.Email, customer.Fax,"
        " customer.Disc, customer.FDisc from customer where ");
    // The join to roommast puts the room's name (Roname) in the phone position, and only stays
    // whose status is Null or '' are listed.
    const QString stays = QStringLiteral(
        "select checkin.CInCode, checkin.cname, roommast.Roname, checkin.cadd, checkin.Cdate,"
        " checkin.disc, checkin.fdisc from checkin, roommast where checkin.roomno = roommast.Rocode"
        " and (checkin.status is null or checkin.status = '') and ");
    switch (search) {
    case Search::GuestsByPhone:
        return guests + dialect.containsNoCase(QStringLiteral("guest.Phone")) + QStringLiteral(" order by guest.cucode");
    case Search::GuestsByName:
        return guests + dialect.containsNoCase(QStringLiteral("guest.CuName")) + QStringLiteral(" order by guest.cucode");
    case Search::DebtorsByPhone:
        return debtors + dialect.containsNoCase(QStringLiteral("customer.Phone"))
               + QStringLiteral(" order by customer.Cucode");
    case Search::DebtorsByName:
        return debtors + dialect.containsNoCase(QStringLiteral("customer.Cuname"))
               + QStringLiteral(" order by customer.Cucode");
    case Search::StaysByRoom:
        return stays + dialect.containsNoCase(QStringLiteral("roommast.Roname"))
               + QStringLiteral(" order by checkin.CInCode");
    case Search::StaysByName:
        return stays + dialect.containsNoCase(QStringLiteral("checkin.cname"))
               + QStringLiteral(" order by checkin.CInCode");
    }
    // Only a Search value outside the six cases gets here.
    return QString();
}

// Copies the error out when the caller asked for it and returns false, so each failure path is one
// return.
bool fail(const DbError &e, DbError *error)
{
    if (error)
        *error = e;
    return false;
}

}  // namespace

Searches SearchesFor(const QString &nameText, const QString &phoneText)
{
    // isEmpty does not trim, so a name box holding only a blank still wins: name " " with phone
    // "555" searches the names for " ".
    if (!nameText.isEmpty())
        return {Search::GuestsByName, Search::DebtorsByName, Search::StaysByName, nameText};
    return {Search::GuestsByPhone, Search::DebtorsByPhone, Search::StaysByRoom, phoneText};
}

bool Run(Connection &connection, Search search, const QString &text, QList<Row> *rows, DbError *error)
{
    DbError e;
    // The typed text is bound as a parameter, never spliced into the statement.
    const std::unique_ptr<RecordSet> rs = connection.query(statementFor(connection.dialect(), search), {text}, &e);
    if (!rs)
        return fail(e, error);
    const bool stays = search == Search::StaysByRoom || search == Search::StaysByName;
    const bool debtors = search == Search::DebtorsByPhone || search == Search::DebtorsByName;
    // The loop starts only when the set reports rows and moveFirst succeeds, and stops at eof or
    // when moveNext reports no more.
    for (bool more = rs->recordCount() > 0 && rs->moveFirst(); more && !rs->eof(); more = rs->moveNext()) {
        Row r;
        // The key is read as text through Val and cut to a whole number by the cast: "12.7" would
        // give 12.
        r.key = qint64(Val(rs->value(0).toString()));
        r.name = textOf(rs->value(1));
        r.phone = textOf(rs->value(2));
        r.address = textOf(rs->value(3));
        if (stays) {
            r.kind = RowKind::Stay;
            r.arrival = Connection::toDate(rs->value(4));
            // Discounts stay QVariants so a Null column remains Null; guests leave both unset.
            r.disc = rs->value(5);
            r.fdisc = rs->value(6);
        } else {
            r.kind = debtors ? RowKind::Debtor : RowKind::Guest;
            r.email = textOf(rs->value(4));
            r.fax = textOf(rs->value(5));
            if (debtors) {
                r.disc = rs->value(6);
                r.fdisc = rs->value(7);
            }
        }
        rows->append(r);
    }
    rs->close();
    return true;
}

bool Directory(Connection &connection, const QString &nameText, const QString &phoneText, QList<Row> *rows,
               DbError *error)
{
    const Searches s = SearchesFor(nameText, phoneText);
    if (!Run(connection, s.guests, s.text, rows, error))
        return false;
    // Counted after the guests, including any rows the caller's list already held, so only rows
    // the debtor search adds are measured.
    const qsizetype before = rows->size();
    if (!Run(connection, s.debtors, s.text, rows, error))
        return false;
    // The list of debtors ends with one empty row.
    if (rows->size() > before)
        rows->append(Row());
    return true;
}

bool InHouse(Connection &connection, const QString &nameText, const QString &phoneText, QList<Row> *rows,
             DbError *error)
{
    const Searches s = SearchesFor(nameText, phoneText);
    return Run(connection, s.stays, s.text, rows, error);
}

bool LastOpenCharge(Connection &connection, qint64 stayKey, qint64 *tcode, DbError *error)
{
    *tcode = 0;
    DbError e;
    const QVariant v = connection.scalar(
        QStringLiteral("select max(Tcode) from trans where RegNo = ? and (status is null or status = '')"), {stayKey},
        &e);
    if (e.isError())
        return fail(e, error);
    *tcode = v.isNull() ? 0 : qint64(v.toDouble());
    return true;
}

}  // namespace DirectoryInquiry
