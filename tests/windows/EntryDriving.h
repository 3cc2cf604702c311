#pragma once
// Driving an entry window as a user does, by its controls' object names:
// its buttons and its txtFields boxes.

#include <QLineEdit>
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

}  // namespace entry
