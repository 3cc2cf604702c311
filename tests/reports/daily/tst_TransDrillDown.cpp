// The daily transaction report's drill-down into the charge-slip window,
// driven in a real main window: the window shows the charge of the row
// asked for each time, also when it is open already; a charge being typed
// and not saved is asked about first; a charge saved after the window read
// its charges is found; and a clerk without the charge slip's right opens
// nothing.

#include "fixtures/CompanyRows.h"
#include "fixtures/ReportWindowDriver.h"
#include "fixtures/Seed.h"
#include "fixtures/TestEnv.h"
#include "output/frmprv.h"
#include "postings/frmTrans.h"
#include "postings/PostingWindows.h"
#include "reports/daily/DailyReportWindows.h"
#include "reports/daily/TransReport.h"
#include "shell/frmLogon.h"
#include "shell/frmMenu.h"
#include "shell/WindowRegistry.h"

#include <QMdiSubWindow>
#include <QTableView>

namespace {

QDate mar(int day) { return QDate(2026, 3, day); }

const QString kAskDiscard =
    QStringLiteral("The charge being entered in Room Transactions is not saved. Discard it and show charge %1 ?");

} // namespace

class tst_TransDrillDown : public QObject, ReportWindowDriver {
    Q_OBJECT

    [[nodiscard]] bool login(const QString &userRights, const QString &menuRights)
    {
        startMainWindow({registerDailyReportWindows, registerPostingWindows},
                        {.userId = "RAVI", .userRights = userRights, .menuRights = menuRights});
        VERIFY_OR_FALSE(seed::room({.code = 1, .flag = "O"}));
        VERIFY_OR_FALSE(seed::room({.code = 2, .flag = "O"}));
        // Stay 7 in 101 and stay 8 in 102, both open, with one charge each.
        VERIFY_OR_FALSE(seed::openStay({.key = 7,
                                        .arrival = mar(9),
                                        .arrivalTime = QTime(12, 0),
                                        .room = 1,
                                        .party = 0,
                                        .guest = "Asha",
                                        .persons = 2}));
        VERIFY_OR_FALSE(seed::openStay({.key = 8,
                                        .arrival = mar(9),
                                        .arrivalTime = QTime(13, 0),
                                        .room = 2,
                                        .party = 0,
                                        .guest = "Ben",
                                        .persons = 1}));
        VERIFY_OR_FALSE(charge(1971, 7, 1, -500.75, QTime(8, 0)));
        VERIFY_OR_FALSE(charge(1986, 8, 2, 1200, QTime(9, 0)));
        return !QTest::currentTestFailed();
    }

    [[nodiscard]] static bool charge(int tcode, int stay, int room, double amount, const QTime &at)
    {
        return seed::charge({.key = tcode,
                             .voucher = QString::number(tcode),
                             .date = mar(10),
                             .time = at,
                             .stay = stay,
                             .room = room,
                             .account = 4,
                             .amount = amount});
    }

    // The preview of 10/03/2026.
    frmprv *preview()
    {
        auto *w = openFromMenu<frmDailyTransReport>(QStringLiteral("Daily Transaction Report"),
                                                   QStringLiteral("frmDailyTransReport"));
        if (!w)
            return nullptr;
        box(w, 4)->setText(QStringLiteral("10/03/2026"));
        box(w, 5)->setText(QStringLiteral("10/03/2026"));
        click(w, "cmdPreview");
        return previews().isEmpty() ? nullptr : previews().last();
    }

    // Double-clicks the preview's row of the charge, as the user does.
    void drill(frmprv *p, int tcode)
    {
        menu->workspace()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(p->parentWidget()));
        int row = 0;
        for (int r = 1; r <= p->rowCount(); ++r)
            if (p->cellText(r, 1) == QString::number(tcode))
                row = r;
        QVERIFY2(row > 0, qPrintable(QString::number(tcode)));
        p->setCurrentCell(row, 2);
        auto *grid = p->findChild<QTableView *>(QStringLiteral("Viewer"));
        emit grid->doubleClicked(grid->model()->index(row - 1, 1));
    }

    static frmTrans *slip() { return qobject_cast<frmTrans *>(app().windows().instanceOf(QStringLiteral("frmTrans"))); }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    void init() { newEnv(mar(12), QTime(9, 0)); }

    void cleanup() { endCase(); }

    // Twice in a row on two rows, and back: the open window follows.
    void eachDrillShowsItsCharge()
    {
        QVERIFY(login(QStringLiteral(" SU"), QStringLiteral(" SU")));
        frmprv *p = preview();
        QVERIFY(p);
        for (int tcode : {1971, 1986, 1971}) {
            drill(p, tcode);
            frmTrans *w = slip();
            QVERIFY(w);
            QCOMPARE(w->txtFields(0)->text(), QString::number(tcode));
            QCOMPARE(w->txtFields(9)->text(), QString(tcode == 1971 ? "7" : "8"));
            QCOMPARE(w->text1()->text(), QString(tcode == 1971 ? "Asha" : "Ben"));
        }
        QCOMPARE(menu->workspace()->activeSubWindow(), app().windows().subWindowOf(QStringLiteral("frmTrans")));
        QVERIFY(env->dialogs.shown.isEmpty());

        // A charge saved after the window read its charges (and after the
        // first preview): a new preview's row finds it.
        QVERIFY(charge(2001, 8, 2, 75, QTime(10, 0)));
        p = preview();
        drill(p, 2001);
        QCOMPARE(slip()->txtFields(0)->text(), QString("2001"));
    }

    // A charge being edited in the open window: the drill-down asks before
    // it shows another row; No keeps the typing and the charge, Yes shows
    // the charge asked for with the edit dropped and nothing written.
    void unsavedTypingIsAskedAbout()
    {
        QVERIFY(login(QStringLiteral(" SU"), QStringLiteral(" SU")));
        frmprv *p = preview();
        QVERIFY(p);
        drill(p, 1971);
        frmTrans *w = slip();
        QVERIFY(w);
        click(w, "cmdEdit");
        QVERIFY(w->isEditing());
        w->txtFields(7)->setText(QStringLiteral("1"));

        env->dialogs.answer(Msg::No);
        drill(p, 1986);
        QCOMPARE(env->dialogs.messages(), QStringList{kAskDiscard.arg(1986)});
        QVERIFY(w->isEditing());
        QCOMPARE(w->txtFields(0)->text(), QString("1971"));
        QCOMPARE(w->txtFields(7)->text(), QString("1"));

        env->dialogs.clear();
        env->dialogs.answer(Msg::Yes);
        drill(p, 1986);
        QCOMPARE(env->dialogs.messages(), QStringList{kAskDiscard.arg(1986)});
        QVERIFY(w->atRest());
        QCOMPARE(w->txtFields(0)->text(), QString("1986"));
        QCOMPARE(scalar("select Amount from trans where Tcode = 1971").toDouble(), -500.75);
        QCOMPARE(scalar("select Amount from trans where Tcode = 1986").toDouble(), 1200.0);
    }

    // A clerk with the report (32) but not the charge slip (10): the
    // drill-down says why and opens nothing, also when the charge slip was
    // left open by the super user before; nothing can be changed.
    void clerkCannotReachTheChargeSlip()
    {
        QVERIFY(login(QStringLiteral(" 01"), QStringLiteral(" 32")));
        frmprv *p = preview();
        QVERIFY(p);
        drill(p, 1971);
        QCOMPARE(env->dialogs.messages(), QStringList{"You are not allowed to open Transection Entries."});
        QVERIFY(!slip());

        // The charge slip opened by a super user, then a clerk logs in.
        env->dialogs.clear();
        app().gMenuRights = QStringLiteral(" SU");
        drill(p, 1971);
        QPointer<frmTrans> open = slip();
        QVERIFY(open);
        app().gMenuRights = QStringLiteral(" 32");
        drill(p, 1986);
        QCOMPARE(env->dialogs.messages(), QStringList{"You are not allowed to open Transection Entries."});
        QCOMPARE(open->txtFields(0)->text(), QString("1971"));
        QCOMPARE(scalar("select Amount from trans where Tcode = 1971").toDouble(), -500.75);
    }
};

QTEST_MAIN(tst_TransDrillDown)
#include "tst_TransDrillDown.moc"
