#include "output/frmprv1.h"

#include "convert/Convert.h"
#include "shell/ErrorBox.h"

#include <QHash>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>

#include "ui/Twips.h"

namespace {

// The day a cell names: a date written as the grid shows it (day/month/year)
// or as the database stores it (year-month-day), alone or followed by a time
// of day, which is left out. Invalid when the cell holds anything else.
QDate dayOf(const QString &cell)
{
    const QString text = cell.trimmed();
    const qsizetype gap = text.indexOf(QRegularExpression(QStringLiteral("[ T]")));
    const QString datePart = gap < 0 ? text : text.left(gap);
    if (gap >= 0 && !TimeFromText(text.mid(gap + 1).trimmed()).isValid())
        return QDate();
    const QDate day = DateFromText(datePart);
    return day.isValid() ? day : QDate::fromString(datePart, Qt::ISODate);
}

} // namespace

frmprv1::frmprv1(QWidget *parent)
    : GridPreview({Qt::Key_F5, Qt::Key_F6}, 720, 3855, 9495, parent)
{
    setObjectName(QStringLiteral("frmprv1"));
    m_exit = new QPushButton(this);
    m_exit->setObjectName(QStringLiteral("cmdExit"));
    m_exit->setToolTip(QStringLiteral("Close"));
    m_exit->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    placeTwips(m_exit, 9600, 0, 735, 615);
    connect(m_exit, &QPushButton::clicked, this, [this] {
        if (auto *sub = qobject_cast<QWidget *>(parentWidget()); sub && sub->inherits("QMdiSubWindow"))
            sub->close();
        else
            close();
    });
}

QList<int> frmprv1::totalsOf(const QString &title)
{
    static const QHash<QString, QList<int>> table = {
        {QStringLiteral("Debtor wise Bills Summary"), {2, 3, 4, 5}},
        {QStringLiteral("Date wise Summary"), {3, 4}},
        {QStringLiteral("Daily Summary"), {1, 2, 3}},
        {QStringLiteral("Party Summary"), {2}},
        {QStringLiteral("Stock Summary"), {3, 4, 5}},
    };
    return table.value(title);
}

void frmprv1::drillDown()
{
    const QString t = title();
    if (t != QLatin1String("Daily Summary") && t != QLatin1String("Date wise Summary"))
        return;
    const QDate day = dayOf(cellText(currentRow(), 1));
    if (!day.isValid()) {
        // Nothing is changed when the cell holds no date (the blank and
        // totals rows).
        ShowErrorBox(ErrorNo::WrongType, QStringLiteral(" "), QStringLiteral("Type mismatch"));
        return;
    }
    emit dayChosen(day);
}
