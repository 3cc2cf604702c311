// Line requests to the telephone exchange: the switch read at each request,
// one row per event with the names whole, and what a request that cannot be
// written does to the save (no stay) and to the delete (goes on).

#include "StayFixture.h"

#include <QFile>
#include <QSqlError>

class tst_ExchangeGateway : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    void switchDecidesEveryEvent_data()
    {
        QTest::addColumn<QString>("value");  // "<missing>": no key at all
        QTest::addColumn<bool>("on");
        QTest::newRow("missing") << "<missing>" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("text") << "yes" << false;
        QTest::newRow("1") << "1" << true;
        QTest::newRow("leading number") << "2 lines" << true;
    }
    void switchDecidesEveryEvent()
    {
        QFETCH(QString, value);
        QFETCH(bool, on);
        StayFixture f;
        QVERIFY(f.seeded);
        const QString file = f.makeExchange();
        if (value == "<missing>")
            f.env.writeIni("Options", "EPABXFile", file);
        else
            f.lineLocking(value, file);
        QCOMPARE(ExchangeGateway().LineLockingOn(), on);

        // New stay: UNLOCK; edit moving it to another room: LOCK the room
        // left, UNLOCK the new one; delete: LOCK.
        StayStore store(f.conn());
        const StoreResult saved = store.addStay(StayFixture::stay(1, "Test Guest"), false);
        QVERIFY2(saved.ok, qPrintable(saved.message));
        QCOMPARE(f.lineRequests(file), on ? QStringList{"101|Test Guest|UNLOCK"} : QStringList{});
        StayValues moved = StayFixture::stay(2, "Test Guest");
        moved.cinCode = saved.cinCode;
        QVERIFY(store.editStay(moved, {}, true).ok);
        QCOMPARE(f.lineRequests(file), on ? QStringList({"101|Test Guest|UNLOCK", "101|Test Guest|LOCK",
                                                         "102|Test Guest|UNLOCK"})
                                          : QStringList{});
        // An edit that keeps the room asks for nothing.
        moved.remark = "changed";
        QVERIFY(store.editStay(moved, {}, false).ok);
        QCOMPARE(f.lineRequests(file).size(), on ? 3 : 0);
        const StoreResult deleted = store.deleteStay(saved.cinCode, {}, "102", "Test Guest");
        QVERIFY2(deleted.ok && deleted.warning.isEmpty(), qPrintable(deleted.message + deleted.warning));
        QCOMPARE(f.lineRequests(file), on ? QStringList({"101|Test Guest|UNLOCK", "101|Test Guest|LOCK",
                                                         "102|Test Guest|UNLOCK", "102|Test Guest|LOCK"})
                                          : QStringList{});
    }

    void switchReadAtEachRequest()
    {
        StayFixture f;
        QVERIFY(f.seeded);
        const QString file = f.makeExchange();
        f.lineLocking("0", file);
        StayStore store(f.conn());
        QVERIFY(store.addStay(StayFixture::stay(1), false).ok);
        f.lineLocking("1", file);
        QVERIFY(store.addStay(StayFixture::stay(2), false).ok);
        QCOMPARE(f.lineRequests(file), QStringList{"102|Test Guest|UNLOCK"});
    }

    void namesWrittenWhole()
    {
        StayFixture f;
        QVERIFY(f.seeded);
        const QString file = f.makeExchange();
        f.lineLocking("1", file);
        QString error;
        QVERIFY2(ExchangeGateway().WriteLineRequest("10'1", "O'Brien; drop table action --", "LOCK", &error),
                 qPrintable(error));
        StayStore store(f.conn());
        QVERIFY(store.addStayFromBooking(StayFixture::stay(1, "D'Souza"), 0, {}).message.contains("booking"));
        f.putBooking(4);
        QVERIFY(store.addStayFromBooking(StayFixture::stay(1, "D'Souza"), 4, {}).ok);
        QCOMPARE(f.lineRequests(file),
                 QStringList({"10'1|O'Brien; drop table action --|LOCK", "101|D'Souza|UNLOCK"}));
    }

    void unreachableExchangeAtSave_data()
    {
        QTest::addColumn<QString>("fileSetting");  // "<table missing>": a file without `action`
        QTest::newRow("no file set") << "";
        QTest::newRow("no such file") << "missing/epabx.mdb";
        QTest::newRow("not a database") << "<not a database>";
        QTest::newRow("no action table") << "<table missing>";
    }
    void unreachableExchangeAtSave()
    {
        // The stay is not saved (no stay with its line left barred), the
        // error is said, and saving again once the file is there works.
        QFETCH(QString, fileSetting);
        StayFixture f;
        QVERIFY(f.seeded);
        QString file = fileSetting;
        if (fileSetting == "<table missing>") {
            file = f.makeExchange(false);
        } else if (fileSetting == "<not a database>") {
            file = f.env.path("epabx.mdb");
            QFile junk(file);
            QVERIFY(junk.open(QIODevice::WriteOnly));
            junk.write(QByteArray(4096, 'x'));
        } else if (!file.isEmpty()) {
            file = f.env.path(file);
        }
        f.lineLocking("1", file);
        StayStore store(f.conn());
        QString error;
        QVERIFY(!ExchangeGateway().WriteLineRequest("101", "Test Guest", "UNLOCK", &error));
        QVERIFY(!error.isEmpty());

        StoreResult r = store.addStay(StayFixture::stay(1), false);
        QVERIFY(!r.ok);
        QVERIFY(!r.message.isEmpty());
        f.putBooking(2);
        r = store.addStayFromBooking(StayFixture::stay(1), 2, {});
        QVERIFY(!r.ok);
        QCOMPARE(f.count("checkin"), 0);
        QCOMPARE(f.flag(1), QString(""));
        QVERIFY(f.scalar("select status from abook where CInCode = 2").isNull());

        QFile::remove(file);
        const QString good = f.makeExchange();
        f.lineLocking("1", good);
        QVERIFY(store.addStay(StayFixture::stay(1), false).ok);
        QCOMPARE(f.lineRequests(good), QStringList{"101|Test Guest|UNLOCK"});
    }

    void commitFailingAfterUnlockBarsTheLineAgain()
    {
        // A check the database makes only at commit refuses the stay after
        // the line was opened: a LOCK row follows, and no stay is left.
        StayFixture f;
        QVERIFY(f.seeded);
        if (!f.env.onPostgres())
            QSKIP("needs a check deferred to the commit (PostgreSQL)");
        for (const QString &sql :
             {QStringLiteral("create function refuse_stay() returns trigger as "
                             "'begin raise exception ''refused at commit''; end' language plpgsql"),
              QStringLiteral("create constraint trigger refuse_at_commit after insert on checkin deferrable "
                             "initially deferred for each row execute function refuse_stay()")}) {
            QSqlQuery q(f.conn().database());
            QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
        }
        const QString file = f.makeExchange();
        f.lineLocking("1", file);
        const StoreResult r = StayStore(f.conn()).addStay(StayFixture::stay(1), false);
        QVERIFY(!r.ok);
        QVERIFY2(r.message.contains("refused at commit"), qPrintable(r.message));
        QCOMPARE(f.lineRequests(file), QStringList({"101|Test Guest|UNLOCK", "101|Test Guest|LOCK"}));
        QCOMPARE(f.count("checkin"), 0);
        QCOMPARE(f.flag(1), QString(""));
    }

    void unreachableExchangeAtDelete()
    {
        // The delete goes on; the failed request is the warning to show.
        StayFixture f;
        QVERIFY(f.seeded);
        f.putBooking(1);
        StayStore store(f.conn());
        const StoreResult saved = store.addStayFromBooking(StayFixture::stay(1), 1, {});
        QVERIFY(saved.ok);
        f.lineLocking("1", f.env.path("missing/epabx.mdb"));
        const StoreResult r = store.deleteStay(saved.cinCode, {}, "101", "Test Guest");
        QVERIFY2(r.ok, qPrintable(r.message));
        // The file's error, and that the room's outside line stays open.
        QVERIFY2(r.warning.contains("epabx.mdb"), qPrintable(r.warning));
        QVERIFY2(r.warning.contains("The stay is deleted, but the outside line of room 101 stays open"),
                 qPrintable(r.warning));
        QCOMPARE(f.count("checkin"), 0);
        QVERIFY(f.scalar("select status from abook where CInCode = 1").isNull());
    }

    void unreachableExchangeAtRoomChange()
    {
        // Neither line can be asked for: the stay stays in its room, both
        // rooms keep their states, and no request is left half made.
        StayFixture f;
        QVERIFY(f.seeded);
        const QString file = f.makeExchange();
        f.lineLocking("1", file);
        StayStore store(f.conn());
        const StoreResult saved = store.addStay(StayFixture::stay(1), false);
        QVERIFY(saved.ok);
        f.lineLocking("1", f.env.path("missing/epabx.mdb"));
        StayValues moved = StayFixture::stay(2);
        moved.cinCode = saved.cinCode;
        const StoreResult r = store.editStay(moved, {}, true);
        QVERIFY(!r.ok);
        QVERIFY2(r.message.contains("The stay was not moved."), qPrintable(r.message));
        QCOMPARE(f.scalar("select roomno from checkin").toInt(), 1);
        QCOMPARE(f.flag(1), QString("O"));
        QCOMPARE(f.flag(2), QString(""));
        QCOMPARE(f.lineRequests(file), QStringList{"101|Test Guest|UNLOCK"});
    }
};

QTEST_MAIN(tst_ExchangeGateway)
#include "tst_ExchangeGateway.moc"
