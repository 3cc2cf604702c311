#include "ui/BlankDatePicker.h"

#include <QKeyEvent>
#include <QLineEdit>

BlankDatePicker::BlankDatePicker(QWidget *parent) : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // No date shows a blank, not a date nobody chose.
    setSpecialValueText(QStringLiteral(" "));
    setBlank();
}

void BlankDatePicker::keyPressEvent(QKeyEvent *event)
{
    // The blank is a text of its own, not the sections a date is typed
    // into: typing there would pile the digits into it.
    const QString text = event->text();
    if (isBlank() && !isReadOnly() && typingStart && !text.isEmpty() && text.at(0).isDigit()) {
        const QDate start = typingStart();
        if (start.isValid() && start > minimumDate()) {
            setDate(start);
            setSelectedSection(QDateTimeEdit::DaySection);
        }
    }
    // A day or month typed whole moves on to the next part by itself: the
    // separator typed after it is taken as that move, not as another.
    if (text == QLatin1String("/")) {
        const QLineEdit *box = lineEdit();
        const int at = box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
        if (at > 0 && box->text().at(at - 1) == QLatin1Char('/')) {
            event->accept();
            return;
        }
    }
    QDateEdit::keyPressEvent(event);
}
