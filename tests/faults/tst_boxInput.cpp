// Text longer than a box takes, typed and pasted into the room group master
// opened from the main window: the paste is cut to the column's width in
// characters (an emoji is one), the box beeps for what was left out, and
// what the box shows is what is stored.

#include "db/Connection.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/TestEnv.h"
#include "fixtures/WindowTest.h"
#include "masters/EntryForm.h"
#include "masters/MasterWindows.h"
#include "shell/AppContext.h"
#include "shell/frmLogon.h"
#include "shell/frmMenu.h"
#include "shell/WindowRegistry.h"
#include "ui/TypingLimit.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>

class tst_boxInput : public QObject, WindowTest {
    Q_OBJECT

    // Text that QTest::keyClicks cannot send (it takes ASCII only), typed as
    // the keyboard sends it.
    static void type(QWidget *box, const QString &text)
    {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
        QApplication::sendEvent(box, &press);
    }
    QString stored(const QString &where)
    {
        Connection other(db, env->dir());
        if (!other.open())
            return QStringLiteral("<no connection>");
        return other.scalar(QStringLiteral("select Rgname from rgroup where ") + where).toString();
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }
    void init()
    {
        newEnv();
        startMainWindow({registerMasterWindows});
    }
    void cleanup() { endCase(); }

    void pasteCutToTheColumn()
    {
        auto *w = qobject_cast<EntryForm *>(app().windows().open(QStringLiteral("frmRoomG")));
        QVERIFY(w);
        QApplication::setActiveWindow(menu.get());
        w->activateWindow();
        QLineEdit *name = w->txtFields(1);
        QCOMPARE(typingLimit(name), 25);  // Rgname varchar(25)

        QTest::mouseClick(w->button("cmdAdd"), Qt::LeftButton);
        QSignalSpy beeps(name, &QLineEdit::inputRejected);
        const QString sun = QString::fromUtf8("\xE2\x98\x80\xEF\xB8\x8F");  // two characters: sun, variation selector
        const QString palm = QString::fromUtf8("\xF0\x9F\x8C\xB4");          // one character, two UTF-16 units
        QTest::keyClicks(name, "Garden ");
        type(name, palm);
        QVERIFY(beeps.isEmpty());
        // 7 + 1 = 8 characters typed leave 17 of 25 for a paste of
        // 2 + 6 + 3 * 4 = 20: the paste's first 17 go in (sun, " view ",
        // two palm groups of 4, one palm).
        const QString group = palm + palm + palm + " ";
        QGuiApplication::clipboard()->setText(sun + " view " + group.repeated(3));
        QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
        const QString expected = "Garden " + palm + sun + " view " + group + group + palm;
        QCOMPARE(name->text(), expected);
        QCOMPARE(beeps.size(), 1);
        // The box is full: a key is refused with a beep.
        type(name, palm);
        QCOMPARE(name->text(), expected);
        QCOMPARE(beeps.size(), 2);

        QTest::mouseClick(w->button("cmdUpdate"), Qt::LeftButton);
        QVERIFY2(env->dialogs.shown.isEmpty(), qPrintable(env->dialogs.lastMessage()));
        QVERIFY(w->atRest());
        QCOMPARE(stored(QStringLiteral("Rgcode = (select max(Rgcode) from rgroup)")), expected);
    }
};

QTEST_MAIN(tst_boxInput)
#include "tst_boxInput.moc"
