// Every registered window, opened through the registry in a real main
// window, typed into, and then left by a login: into another company, or
// into the same company as a user who may not open it. A window holding the
// typing asks first, in words naming it: a window that saves its typing asks
// whether to save it, any other whether to drop it. Refusing keeps the
// window, its typing and the company; dropping closes the window and logs in.

#include "app/AllWindows.h"
#include "data/Schema.h"
#include "db/Connection.h"
#include "fixtures/TestEnv.h"
#include "fixtures/WindowTest.h"
#include "frontdesk/frmCheckIn.h"
#include "report/ReportLayout.h"
#include "shell/AppContext.h"
#include "shell/MenuRights.h"
#include "shell/WindowRegistry.h"
#include "shell/WorkingWindow.h"
#include "shell/frmLogon.h"
#include "shell/frmMenu.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

void addUser(Connection &conn, const QString &uid, const QString &pwd, const QString &urights, const QString &mrights)
{
    DbError e;
    QVERIFY2(conn.exec("insert into loguser(uid,pwd,urights,mrights) values (?,?,?,?)", {uid, pwd, urights, mrights},
                       &e)
                 == 1,
             qPrintable(e.description));
}

// The windows whose typing their own Update (or Save) stores.
const QStringList &savingWindows()
{
    static const QStringList names{"frmABook", "frmAcHead",   "frmCheckIn", "frmCheckInAdv", "frmCompany",
                                   "frmCustomer", "frmDesg",  "frmGuest",   "frmLaundry",    "frmRcpt",
                                   "frmRoom",  "frmRoomG",    "frmTrChange", "frmTrans",     "frmUser"};
    return names;
}

// Windows whose closing stores what was typed: nothing is asked.
const QStringList &closingSaves()
{
    static const QStringList names{"frmSyspara"};
    return names;
}

// Windows with no box the user types into.
const QStringList &untypedWindows()
{
    static const QStringList names{"frmAbout", "frmInfo"};
    return names;
}

} // namespace

class tst_shiftChange : public QObject, WindowTest {
    Q_OBJECT

    QString m_other;   // the second company's database

    // Types a digit into the first box of the window that takes it (after
    // Add, where the window has one); gives the box's name, empty when no
    // box took it.
    QString typeInto(QWidget *w)
    {
        // The designer's typing is a layout's: one is opened first.
        if (w->objectName() == "frmDesg") {
            QString why;
            if (!reportInstallDefaultLayout(env->dir(), "Bill.rpt", &why))
                return "the layout was not installed: " + why;
            env->dialogs.chooseFile(env->path("Bill.rpt"));
            QTest::mouseClick(w->findChild<QPushButton *>("cmdOpen"), Qt::LeftButton);
            // Its first object chosen in the tree, as a click does.
            auto *tree = w->findChild<QTreeWidget *>("tvwLayout");
            for (int i = 0; tree && i < tree->topLevelItemCount(); ++i)
                if (tree->topLevelItem(i)->childCount() > 0) {
                    tree->setCurrentItem(tree->topLevelItem(i)->child(0));
                    break;
                }
        }
        if (auto *add = w->findChild<QPushButton *>("cmdAdd"); add && add->isVisible() && add->isEnabled())
            QTest::mouseClick(add, Qt::LeftButton);
        for (QLineEdit *box : w->findChildren<QLineEdit *>()) {
            if (!box->isVisible() || !box->isEnabled() || box->isReadOnly()
                || (box->parentWidget() && box->parentWidget()->inherits("QAbstractSpinBox")))
                continue;
            const QString before = box->text();
            box->setFocus();
            QTest::keyClick(box, Qt::Key_End);
            QTest::keyClicks(box, "7");
            if (box->text() != before)
                return box->objectName().isEmpty() ? QStringLiteral("(a box)") : box->objectName();
        }
        return QString();
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    void init()
    {
        newEnv();
        logIntoCompany();
        m_other = env->makeReadyCompany("Third Hotel", "Third.mdb");
        QVERIFY(!m_other.isEmpty());
        QString why;
        QVERIFY2(createLogUserTable(*app().gConn, &why), qPrintable(why));
        addUser(*app().gConn, "VELMAR", "KWENDO", " SU", " SU");
        // A night clerk whose menu rights hold no window's item.
        addUser(*app().gConn, "NIGHT", "n1", " 01", "-");
        Connection third = env->open(m_other);
        QVERIFY2(createLogUserTable(third, &why), qPrintable(why));
        addUser(third, "VELMAR", "KWENDO", " SU", " SU");
        registerAllWindows();
        showMainWindow();
    }

    void cleanup()
    {
        if (menu && menu->logonWindow())
            delete menu->logonWindow();
        endCase({.nothingUnanswered = true});
    }

    void everyWindowAsks_data()
    {
        QTest::addColumn<bool>("companyChange");
        QTest::newRow("another company") << true;
        QTest::newRow("a user who may not open it") << false;
    }
    void everyWindowAsks()
    {
        QFETCH(bool, companyChange);
        const QStringList names = app().windows().windowNames();
        QVERIFY(names.size() > 40);
        QStringList faults;
        for (const QString &name : names) {
            if (!companyChange && WindowRightOf(name).menuNumber.isEmpty())
                continue;   // open to every user: it stays
            QWidget *w = app().windows().open(name);
            if (!w) {
                faults << name + ": not opened";
                continue;
            }
            QApplication::setActiveWindow(menu.get());
            const QString title = w->windowTitle();
            const QString typedBox = typeInto(w);
            if (untypedWindows().contains(name)) {
                if (!typedBox.isEmpty())
                    faults << name + ": takes typing in " + typedBox;
                app().windows().subWindowOf(name)->close();
                QTest::qWait(0);
                continue;
            }
            if (typedBox.isEmpty()) {
                faults << name + ": no box took typing";
                app().windows().subWindowOf(name)->close();
                QTest::qWait(0);
                continue;
            }
            env->dialogs.clear();

            const QString from = app().gCompanyName;
            const QString to = from == "Velmar Hotel" ? QString("Third Hotel") : QString("Velmar Hotel");
            const QString company = companyChange ? to : from;
            const QString uid = companyChange ? "VELMAR" : "NIGHT";
            const QString pwd = companyChange ? "KWENDO" : "n1";
            if (closingSaves().contains(name)) {
                if (logInAgain(company, uid, pwd) || app().windows().instanceOf(name) || !env->dialogs.shown.isEmpty())
                    faults << name + ": did not close without a question: " + env->dialogs.messages().join(" | ");
                env->dialogs.clear();
                if (!companyChange && logInAgain(from, "VELMAR", "KWENDO"))
                    QFAIL("the super user could not log in again");
                continue;
            }
            const bool saves = savingWindows().contains(name);
            const QString question =
                companyChange ? (saves ? WorkingWindows::unsavedTypingQuestion(title, from, to)
                                       : WorkingWindows::droppedTypingQuestion(title, from, to))
                              : (saves ? WorkingWindows::notAllowedTypingQuestion(title, "NIGHT")
                                       : WorkingWindows::notAllowedDroppedTypingQuestion(title, "NIGHT"));
            const int style = (saves ? Msg::YesNoCancel : Msg::YesNo) | Msg::Question;

            // Staying: the window, its typing and the login are as they were.
            env->dialogs.answer(Msg::Cancel);
            frmLogon *logon = logInAgain(company, uid, pwd);
            if (env->dialogs.messages() != QStringList{question} || env->dialogs.shown.first().style != style) {
                faults << QStringLiteral("%1: asked [%2] (style %3)")
                              .arg(name, env->dialogs.messages().join(" | "))
                              .arg(env->dialogs.shown.isEmpty() ? -1 : env->dialogs.shown.first().style);
                env->dialogs.unanswered.clear();
                env->dialogs.dropAnswers();
            } else if (!logon || app().windows().instanceOf(name) != w || app().gCompanyName != from
                       || app().gUserId != "VELMAR" || !WorkingWindows::of(w)->holdsUnsavedTyping()) {
                faults << name + ": did not stay";
            }
            // Dropping: the window goes and the login runs.
            env->dialogs.clear();
            if (app().windows().instanceOf(name)) {
                env->dialogs.answer(saves ? Msg::No : Msg::Yes);
                logon = logInAgain(company, uid, pwd);
                if (logon || app().gCompanyName != company || app().gUserId != uid)
                    faults << name + ": the login did not run after the typing was dropped: "
                            + env->dialogs.messages().join(" | ");
                QTest::qWait(0);
                if (app().windows().instanceOf(name))
                    faults << name + ": still open";
                env->dialogs.unanswered.clear();
                env->dialogs.dropAnswers();
            }
            env->dialogs.clear();
            if (!companyChange && logInAgain(from, "VELMAR", "KWENDO"))
                QFAIL("the super user could not log in again");
            env->dialogs.clear();
        }
        for (const QString &f : faults)
            qWarning("%s", qPrintable(f));
        QVERIFY2(faults.isEmpty(), qPrintable(QString::number(faults.size()) + " windows did not ask as they should"));
    }

    // A company without its users table: the check-in's typing is asked
    // about before the table is made, so a login the user stops writes
    // nothing into the company he did not enter.
    void usersTableOnlyAfterTheAnswer()
    {
        {
            Connection third = env->open(m_other);
            QCOMPARE(third.exec("drop table loguser"), 0);
        }
        auto *checkIn = qobject_cast<frmCheckIn *>(app().windows().open("frmCheckIn"));
        QVERIFY(checkIn);
        QApplication::setActiveWindow(menu.get());
        QTest::mouseClick(checkIn->findChild<QPushButton *>("cmdAdd"), Qt::LeftButton);
        QVERIFY(checkIn->isAdding());
        // "Credit To" drops its list down at Add: CASH.
        auto *credit = checkIn->findChild<QComboBox *>("cmbCust");
        QVERIFY(credit);
        QTRY_VERIFY(credit->view()->isVisible());
        credit->view()->setCurrentIndex(credit->model()->index(credit->findText("CASH"), 0));
        QTest::keyClick(credit->view(), Qt::Key_Return);
        QCOMPARE(credit->currentText(), QString("CASH"));
        checkIn->txtFields(4)->setFocus();
        QTest::keyClicks(checkIn->txtFields(4), "UNSAVED GUEST");
        env->dialogs.clear();

        const QString question =
            WorkingWindows::unsavedTypingQuestion(checkIn->windowTitle(), "Velmar Hotel", "Third Hotel");
        env->dialogs.answer(Msg::Cancel);
        QVERIFY(logInAgain("Third Hotel", "VELMAR", "KWENDO"));
        QCOMPARE(env->dialogs.messages(), QStringList{question});
        QVERIFY(!env->open(m_other).hasTable("loguser"));
        QCOMPARE(app().windows().instanceOf("frmCheckIn"), checkIn);
        QCOMPARE(checkIn->txtFields(4)->text(), QString("UNSAVED GUEST"));

        env->dialogs.clear();
        env->dialogs.answer(Msg::No);
        QVERIFY(!logInAgain("Third Hotel", "VELMAR", "KWENDO"));
        QCOMPARE(env->dialogs.messages(),
                 (QStringList{question, "New User File Created with Default User ID VELMAR Password KWENDO"}));
        QVERIFY(env->open(m_other).hasTable("loguser"));
        QCOMPARE(app().gCompanyName, QString("Third Hotel"));
        QTRY_VERIFY(!app().windows().instanceOf("frmCheckIn"));
    }
};

QTEST_MAIN(tst_shiftChange)
#include "tst_shiftChange.moc"
