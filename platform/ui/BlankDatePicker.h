#pragma once
// A date picker that may hold no date: blank (its minimum date, shown as a
// blank), or a date. Typed into while blank, it starts from the date
// typingStart gives (the window's today) with the day selected, so a date
// typed as "15/12/2026" (or "15122026") fills day, month and year, and Tab
// leaves it. A "/" typed where a part has just begun (the day or month
// before it was typed whole and moved on) is that move, not a second one.

#include <QDateEdit>
#include <functional>

class BlankDatePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit BlankDatePicker(QWidget *parent = nullptr);

    bool isBlank() const { return date() == minimumDate(); }
    void setBlank() { setDate(minimumDate()); }

    // The date a blank picker starts from when the user types into it.
    std::function<QDate()> typingStart;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
