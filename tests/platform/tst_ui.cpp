// Twips placement, colour values, the window's key preview and the focus guard.

#include "ui/BoundCombo.h"
#include "ui/ElidedBox.h"
#include "ui/FocusGuard.h"
#include "ui/KeyPreview.h"
#include "ui/NumberBox.h"
#include "ui/Twips.h"
#include "ui/TypingLimit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QGuiApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

class TestUi : public QObject {
    Q_OBJECT

    // A dialog with two text boxes and a default button, as entry windows
    // have: Enter must never press the button.
    struct EntryDialog {
        QDialog dialog;
        QLineEdit *first;
        QLineEdit *second;
        QPushButton *ok;
        KeyPreview *keys;
        EntryDialog()
        {
            auto *layout = new QVBoxLayout(&dialog);
            first = new QLineEdit(&dialog);
            second = new QLineEdit(&dialog);
            ok = new QPushButton(QStringLiteral("&OK"), &dialog);
            first->setObjectName(QStringLiteral("txtFirst"));
            second->setObjectName(QStringLiteral("txtSecond"));
            ok->setObjectName(QStringLiteral("cmdOK"));
            layout->addWidget(first);
            layout->addWidget(second);
            layout->addWidget(ok);
            ok->setDefault(true);
            QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
            keys = new KeyPreview(&dialog);
        }
        bool show()
        {
            dialog.show();
            if (!QTest::qWaitForWindowActive(&dialog))
                return false;
            first->setFocus();
            return QApplication::focusWidget() == first;
        }
    };

private slots:
    // Twips are 1/1440 inch at the fonts' dots per inch: 15 to the pixel at
    // 96 dpi, 12 at 120 (ctest runs this program at both).
    void twips_data()
    {
        QTest::addColumn<int>("twips");
        QTest::addColumn<int>("at96");
        QTest::addColumn<int>("at120");
        QTest::newRow("one pixel") << 15 << 1 << 1;
        QTest::newRow("zero") << 0 << 0 << 0;
        QTest::newRow("inch") << 1440 << 96 << 120;
        QTest::newRow("login width") << 7200 << 480 << 600;
        QTest::newRow("login height") << 3435 << 229 << 286;
        QTest::newRow("button width") << 975 << 65 << 81;
        QTest::newRow("rounds down") << 22 << 1 << 2;
        QTest::newRow("rounds up") << 23 << 2 << 2;
        QTest::newRow("negative") << -120 << -8 << -10;
    }

    void twips()
    {
        QFETCH(int, twips);
        QFETCH(int, at96);
        QFETCH(int, at120);
        const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
        QVERIFY2(dpi == 96 || dpi == 120, qPrintable(QString::number(dpi)));
        const int pixels = dpi == 96 ? at96 : at120;
        QCOMPARE(twipsToPixels(twips), pixels);
        // Back to twips: within half a pixel.
        QVERIFY(qAbs(pixelsToTwips(pixels) - twips) <= 1440 / dpi / 2);
    }

    void placeInTwips()
    {
        QWidget parent;
        auto *w = new QWidget(&parent);
        placeTwips(w, 120, 480, 975, 375);
        QCOMPARE(w->geometry(), QRect(twipsToPixels(120), twipsToPixels(480), twipsToPixels(975), twipsToPixels(375)));
        placeTwips(w, 1500, 1500);  // size kept
        QCOMPARE(w->geometry(), QRect(twipsToPixels(1500), twipsToPixels(1500), twipsToPixels(975), twipsToPixels(375)));
        placeTwips(w, 0, 0, 1500);  // width only
        QCOMPARE(w->geometry(), QRect(0, 0, twipsToPixels(1500), twipsToPixels(375)));
        placeTwips(nullptr, 1, 2, 3, 4);  // harmless
    }

    void font()
    {
        const QFont f = makeFont(QStringLiteral("Verdana"), 14.25, true);
        QCOMPARE(f.family(), QStringLiteral("Verdana"));
        QCOMPARE(f.pointSizeF(), 14.25);
        QVERIFY(f.bold());
        QVERIFY(!makeFont(QStringLiteral("Verdana"), 8.25).bold());
    }

    void colours_data()
    {
        QTest::addColumn<qint64>("bgr");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("red") << qint64(255) << QColor(255, 0, 0);
        QTest::newRow("green") << qint64(65280) << QColor(0, 255, 0);
        QTest::newRow("blue") << qint64(16711680) << QColor(0, 0, 255);
        QTest::newRow("yellow") << qint64(65535) << QColor(255, 255, 0);
        QTest::newRow("black") << qint64(0) << QColor(0, 0, 0);
        QTest::newRow("white") << qint64(16777215) << QColor(255, 255, 255);
        QTest::newRow("orange &H000080FF&") << qint64(0x0080FF) << QColor(255, 128, 0);
        QTest::newRow("light grey &H00E0E0E0&") << qint64(0xE0E0E0) << QColor(224, 224, 224);
        QTest::newRow("mixed 0x123456") << qint64(0x123456) << QColor(0x56, 0x34, 0x12);
    }

    void colours()
    {
        QFETCH(qint64, bgr);
        QFETCH(QColor, colour);
        QCOMPARE(colorFromBgr(bgr), colour);
        QCOMPARE(bgrFromColor(colour), bgr);
    }

    void hexColourText()
    {
        QCOMPARE(colorFromVbHex(QStringLiteral("&H00E0E0E0&")), QColor(224, 224, 224));
        QCOMPARE(colorFromVbHex(QStringLiteral("&H000080FF&")), QColor(255, 128, 0));
        QCOMPARE(colorFromVbHex(QStringLiteral("&HFF&")), QColor(255, 0, 0));
        QCOMPARE(colorFromVbHex(QStringLiteral("&hff0000")), QColor(0, 0, 255));
        QVERIFY(!colorFromVbHex(QStringLiteral("E0E0E0")).isValid());
        QVERIFY(!colorFromVbHex(QStringLiteral("&Hxyz&")).isValid());
        QVERIFY(!colorFromVbHex(QStringLiteral("&H&")).isValid());
        // The desktop's button face.
        QCOMPARE(colorFromVbHex(QStringLiteral("&H8000000F&")), QApplication::palette().color(QPalette::Button));
    }

    void enterMovesFocusAndPressesNoButton()
    {
        EntryDialog d;
        QVERIFY(d.show());
        QSignalSpy clicked(d.ok, &QPushButton::clicked);
        QSignalSpy returned(d.first, &QLineEdit::returnPressed);

        QTest::keyClicks(d.first, "ab");
        QCOMPARE(d.first->text(), QStringLiteral("ab"));  // other keys reach the box

        QTest::keyClick(d.first, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), d.second);
        QCOMPARE(returned.count(), 0);
        QCOMPARE(clicked.count(), 0);
        QVERIFY(d.dialog.isVisible());

        QTest::keyClick(d.second, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(QApplication::focusWidget(), d.ok);
        QCOMPARE(clicked.count(), 0);

        // Enter on the focused button moves on too; it does not press it.
        QTest::keyClick(d.ok, Qt::Key_Return);
        QCOMPARE(clicked.count(), 0);
        QCOMPARE(QApplication::focusWidget(), d.first);
        QVERIFY(d.dialog.isVisible());
        QCOMPARE(d.first->text(), QStringLiteral("ab"));
    }

    void enterReachesControlsWhenTurnedOff()
    {
        EntryDialog d;
        d.keys->setEnterMovesFocus(false);
        QVERIFY(d.show());
        QSignalSpy clicked(d.ok, &QPushButton::clicked);
        QTest::keyClick(d.first, Qt::Key_Return);
        QCOMPARE(clicked.count(), 1);  // the default button as usual
        QVERIFY(!d.dialog.isVisible());
    }

    void handlerRunsBeforeTheControl()
    {
        EntryDialog d;
        QVERIFY(d.show());
        d.first->setText(QStringLiteral("guest"));
        d.first->setCursorPosition(0);

        // A swallowing handler: the box never sees Ctrl+A (would select all).
        int ctrlA = 0;
        d.keys->onKey(Qt::CTRL | Qt::Key_A, [&] {
            ++ctrlA;
            return true;
        });
        QTest::keyClick(d.first, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(ctrlA, 1);
        QCOMPARE(d.first->selectedText(), QString());

        // A handler that lets the key through sees it first.
        QStringList seen;
        d.keys->onKey(Qt::Key_X, [&] {
            seen << d.first->text();
            return false;
        });
        d.first->setCursorPosition(5);
        QTest::keyClick(d.first, Qt::Key_X);
        QCOMPARE(seen, QStringList{QStringLiteral("guest")});
        QCOMPARE(d.first->text(), QStringLiteral("guestx"));

        // Modifiers must match exactly: Shift+F8 is not F8.
        int f8 = 0;
        d.keys->onKey(Qt::Key_F8, [&] {
            ++f8;
            return true;
        });
        QTest::keyClick(d.second, Qt::Key_F8, Qt::ShiftModifier);
        QCOMPARE(f8, 0);
        QTest::keyClick(d.second, Qt::Key_F8);
        QCOMPARE(f8, 1);

        // A handler for Return replaces Enter's move when it swallows.
        int enter = 0;
        d.keys->onKey(Qt::Key_Return, [&] {
            ++enter;
            return true;
        });
        d.first->setFocus();
        QTest::keyClick(d.first, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(enter, 1);
        QCOMPARE(QApplication::focusWidget(), d.first);
        d.keys->removeKey(Qt::Key_Return);
        QTest::keyClick(d.first, Qt::Key_Return);
        QCOMPARE(enter, 1);
        QCOMPARE(QApplication::focusWidget(), d.second);
    }

    void keyIgnoredByTheControlIsSeenOnce()
    {
        // A control that ignores a key hands it up to its parents; the
        // window's handlers still run once per press.
        EntryDialog d;
        QVERIFY(d.show());
        int pass = 0;
        int any = 0;
        d.keys->onKey(Qt::Key_F5, [&] {
            ++pass;
            return false;
        });
        d.keys->onAnyKey([&](QKeyEvent *e) {
            if (e->key() == Qt::Key_F6)
                ++any;
            return false;
        });
        QTest::keyClick(d.first, Qt::Key_F5);
        QTest::keyClick(d.first, Qt::Key_F6);
        QCOMPARE(pass, 1);
        QCOMPARE(any, 1);
        QTest::keyClick(d.first, Qt::Key_F5);
        QCOMPARE(pass, 2);
    }

    void escapeHandlerMayDeleteTheWindow()
    {
        auto *window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        auto *edit = new QLineEdit(window);
        auto *keys = new KeyPreview(window);
        keys->onKey(Qt::Key_Escape, [window] {
            window->close();
            return true;
        });
        QPointer<QWidget> alive(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window));
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Escape);
        QTRY_VERIFY(alive.isNull());
    }

    void nestedPreviewAndOtherWindowsKeepTheirKeys()
    {
        QWidget outer;
        auto *layout = new QVBoxLayout(&outer);
        auto *outerEdit = new QLineEdit(&outer);
        auto *inner = new QWidget(&outer);
        auto *innerEdit = new QLineEdit(inner);
        layout->addWidget(outerEdit);
        layout->addWidget(inner);
        auto *outerKeys = new KeyPreview(&outer);
        auto *innerKeys = new KeyPreview(inner);
        QStringList calls;
        outerKeys->onKey(Qt::Key_F8, [&] {
            calls << QStringLiteral("outer");
            return true;
        });
        innerKeys->onKey(Qt::Key_F8, [&] {
            calls << QStringLiteral("inner");
            return true;
        });
        outer.show();
        QVERIFY(QTest::qWaitForWindowActive(&outer));
        innerEdit->setFocus();
        QTest::keyClick(innerEdit, Qt::Key_F8);
        outerEdit->setFocus();
        QTest::keyClick(outerEdit, Qt::Key_F8);
        QCOMPARE(calls, (QStringList{QStringLiteral("inner"), QStringLiteral("outer")}));

        // A separate window is not previewed: Enter reaches its box.
        QWidget other;
        auto *otherEdit = new QLineEdit(&other);
        QSignalSpy returned(otherEdit, &QLineEdit::returnPressed);
        other.show();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        otherEdit->setFocus();
        QTest::keyClick(otherEdit, Qt::Key_Return);
        QCOMPARE(returned.count(), 1);
    }

    // A release handler sees the key releases of every window, once each,
    // and leaves them to their windows.
    void releasesOfEveryWindowSeenOnce()
    {
        QWidget main;
        auto *mainKeys = new KeyPreview(&main);
        QList<int> released;
        mainKeys->onAnyRelease([&](QKeyEvent *e) { released << e->key(); });
        QWidget child;
        auto *edit = new QLineEdit(&child);
        new KeyPreview(&child);
        child.show();
        QVERIFY(QTest::qWaitForWindowActive(&child));
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_X);
        QTest::keyClick(edit, Qt::Key_CapsLock);
        QCOMPARE(released, (QList<int>{Qt::Key_X, Qt::Key_CapsLock}));
        QCOMPARE(edit->text(), QStringLiteral("x"));
    }

    // The limit holds what is typed; text set by the program stays whole.
    void typingLimitHoldsTypingOnly()
    {
        QLineEdit box;
        QCOMPARE(typingLimit(&box), 32767);
        setTypingLimit(&box, 8);
        QCOMPARE(typingLimit(&box), 8);
        box.setText(QStringLiteral("154320.88"));
        QCOMPARE(box.text(), QStringLiteral("154320.88"));
        box.show();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        box.clear();
        QTest::keyClicks(&box, "1234567890");
        QCOMPARE(box.text(), QStringLiteral("12345678"));
        box.setText(QStringLiteral("12345.675"));
        QCOMPARE(box.text(), QStringLiteral("12345.675"));
    }

    // A paste cut to the room left, counted in characters (an emoji is
    // one), and a beep (inputRejected) for what was left out; a paste or
    // a keystroke that fits goes in whole and quietly.
    void typingLimitCutsPaste_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("cursor");  // where the paste goes in
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("beeped");
        const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");  // one character, two UTF-16 units
        QTest::newRow("fits") << "Room" << 4 << " 101" << "Room 101" << false;
        QTest::newRow("cut at the end") << "Room" << 4 << " 101 front" << "Room 101" << true;
        QTest::newRow("cut in the middle") << "Rm 1" << 3 << "North wing " << "Rm Nort1" << true;
        QTest::newRow("emoji counts one") << "Guest" << 5 << smile + smile + smile << "Guest" + smile + smile + smile
                                          << false;
        QTest::newRow("emoji never halved") << "Guest 1" << 7 << smile + "x" << "Guest 1" + smile << true;
        QTest::newRow("full box takes nothing") << "12345678" << 8 << "9" << "12345678" << true;
    }
    void typingLimitCutsPaste()
    {
        QFETCH(QString, before);
        QFETCH(int, cursor);
        QFETCH(QString, pasted);
        QFETCH(QString, after);
        QFETCH(bool, beeped);
        QLineEdit box;
        setTypingLimit(&box, 8);
        box.show();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        box.setText(before);
        box.setCursorPosition(cursor);
        QSignalSpy beeps(&box, &QLineEdit::inputRejected);
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box.text(), after);
        QCOMPARE(beeps.size() > 0, beeped);
        // A key typed into the box the paste filled is refused.
        if (beeped) {
            QTest::keyClick(&box, Qt::Key_Z);
            QCOMPARE(box.text(), after);
        }
    }

    // A selection replaced by a paste: the room is what the rest of the
    // text leaves; text the program set longer than the limit stays whole
    // and takes no more.
    void typingLimitPasteOverSelection()
    {
        QLineEdit box;
        setTypingLimit(&box, 8);
        box.show();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        box.setText("ABCDEFGH");
        box.setSelection(2, 4);  // CDEF
        QGuiApplication::clipboard()->setText("123456");
        QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box.text(), QString("AB1234GH"));
        box.setText("154320.885");  // the program's, wider than the box
        QSignalSpy beeps(&box, &QLineEdit::inputRejected);
        box.setCursorPosition(10);
        QTest::keyClick(&box, Qt::Key_5);
        QCOMPARE(box.text(), QString("154320.885"));
        QCOMPARE(beeps.size(), 1);
        QTest::keyClick(&box, Qt::Key_Backspace);
        QTest::keyClick(&box, Qt::Key_Backspace);
        QTest::keyClick(&box, Qt::Key_Backspace);
        QTest::keyClick(&box, Qt::Key_7);
        QCOMPARE(box.text(), QString("154320.7"));
    }

    // A number box keeps to its kind whatever way text comes in: typed keys
    // the kind does not take are refused one by one, a paste or a drop that
    // is not a number of the kind is refused whole (never filtered or cut
    // into another number), blanks around a pasted number are dropped, and
    // each refusal beeps.
    void numberBoxInput_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("how");  // "type", "paste" or "drop", at the end of the text
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("beeps");
        const int amount = int(NumberKind::Amount), signedAmount = int(NumberKind::SignedAmount),
                  count = int(NumberKind::Count), percent = int(NumberKind::Percent);
        QTest::newRow("typed letters dropped") << amount << "" << "type" << "12a.5" << "12.5" << 1;
        QTest::newRow("typed third decimal") << amount << "" << "type" << "12.345" << "12.34" << 1;
        QTest::newRow("typed minus, no negatives") << amount << "" << "type" << "-5" << "5" << 1;
        QTest::newRow("typed minus, signed") << signedAmount << "" << "type" << "-5" << "-5" << 0;
        QTest::newRow("typed minus inside") << signedAmount << "5" << "type" << "-" << "5" << 1;
        QTest::newRow("typed point in a count") << count << "" << "type" << "2.5" << "25" << 1;
        QTest::newRow("typed past 100 %") << percent << "10" << "type" << "1" << "10" << 1;
        QTest::newRow("typed past the limit") << amount << "1234567" << "type" << "89" << "12345678" << 1;
        QTest::newRow("pasted number") << amount << "" << "paste" << "1500.5" << "1500.5" << 0;
        QTest::newRow("pasted with blanks") << amount << "" << "paste" << " 1500\n" << "1500" << 0;
        QTest::newRow("pasted NaN") << amount << "" << "paste" << "NaN" << "" << 1;
        QTest::newRow("pasted 1e308") << amount << "" << "paste" << "1e308" << "" << 1;
        QTest::newRow("pasted 1e-9") << signedAmount << "" << "paste" << "1e-9" << "" << 1;
        QTest::newRow("pasted -inf") << signedAmount << "" << "paste" << "-inf" << "" << 1;
        QTest::newRow("pasted 12,5") << amount << "" << "paste" << "12,5" << "" << 1;
        QTest::newRow("pasted other digits") << count << "" << "paste" << QString::fromUtf8("\xD9\xA1\xD9\xA2") << ""
                                             << 1;
        QTest::newRow("pasted 12.345") << amount << "" << "paste" << "12.345" << "" << 1;
        QTest::newRow("pasted past the limit") << amount << "" << "paste" << "99999999999999" << "" << 1;
        QTest::newRow("pasted onto a number") << amount << "12" << "paste" << ".5" << "12.5" << 0;
        QTest::newRow("pasted -0, signed") << signedAmount << "" << "paste" << "-0" << "-0" << 0;
        QTest::newRow("dropped number") << count << "1" << "drop" << "20" << "120" << 0;
        QTest::newRow("dropped inf") << count << "1" << "drop" << "inf" << "1" << 1;
    }
    void numberBoxInput()
    {
        QFETCH(int, kind);
        QFETCH(QString, before);
        QFETCH(QString, how);
        QFETCH(QString, input);
        QFETCH(QString, after);
        QFETCH(int, beeps);
        QLineEdit box;
        setTypingLimit(&box, 8);
        setNumberBox(&box, NumberKind(kind), QStringLiteral("Amount"));
        QCOMPARE(typingLimit(&box), 8);
        QVERIFY(numberRule(&box) && numberRule(&box)->kind == NumberKind(kind));
        box.show();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        box.setText(before);
        box.setCursorPosition(int(before.size()));
        QSignalSpy rejected(&box, &QLineEdit::inputRejected);
        if (how == "type") {
            QTest::keyClicks(&box, input);
        } else if (how == "paste") {
            QGuiApplication::clipboard()->setText(input);
            QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
        } else {
            QMimeData data;
            data.setText(input);
            const QPoint end = box.rect().center() + QPoint(box.width() / 2 - 4, 0);
            QDragEnterEvent enter(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&box, &enter);
            QDropEvent drop(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&box, &drop);
        }
        QCOMPARE(box.text(), after);
        QCOMPARE(int(rejected.size()), beeps);
    }

    // Text the program sets stands whole (a stored value the kind does not
    // take is shown as it is, and may be cut down, not added to); the save's
    // check names the box.
    void numberBoxProgramTextAndRefusal()
    {
        QLineEdit box;
        setNumberBox(&box, NumberKind::Amount, QStringLiteral("Rcvd. Amt."), false);
        box.show();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        box.setText(QStringLiteral("nan"));
        QCOMPARE(box.text(), QStringLiteral("nan"));
        QCOMPARE(NumberBoxRefusal(&box),
                 QStringLiteral("'nan' in 'Rcvd. Amt.' is not an amount from 0 to 9999999999.99, to the paisa."));
        box.setCursorPosition(3);
        QTest::keyClick(&box, Qt::Key_5);
        QCOMPARE(box.text(), QStringLiteral("nan"));
        QTest::keyClick(&box, Qt::Key_Backspace);
        QCOMPARE(box.text(), QStringLiteral("na"));
        box.selectAll();
        QTest::keyClicks(&box, "75.5");
        QCOMPARE(box.text(), QStringLiteral("75.5"));
        QCOMPARE(NumberBoxRefusal(&box), QString());
        box.clear();
        QCOMPARE(NumberBoxRefusal(&box),
                 QStringLiteral("'Rcvd. Amt.' is empty: it takes an amount from 0 to 9999999999.99, to the paisa."));
        QString refusal;
        QLineEdit text;  // no number box: never refused
        text.setText(QStringLiteral("nan"));
        QCOMPARE(FirstRefusedNumberBox({&text, &box}, &refusal), &box);
        QVERIFY(refusal.startsWith(QStringLiteral("'Rcvd. Amt.' is empty")));
    }

    // Bound values by number or text; a value no row has empties the box.
    void boundComboValues_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("index");
        QTest::newRow("whole number") << QVariant(2) << 1;
        QTest::newRow("same number as double") << QVariant(2.0) << 1;
        QTest::newRow("same number as text") << QVariant(QStringLiteral("3")) << 2;
        QTest::newRow("not listed") << QVariant(9) << -1;
        QTest::newRow("null") << QVariant() << -1;
    }
    void boundComboValues()
    {
        QFETCH(QVariant, value);
        QFETCH(int, index);
        BoundCombo box;
        box.addItem(QStringLiteral("Deluxe"), 1);
        box.addItem(QStringLiteral("Single"), 2);
        box.addItem(QStringLiteral("Suite"), 3);
        box.setBoundValue(value);
        QCOMPARE(box.currentIndex(), index);
        QCOMPARE(box.boundValue().isValid(), index >= 0);
    }

    // Locked: keys and picks leave the choice; required and empty: Tab and
    // Enter keep the focus; keys of the window reach it from the open list.
    void boundComboLockHoldAndWindowKeys()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *before = new QLineEdit(&window);
        auto *box = new BoundCombo(&window);
        auto *after = new QLineEdit(&window);
        layout->addWidget(before);
        layout->addWidget(box);
        layout->addWidget(after);
        box->addItem(QStringLiteral("Deluxe"), 1);
        box->addItem(QStringLiteral("Suite"), 2);
        bool locked = true;
        bool required = false;
        box->locked = [&] { return locked; };
        box->required = [&] { return required; };
        QSignalSpy left(box, &BoundCombo::left);
        QStringList windowKeys;
        auto *keys = new KeyPreview(&window);
        keys->onKey(Qt::Key_Escape, [&] {
            windowKeys << QStringLiteral("Esc");
            return true;
        });
        keys->onKey(Qt::CTRL | Qt::Key_S, [&] {
            windowKeys << QStringLiteral("Ctrl+S");
            return true;
        });
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        box->setBoundValue(2);

        // Locked: the list opens on the focus, but nothing changes the choice.
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        QTRY_VERIFY(box->view()->isVisible());
        box->view()->setCurrentIndex(box->view()->model()->index(0, 0));
        QTest::keyClick(box->view(), Qt::Key_Return);
        QTRY_VERIFY(!box->view()->isVisible());
        QCOMPARE(box->currentIndex(), 1);
        QTest::keyClick(box, Qt::Key_Up);
        QCOMPARE(box->currentIndex(), 1);

        // Unlocked, required and empty: Tab and Enter stay; a choice lets go.
        locked = false;
        required = true;
        box->setCurrentIndex(-1);
        QTest::keyClick(box, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(box));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(box));
        QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(box->boundValue(), QVariant(1));
        QTest::keyClick(box, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), after);
        QCOMPARE(left.count(), 1);

        // With the list open, Esc and Ctrl+S go to the window.
        box->setFocus();
        box->showPopup();
        QTRY_VERIFY(box->view()->isVisible());
        QTest::keyClick(box->view(), Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(!box->view()->isVisible());
        box->showPopup();
        QTRY_VERIFY(box->view()->isVisible());
        QTest::keyClick(box->view(), Qt::Key_Escape);
        QTRY_VERIFY(!box->view()->isVisible());
        QCOMPARE(windowKeys, (QStringList{QStringLiteral("Ctrl+S"), QStringLiteral("Esc")}));
        QCOMPARE(box->boundValue(), QVariant(1));
    }

    // The guard is made after the window's key preview (as windows do) or
    // before it: either way the box keeps the focus while its rule refuses.
    void focusGuardHoldsTheBox_data()
    {
        QTest::addColumn<bool>("guardFirst");
        QTest::newRow("guard after the preview") << false;
        QTest::newRow("guard before the preview") << true;
    }

    void focusGuardHoldsTheBox()
    {
        QFETCH(bool, guardFirst);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *before = new QLineEdit(&window);
        auto *box = new QLineEdit(&window);
        auto *after = new QLineEdit(&window);
        auto *cancel = new QPushButton(QStringLiteral("Cancel"), &window);
        for (QWidget *w : {static_cast<QWidget *>(before), static_cast<QWidget *>(box),
                           static_cast<QWidget *>(after), static_cast<QWidget *>(cancel)})
            layout->addWidget(w);
        cancel->setFocusPolicy(Qt::StrongFocus);
        bool allow = false;
        int asked = 0;
        auto rule = [&] {
            ++asked;
            return allow;
        };
        FocusGuard *guard = nullptr;
        if (guardFirst)
            guard = FocusGuard::hold(box, rule);
        auto *keys = new KeyPreview(&window);
        if (!guardFirst)
            guard = FocusGuard::hold(box, rule);
        QSignalSpy refused(guard, &FocusGuard::refused);
        // The click on Cancel ends the entry: the rule then lets go.
        QObject::connect(cancel, &QPushButton::clicked, [&] { allow = true; });
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QWidget *const held = box;

        // Refusing: every move out of the box comes back to it.
        box->setFocus();
        box->setText(QStringLiteral("0"));
        const struct {
            Qt::Key key;
            Qt::KeyboardModifiers mods;
        } moves[] = {{Qt::Key_Tab, Qt::NoModifier},
                     {Qt::Key_Tab, Qt::ShiftModifier},
                     {Qt::Key_Backtab, Qt::ShiftModifier},
                     {Qt::Key_Return, Qt::NoModifier},
                     {Qt::Key_Enter, Qt::KeypadModifier}};
        for (const auto &m : moves) {
            // Swallowed: the focus never moves (only a guard made before the
            // preview lets Enter move it, and brings it straight back).
            QSignalSpy moved(qApp, &QApplication::focusChanged);
            QTest::keyClick(box, m.key, m.mods);
            QTRY_COMPARE(QApplication::focusWidget(), held);
            QCOMPARE(box->text(), QStringLiteral("0"));
            const bool enter = m.key == Qt::Key_Return || m.key == Qt::Key_Enter;
            if (!(guardFirst && enter))
                QCOMPARE(moved.count(), 0);
        }
        QTest::mouseClick(after, Qt::LeftButton);
        QTRY_COMPARE(QApplication::focusWidget(), held);
        QTest::mouseClick(before, Qt::LeftButton);
        QTRY_COMPARE(QApplication::focusWidget(), held);
        QVERIFY(refused.count() >= int(std::size(moves)) + 2);
        // Typing in the box is no move.
        QTest::keyClick(box, Qt::Key_5);
        QCOMPARE(box->text(), QStringLiteral("05"));
        QCOMPARE(QApplication::focusWidget(), held);

        // A click that changes what the rule sees lets the focus go there.
        asked = 0;
        QTest::mouseClick(cancel, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(cancel));
        QVERIFY(asked > 0);

        // Allowing: Tab, Enter and a click leave the box.
        refused.clear();
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), after);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), before);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), after);
        box->setFocus();
        QTest::mouseClick(before, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), before);
        QCOMPARE(refused.count(), 0);
        Q_UNUSED(keys);

        // The guard goes with its box.
        QPointer<FocusGuard> gone(guard);
        delete box;
        QVERIFY(gone.isNull());
        QTest::keyClick(before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), after);
    }

    // A box too narrow for its path shows the path's start and its file
    // name with the middle elided, and paints just that; the whole path is
    // its text and its tooltip, and shows again once the user is in the box.
    void pathElidedInTheMiddle()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *path = new QLineEdit(&window);
        auto *other = new QLineEdit(&window);
        layout->addWidget(path);
        layout->addWidget(other);
        path->setFixedWidth(240);
        elideInMiddle(path);
        const QString longPath =
            QStringLiteral("/home/clerk/") + QStringLiteral("a-folder-with-a-long-name/").repeated(8) + "Default.skn";
        path->setText(longPath);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        other->setFocus();

        const QString shown = shownText(path);
        QVERIFY2(shown.startsWith("/home/") && shown.endsWith("Default.skn") && shown.contains(QChar(0x2026)),
                 qPrintable(shown));
        QVERIFY(path->fontMetrics().horizontalAdvance(shown) < path->width() - 4);
        QCOMPARE(path->text(), longPath);
        QCOMPARE(path->toolTip(), longPath);
        // Painted as a plain box holding the shortened text is.
        QLineEdit plain(shown);
        plain.setFixedSize(path->size());
        plain.setCursorPosition(0);
        QCOMPARE(path->grab().toImage().convertToFormat(QImage::Format_RGB32),
                 plain.grab().toImage().convertToFormat(QImage::Format_RGB32));

        // In the box the whole path is there to be edited.
        path->setFocus();
        QCOMPARE(shownText(path), longPath);
        QTest::keyClick(path, Qt::Key_End);
        QTest::keyClick(path, Qt::Key_Backspace);
        QCOMPARE(path->text(), longPath.chopped(1));

        // A path that fits is shown whole; the tooltip follows the text.
        other->setFocus();
        path->setText(QStringLiteral("/srv/Sand.skn"));
        QCOMPARE(shownText(path), QString("/srv/Sand.skn"));
        QCOMPARE(path->toolTip(), QString("/srv/Sand.skn"));
    }
};

QTEST_MAIN(TestUi)
#include "tst_ui.moc"
