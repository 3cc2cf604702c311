/*
 * Shared helpers for the two check-in windows. OpenStayRows loads the open stays and fills the
 * room and party lists, and StayColumnText formats a record's column the way a box shows it.
 * ChosenRowValue reads a column from the list row that is selected. StayNumberKind and
 * MakeStayNumberBox turn boxes into number boxes by their txtFields number. RunTariffOnBoxes
 * copies six boxes' texts into the tariff rules and writes the results back.
 */
#include "frontdesk/StayEntry.h"

#include "convert/Convert.h"
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "shell/ErrorBox.h"
#include "ui/BoundCombo.h"
#include "ui/NumberBox.h"

#include <QLineEdit>

bool OpenStayRows(Connection &conn, RecordSet &stays, BoundCombo *rooms, BoundCombo *parties)
{
    if (!stays.open(conn, QStringLiteral("select * from checkin where status is null or status='' "
                                         "Order by cincode "))) {
        ShowErrorBox(stays.lastError().description);
        return false;
    }
    // One error string serves both fills. Because of `||`, the party list is not filled when the
    // room fill fails, so the box shows whichever query failed first.
    QString error;
    if (!rooms->fill(conn, QStringLiteral("Select * from roommast Order by roname"), QStringLiteral("roname"),
                     QStringLiteral("rocode"), &error)
        || !parties->fill(conn, QStringLiteral("select * from customer order by cuname"), QStringLiteral("cuname"),
                          QStringLiteral("cucode"), &error)) {
        ShowErrorBox(error);
        return false;
    }
    return true;
}

QString StayColumnText(const RecordSet &rs, const QString &column)
{
    const int fi = rs.fieldIndex(column);
    if (fi < 0)
        return QString();
    const QVariant v = rs.value(fi);
    if (!v.isValid() || v.isNull())
        return QString();
    switch (rs.field(fi).type) {
    case FieldType::Integer:
    case FieldType::Double:
        return NumText(v.toDouble());
    case FieldType::Date:
    case FieldType::DateTime:
        return FormatDate(Connection::toDate(v));
    case FieldType::Time:
        return FormatTime(Connection::toTime(v));
    default:
        return v.toString();
    }
}

QVariant ChosenRowValue(const BoundCombo *list, const char *column)
{
    RecordSet *rows = list->list();
    const int row = list->currentIndex();
    // A missing list, no selection (index -1) or an index past the loaded rows all give an invalid
    // QVariant, never an out-of-range read.
    if (!rows || row < 0 || row >= rows->recordCount())
        return QVariant();
    const int fi = rows->fieldIndex(QString::fromLatin1(column));
    const QVariantList values = rows->rows().at(row);
    // A column that is missing from the row set, or a row shorter than the field index, also gives
    // an invalid value.
    return fi >= 0 && fi < values.size() ? values.at(fi) : QVariant();
}

std::optional<NumberKind> StayNumberKind(int index)
{
    switch (index) {
    case 9:
        return NumberKind::Count;
    case 11:
    case 15:
        return NumberKind::Percent;
    case 7:
    case 10:
    case 12:
        return NumberKind::Rate;
    default:
        return std::nullopt;
    }
}

void MakeStayNumberBox(QLineEdit *box, int index, const QString &caption)
{
    if (const std::optional<NumberKind> kind = StayNumberKind(index))
        setNumberBox(box, *kind, caption);
}

void TakePartyAddress(QLineEdit *box, const QVariant &value)
{
    // Only text with something besides spaces replaces the box. A party address of "   " or Null
    // keeps whatever the guest's own box already holds.
    const QString text = value.isNull() ? QString() : value.toString();
    if (!text.trimmed().isEmpty())
        box->setText(text);
}

CheckInTariffResult RunTariffOnBoxes(Connection &conn, CheckInTariffInput in, const QString &roomName,
                                     const TariffBoxWidgets &boxes, TariffTrigger trigger)
{
    // `in` is taken by value, so filling in the current box texts leaves the caller's input
    // unchanged.
    in.boxes.persons = boxes.persons->text();
    in.boxes.discount = boxes.discount->text();
    in.boxes.tariff = boxes.tariff->text();
    in.boxes.luxuryTax = boxes.luxuryTax->text();
    in.boxes.extraBed = boxes.extraBed->text();
    in.boxes.publishedTariff = boxes.published->text();
    const CheckInTariffResult out = CheckInTariff::compute(conn, roomName, in, trigger);
    // Each entry holds a reference into `out`, which stays alive until the loop ends.
    const struct {
        QLineEdit *box;
        const QString &text;
    } writes[] = {{boxes.persons, out.boxes.persons},     {boxes.discount, out.boxes.discount},
                  {boxes.tariff, out.boxes.tariff},       {boxes.luxuryTax, out.boxes.luxuryTax},
                  {boxes.extraBed, out.boxes.extraBed},   {boxes.published, out.boxes.publishedTariff}};
    for (const auto &w : writes)
        if (w.box->text() != w.text)
            w.box->setText(w.text);
    // The error box comes after the write-back, so even when a lookup failed the boxes show the
    // texts the rules returned.
    if (!out.error.isEmpty())
        ShowErrorBox(out.error);
    return out;
}
