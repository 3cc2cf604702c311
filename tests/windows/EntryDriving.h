#pragma once
// Driving an entry window as a user does, by its controls' object names:
// its buttons and its txtFields boxes.

#include "fixtures/Seed.h"

#include <QDate>
#include <QLineEdit>
#include <QTime>
#include <QPushButton>
#include <QtTest>

#include <functional>

namespace entry {

inline QPushButton *button(QWidget *w, const char *name)
{
    return w->findChild<QPushButton *>(QString::fromLatin1(name));
}

inline QLineEdit *field(QWidget *w, int index)
{
    return w->findChild<QLineEdit *>(QStringLiteral("txtFields(%1)").arg(index));
}

// Clicks a button the user can see and press (the test fails otherwise).
inline void click(QWidget *w, const char *name)
{
    QPushButton *b = button(w, name);
    QVERIFY2(b && b->isVisible() && b->isEnabled(), name);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Types into a box as a user does: the old text selected and typed over.
inline std::function<void(QWidget *)> typeInto(int index, const QString &text)
{
    return [index, text](QWidget *w) {
        QLineEdit *box = field(w, index);
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    };
}

inline std::function<bool(QWidget *)> shows(int index, const QString &text)
{
    return [index, text](QWidget *w) { return field(w, index)->text() == text; };
}

// The stay, rooms and parties the front-desk and posting windows share:
// room 101 occupied by stay 7 (the cash guest, two persons at 1500), room
// 102 free.
[[nodiscard]] inline bool seedStay()
{
    VERIFY_OR_FALSE(seed::party({.code = 5, .name = "Firm"}));
    VERIFY_OR_FALSE(seed::roomGroup({.code = 1, .name = "Deluxe"}));
    VERIFY_OR_FALSE(seed::room({.code = 1, .group = 1, .rate1 = 1000, .rate2 = 1500, .capacity = 2, .flag = "O"}));
    VERIFY_OR_FALSE(seed::room({.code = 2, .group = 1, .rate1 = 1000, .rate2 = 1500, .capacity = 2, .flag = ""}));
    VERIFY_OR_FALSE(seed::openStay({.key = 7,
                                    .arrival = QDate(2024, 3, 1),
                                    .arrivalTime = QTime(10, 0),
                                    .room = 1,
                                    .party = 0,
                                    .guest = "Asha Rao",
                                    .persons = 2,
                                    .rate = 1500,
                                    .lt = 150,
                                    .eb = 0,
                                    .remark = "first"}));
    return !QTest::currentTestFailed();
}

}  // namespace entry
