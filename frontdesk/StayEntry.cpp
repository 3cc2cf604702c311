#include "frontdesk/StayEntry.h"

#include "convert/Convert.h"
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "shell/ErrorBox.h"
#include "ui/BoundCombo.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

#include <memory>

bool OpenStayRows(Connection &conn, RecordSet &stays, BoundCombo *rooms, BoundCombo *parties)
{
    if (!stays.open(conn, QStringLiteral("select * from checkin where status is null or status='' "
                                         "Order by cincode "))) {
        ShowErrorBox(stays.lastError().description);
        return false;
    }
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
    if (!rows || row < 0 || row >= rows->recordCount())
        return QVariant();
    const int fi = rows->fieldIndex(QString::fromLatin1(column));
    const QVariantList values = rows->rows().at(row);
    return fi >= 0 && fi < values.size() ? values.at(fi) : QVariant();
}

bool DropFromNumberBox(const QKeyEvent *event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return false;
    default:
        break;
    }
    for (const QChar c : event->text())
        if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('.'))
            return true;
    return false;
}

bool IsWholeNumberText(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]*$"));
    return digits.match(text).hasMatch();
}

void KeepWholeNumbers(QLineEdit *box)
{
    // The last whole number the box held, set back over an edit that is not.
    auto whole = std::make_shared<QString>(box->text());
    QObject::connect(box, &QLineEdit::textChanged, box, [whole](const QString &text) {
        if (IsWholeNumberText(text))
            *whole = text;
    });
    QObject::connect(box, &QLineEdit::textEdited, box, [box, whole](const QString &text) {
        if (IsWholeNumberText(text))
            return;
        box->setText(*whole);
        QApplication::beep();
    });
}

void TakePartyAddress(QLineEdit *box, const QVariant &value)
{
    const QString text = value.isNull() ? QString() : value.toString();
    if (!text.trimmed().isEmpty())
        box->setText(text);
}

CheckInTariffResult RunTariffOnBoxes(Connection &conn, CheckInTariffInput in, const QString &roomName,
                                     const TariffBoxWidgets &boxes, TariffTrigger trigger)
{
    in.boxes.persons = boxes.persons->text();
    in.boxes.discount = boxes.discount->text();
    in.boxes.tariff = boxes.tariff->text();
    in.boxes.luxuryTax = boxes.luxuryTax->text();
    in.boxes.extraBed = boxes.extraBed->text();
    in.boxes.publishedTariff = boxes.published->text();
    const CheckInTariffResult out = CheckInTariff::compute(conn, roomName, in, trigger);
    const struct {
        QLineEdit *box;
        const QString &text;
    } writes[] = {{boxes.persons, out.boxes.persons},     {boxes.discount, out.boxes.discount},
                  {boxes.tariff, out.boxes.tariff},       {boxes.luxuryTax, out.boxes.luxuryTax},
                  {boxes.extraBed, out.boxes.extraBed},   {boxes.published, out.boxes.publishedTariff}};
    for (const auto &w : writes)
        if (w.box->text() != w.text)
            w.box->setText(w.text);
    if (!out.error.isEmpty())
        ShowErrorBox(out.error);
    return out;
}
