// The account head master: the fixed heads and tax rows that cannot be
// deleted, numbering past the fixed codes, editing the tax rows' names
// without touching their rates, and the pick list by name.

#include "db/Connection.h"
#include "db/RecordSet.h"
#include "dialogs/Dialogs.h"
#include "fixtures/TestEnv.h"
#include "masters/frmAcHead.h"
#include "shell/AppContext.h"
#include "ui/TypingLimit.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <memory>

class tst_frmAcHead : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;

    static QVariant scalar(const QString &sql, const QVariantList &params = {})
    {
        return app().gConn->scalar(sql, params);
    }

    static int heads() { return scalar("select count(*) from achead").toInt(); }

    // Adds heads 6..last after the fixed rows -3..5 of the company database.
    static void addHeads(int last)
    {
        for (int code = 6; code <= last; ++code)
            QCOMPARE(app().gConn->exec("insert into achead (Accode, Acname) values (?, ?)",
                                       {code, QString("HEAD %1").arg(code)}),
                     1);
    }

    std::unique_ptr<frmAcHead> open()
    {
        auto w = std::make_unique<frmAcHead>();
        w->show();
        QApplication::setActiveWindow(w.get());
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("window not active");
        return w;
    }

    // Moves the window to the head with the code (at rest).
    static void goTo(frmAcHead *w, int code)
    {
        w->First();
        for (int guard = 0; guard < 100 && w->txtFields(0)->text() != QString::number(code); ++guard)
            w->Next();
        QCOMPARE(w->txtFields(0)->text(), QString::number(code));
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        const QString db = env->makeReadyCompany();
        QVERIFY(!db.isEmpty());
        env->loginAs(db, QStringLiteral("VELMAR"), QStringLiteral(" SU"), QStringLiteral(" SU"));
    }

    void cleanup()
    {
        QVERIFY2(env->guard.found.isEmpty(), qPrintable(env->guard.found.join('\n')));
        env.reset();
    }

    // The window opens on the highest code; browsing from the start begins
    // with the tax rows.
    void load()
    {
        addHeads(8);
        auto w = open();
        QCOMPARE(w->windowTitle(), QString("Account Head"));
        QCOMPARE(w->txtFields(0)->text(), QString("8"));
        QCOMPARE(w->txtFields(1)->text(), QString("HEAD 8"));
        QCOMPARE(w->statusText(), QString("Record: 12"));
        QTest::mouseClick(w->button("cmdFirst"), Qt::LeftButton);
        QCOMPARE(w->txtFields(0)->text(), QString("-3"));
        QCOMPARE(w->txtFields(1)->text(), QString("HIGHER EDUCATION CESS"));
        QCOMPARE(typingLimit(w->txtFields(1)), 25);
        QVERIFY(env->dialogs.shown.isEmpty());
    }

    void deleteFixedHead_data()
    {
        QTest::addColumn<int>("code");
        for (int code = -3; code <= 5; ++code)
            QTest::newRow(qPrintable(QString::number(code))) << code;
    }
    // The tax rows and the fixed heads (laundry, sundry and extra bed too,
    // which bills and reports find by code) are refused without a question.
    void deleteFixedHead()
    {
        QFETCH(int, code);
        addHeads(7);
        auto w = open();
        goTo(w.get(), code);
        QTest::mouseClick(w->button("cmdDelete"), Qt::LeftButton);
        QCOMPARE(env->dialogs.messages(), QStringList{"Cannot Delete reserved Account Head"});
        QCOMPARE(env->dialogs.shown.first().style, int(Msg::OkOnly));
        QCOMPARE(env->dialogs.shown.first().title, QString());
        QCOMPARE(scalar("select count(*) from achead where Accode = ?", {code}).toInt(), 1);
        QCOMPARE(heads(), 11);
        QCOMPARE(w->txtFields(0)->text(), QString::number(code));
    }

    void deleteFurtherHead_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << int(Msg::Yes);
        QTest::newRow("no") << int(Msg::No);
    }
    // A further head asks "Confirm Deletion ?" and goes on Yes only.
    void deleteFurtherHead()
    {
        QFETCH(int, answer);
        addHeads(8);
        auto w = open();
        goTo(w.get(), 7);
        env->dialogs.answer(answer);
        QTest::mouseClick(w->button("cmdDelete"), Qt::LeftButton);
        QCOMPARE(env->dialogs.messages(), QStringList{"Confirm Deletion ?"});
        const bool deleted = answer == Msg::Yes;
        QCOMPARE(scalar("select count(*) from achead where Accode = 7").toInt(), deleted ? 0 : 1);
        QCOMPARE(heads(), deleted ? 11 : 12);
        // After the delete the window shows the next head.
        QCOMPARE(w->txtFields(0)->text(), QString(deleted ? "8" : "7"));
    }

    // With no row at all the code box is empty, reads 0 and is refused.
    void deleteInEmptyTable()
    {
        QVERIFY(app().gConn->exec("delete from achead") >= 0);
        auto w = open();
        QCOMPARE(w->txtFields(0)->text(), QString());
        QTest::mouseClick(w->button("cmdDelete"), Qt::LeftButton);
        QCOMPARE(env->dialogs.messages(), QStringList{"Cannot Delete reserved Account Head"});
    }

    void addNumbering_data()
    {
        QTest::addColumn<int>("lastHead");   // further heads 6..lastHead (5 = none)
        QTest::addColumn<bool>("emptyTable");
        QTest::addColumn<int>("proposed");
        QTest::newRow("heads up to 10") << 10 << false << 11;
        QTest::newRow("fixed heads only") << 5 << false << 6;
        // The fixed codes are never handed out again, not even in a table
        // without them.
        QTest::newRow("empty table") << 5 << true << 6;
    }
    // Add proposes the highest code + 1, past the tax rows and the fixed
    // heads; Update stores the typed head under it.
    void addNumbering()
    {
        QFETCH(int, lastHead);
        QFETCH(bool, emptyTable);
        QFETCH(int, proposed);
        if (emptyTable)
            QVERIFY(app().gConn->exec("delete from achead") >= 0);
        addHeads(lastHead);
        const int before = heads();
        auto w = open();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QVERIFY(w->isAdding());
        QCOMPARE(w->txtFields(0)->text(), QString::number(proposed));
        QCOMPARE(QApplication::focusWidget(), w->txtFields(1));
        QTest::keyClicks(w->txtFields(1), "MINIBAR");
        QTest::keyClick(w->txtFields(1), Qt::Key_Return);
        QTest::keyClicks(w->txtFields(2), "room fridge");
        QTest::keyClick(w->txtFields(2), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(w->atRest());
        QCOMPARE(heads(), before + 1);
        QCOMPARE(scalar("select Acname from achead where Accode = ?", {proposed}).toString(), QString("MINIBAR"));
        QCOMPARE(scalar("select remark from achead where Accode = ?", {proposed}).toString(), QString("room fridge"));
        QVERIFY(env->dialogs.shown.isEmpty());
    }

    // A tax row's name, remark, Pellan code and Tally name are edited like
    // any head's; its threshold and rates stay as they were.
    void editTaxRow()
    {
        QCOMPARE(app().gConn->exec("update achead set minamt = 1000, rebper = 40, taxper = 12.36 where Accode = -1"), 1);
        auto w = open();
        goTo(w.get(), -1);
        QTest::mouseClick(w->button("cmdEdit"), Qt::LeftButton);
        QVERIFY(w->isEditing());
        w->txtFields(1)->selectAll();
        QTest::keyClicks(w->txtFields(1), "SERVICE TAX 12.36");
        QTest::keyClicks(w->txtFields(3), "4711");
        QTest::keyClicks(w->txtFields(4), "Service Tax Payable");
        QTest::mouseClick(w->button("cmdUpdate"), Qt::LeftButton);
        QVERIFY(w->atRest());
        auto rs = app().gConn->query("select Acname, PellanCode, TallyAcName, minamt, rebper, taxper from achead where Accode = -1");
        QVERIFY(rs && rs->recordCount() == 1);
        QCOMPARE(rs->value(0).toString(), QString("SERVICE TAX 12.36"));
        QCOMPARE(rs->value(1).toInt(), 4711);
        QCOMPARE(rs->value(2).toString(), QString("Service Tax Payable"));
        QCOMPARE(rs->value(3).toDouble(), 1000.0);
        QCOMPARE(rs->value(4).toDouble(), 40.0);
        QCOMPARE(rs->value(5).toDouble(), 12.36);
        QCOMPARE(w->txtFields(0)->text(), QString("-1"));
        QVERIFY(env->dialogs.shown.isEmpty());
    }

    // Search lists the heads by name, the tax rows among them, without the
    // code column; picking a line shows that head.
    void searchByName()
    {
        auto w = open();
        QTest::mouseClick(w->button("cmdSearch"), Qt::LeftButton);
        QTableView *grid = w->DataGrid1();
        QVERIFY(grid->isVisible());
        QVERIFY(grid->isColumnHidden(0));
        QStringList names;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            names << grid->model()->index(r, 1).data().toString();
        QCOMPARE(names, (QStringList{" TARIFF", "EDUCATION CESS", "EXTRA BED", "HIGHER EDUCATION CESS", "LAUNDRY",
                                     "RESTAURANT", "SERVICE TAX", "SUNDRY", "TELEPHONE"}));
        grid->setFocus();
        grid->selectRow(6);
        QTest::keyClick(grid, Qt::Key_Return);
        QVERIFY(grid->isHidden());
        QCOMPARE(w->txtFields(0)->text(), QString("-1"));
        QCOMPARE(w->txtFields(1)->text(), QString("SERVICE TAX"));
    }
};

QTEST_MAIN(tst_frmAcHead)
#include "tst_frmAcHead.moc"
