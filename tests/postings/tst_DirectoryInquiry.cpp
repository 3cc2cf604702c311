// The inquiry's searches without widgets: which searches the two boxes
// choose, matches anywhere in the column ignoring case, the typed text taken
// literally, the rows of guests, debtors and in-house stays, a failing
// search, and the charge a stay's row leads to.

#include "db/Connection.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/Seed.h"
#include "fixtures/TestEnv.h"
#include "postings/DirectoryInquiry.h"

#include <QTest>

using namespace DirectoryInquiry;

// Tests the inquiry's searches against a freshly seeded company database for each test. init
// builds a TestEnv, logs in to a new company database and seeds guests, debtors, rooms and stays.
// Each test then calls SearchesFor, Run, Directory, InHouse or LastOpenCharge on app().gConn and
// compares the keys of the rows it returns. cleanup drops the environment, so a table dropped or a
// charge added in one test never reaches the next. The metatype declaration lets Search serve as a
// QTest data column.
Q_DECLARE_METATYPE(DirectoryInquiry::Search)

namespace {

// Reduces rows to their keys so a whole result can be checked with one QCOMPARE. An Empty row
// becomes -999, so the separator row that Directory adds after the debtors shows in the expected
// lists, e.g. {1, 3, -1, -999}.
QList<qint64> keysOf(const QList<Row> &rows)
{
    QList<qint64> keys;
    for (const Row &r : rows)
        keys << (r.kind == RowKind::Empty ? -999 : r.key);
    return keys;
}

}  // namespace

class tst_DirectoryInquiry : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;

    // Each step is checked and the result goes to init's QVERIFY. The && chain of stays stops at
    // the first one that fails.
    [[nodiscard]] static bool seed()
    {
        // Guests 1-5; 4 has no telephone, 5 an empty one.
        exec("insert into guest(cucode,CuName,addr,Phone,Email,Fax) values"
             "(1,'Asha Rao','1 Hill Rd','020-5551234','asha@x.in','020-1'),"
             "(2,'Ravi O''Brien','2 Lake Rd','98220 12345',NULL,NULL),"
             "(3,'RAMESH','3 Fort','5551','r@x.in',''),"
             "(4,'Meera',NULL,NULL,NULL,NULL),"
             "(5,'50% Off*','',  '',NULL,NULL)");
        // Debtors: the fixed cash party 0 and card accounts -1, -2 (without
        // telephones but for -1), two firms.
        exec("update customer set Phone='5551' where Cucode=-1");
        // Party 7's phone "020-555" contains "555", so it appears in phone searches. Party 8's
        // empty phone keeps it out of every phone search, even one with empty text.
        VERIFY_OR_FALSE(seed::party({.code = 7,
                                     .name = "Acme Travels",
                                     .address = "MG Road",
                                     .phone = "020-555",
                                     .fax = "020-9",
                                     .email = QVariant(),
                                     .discount = 10,
                                     .foodDiscount = 5}));
        VERIFY_OR_FALSE(seed::party({.code = 8,
                                     .name = "Ramada Tours",
                                     .address = QVariant(),
                                     .phone = "",
                                     .fax = QVariant(),
                                     .email = QVariant(),
                                     .discount = 2.5,
                                     .foodDiscount = 0}));
        // Rooms 1, 2, 10, 21, 112 and 5; stays: open in 1, 10, 21, 112; closed in
        // 2; one open stay whose room row is gone (room 99).
        for (const auto &[code, name] : {std::pair{1, "1"}, std::pair{2, "2"}, std::pair{3, "10"}, std::pair{4, "21"},
                                         std::pair{5, "112"}, std::pair{6, "5"}})
            VERIFY_OR_FALSE(seed::room({.code = code, .name = name}));
        // The stay key is used as the arrival day and as the discount: stay 13 arrives on 13 March
        // with disc 13, which rowContents reads back.
        auto stay = [](qint64 key, qint64 room, const char *name, const QVariant &status) {
            return seed::openStay({.key = key,
                                   .regNo = QStringLiteral("R%1").arg(key),
                                   .arrival = QDate(2026, 3, int(key)),
                                   .room = room,
                                   .party = 0,
                                   .guest = QString::fromLatin1(name),
                                   .address = "Addr",
                                   .persons = 1,
                                   .rate = 1000,
                                   .disc = double(key),
                                   .fdisc = 0,
                                   .status = status});
        };
        // Stay 12 has an empty status and stay 16 a room with no row; both still count as open.
        // Stay 15's non-empty status closes it. The room search results confirm this: "1" matches
        // room names 1, 10, 21 and 112, giving stays 11 to 14, while room "2" (closed) and room 99
        // (no row) stay out.
        return stay(11, 1, "Asha Rao", QVariant()) && stay(12, 3, "Sean O'Neil", QString())
               && stay(13, 4, "ravi kumar", QVariant()) && stay(14, 5, "Mohan", QVariant())
               && stay(15, 2, "Closed Guest", QStringLiteral("R15")) && stay(16, 99, "No Room Row", QVariant());
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    void init()
    {
        // A new environment for each test, so each test starts from the seed above.
        env = std::make_unique<TestEnv>();
        // The tests query app().gConn after this login, so this is the database they search.
        env->loginAs(env->makeCompanyDatabase());
        QVERIFY(seed());
    }

    // Resetting here undoes the table dropped in failedSearchKeepsRows before the next test runs.
    void cleanup() { env.reset(); }

    // Any text in the name box, even a blank, makes name searches with it;
    // an empty name box searches by the phone / room text as typed.
    void modeTable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<bool>("byName");
        QTest::addColumn<QString>("text");
        QTest::newRow("both empty") << "" << "" << false << "";
        QTest::newRow("phone only") << "" << "555" << false << "555";
        // The phone text is not trimmed: the blanks go into the search as typed.
        QTest::newRow("phone with blanks kept") << "" << " 12 " << false << " 12 ";
        QTest::newRow("name only") << "ram" << "" << true << "ram";
        QTest::newRow("name wins over phone") << "ram" << "555" << true << "ram";
        // A single blank is name text, not an empty box, so all three searches go by name.
        QTest::newRow("a blank name wins") << " " << "555" << true << " ";
    }
    void modeTable()
    {
        QFETCH(QString, name);
        QFETCH(QString, phone);
        QFETCH(bool, byName);
        QFETCH(QString, text);
        // One choice sets every search: name text if the box is not empty, otherwise the phone
        // text; text carries whichever was chosen.
        const Searches s = SearchesFor(name, phone);
        QCOMPARE(s.text, text);
        QCOMPARE(s.guests, byName ? Search::GuestsByName : Search::GuestsByPhone);
        QCOMPARE(s.debtors, byName ? Search::DebtorsByName : Search::DebtorsByPhone);
        QCOMPARE(s.stays, byName ? Search::StaysByName : Search::StaysByRoom);
    }

    // Matches anywhere in the column, ignoring case; Null and empty columns
    // never match, not even an empty text; quotes, "%" and "*" are plain
    // characters.
    void matches_data()
    {
        QTest::addColumn<DirectoryInquiry::Search>("search");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<qint64>>("keys");
        // Empty text matches every non-empty phone: guests 1, 2 and 3, but not 4 (Null) or 5 ('').
        QTest::newRow("guests, empty phone text") << Search::GuestsByPhone << "" << QList<qint64>{1, 2, 3};
        QTest::newRow("guests by phone part") << Search::GuestsByPhone << "555" << QList<qint64>{1, 3};
        // "0 1" occurs only in "98220 12345", so the inner blank is matched literally.
        QTest::newRow("guests by phone, inner blank") << Search::GuestsByPhone << "0 1" << QList<qint64>{2};
        // "RA" ignoring case is found in Asha Rao, Ravi O'Brien, RAMESH and Meera.
        QTest::newRow("guests by name, any case") << Search::GuestsByName << "RA" << QList<qint64>{1, 2, 3, 4};
        QTest::newRow("guests by name, small letters") << Search::GuestsByName << "ramesh" << QList<qint64>{3};
        QTest::newRow("guests, a quote") << Search::GuestsByName << "o'b" << QList<qint64>{2};
        QTest::newRow("guests, a lone quote") << Search::GuestsByName << "'" << QList<qint64>{2};
        QTest::newRow("guests, percent plain") << Search::GuestsByName << "%" << QList<qint64>{5};
        QTest::newRow("guests, star plain") << Search::GuestsByName << "*" << QList<qint64>{5};
        // A blank matches only names containing a space: Asha Rao, Ravi O'Brien and "50% Off*".
        QTest::newRow("guests, blank name") << Search::GuestsByName << " " << QList<qint64>{1, 2, 5};
        QTest::newRow("guests, no match") << Search::GuestsByName << "zz" << QList<qint64>{};
        // Party 0 and account -2 have no telephone, and party 8's is empty, which leaves -1
        // ('5551') and 7.
        QTest::newRow("debtors, empty phone text") << Search::DebtorsByPhone << "" << QList<qint64>{-1, 7};
        QTest::newRow("debtors by phone") << Search::DebtorsByPhone << "555" << QList<qint64>{-1, 7};
        QTest::newRow("debtors by name, cash party") << Search::DebtorsByName << "cash" << QList<qint64>{0};
        QTest::newRow("debtors by name") << Search::DebtorsByName << "RAM" << QList<qint64>{8};
        QTest::newRow("stays by room 1") << Search::StaysByRoom << "1" << QList<qint64>{11, 12, 13, 14};
        // "12" occurs only in room name "112", so only stay 14 matches.
        QTest::newRow("stays by room 12") << Search::StaysByRoom << "12" << QList<qint64>{14};
        QTest::newRow("stays, empty room text") << Search::StaysByRoom << "" << QList<qint64>{11, 12, 13, 14};
        QTest::newRow("stays by name, any case") << Search::StaysByName << "RAVI" << QList<qint64>{13};
        QTest::newRow("stays, a quote") << Search::StaysByName << "o'n" << QList<qint64>{12};
        QTest::newRow("stays, closed left out") << Search::StaysByName << "closed" << QList<qint64>{};
        QTest::newRow("stays, no room row left out") << Search::StaysByName << "room row" << QList<qint64>{};
    }
    void matches()
    {
        QFETCH(DirectoryInquiry::Search, search);
        QFETCH(QString, text);
        QFETCH(QList<qint64>, keys);
        QList<Row> rows;
        DbError e;
        // On failure the message shows the database error's description.
        QVERIFY2(Run(*app().gConn, search, text, &rows, &e), qPrintable(e.description));
        QCOMPARE(keysOf(rows), keys);
    }

    // What each kind of row carries.
    void rowContents()
    {
        // All three Run calls fill the same list and the check below expects 3 rows, so Run
        // appends to rows rather than replacing them.
        QList<Row> rows;
        QVERIFY(Run(*app().gConn, Search::GuestsByName, QStringLiteral("asha"), &rows));
        QVERIFY(Run(*app().gConn, Search::DebtorsByName, QStringLiteral("acme"), &rows));
        QVERIFY(Run(*app().gConn, Search::StaysByRoom, QStringLiteral("21"), &rows));
        QCOMPARE(rows.size(), 3);
        const Row &g = rows.at(0);
        QCOMPARE(g.kind, RowKind::Guest);
        QCOMPARE(g.key, 1);
        QCOMPARE(g.name, QString("Asha Rao"));
        QCOMPARE(g.phone, QString("020-5551234"));
        QCOMPARE(g.address, QString("1 Hill Rd"));
        QCOMPARE(g.email, QString("asha@x.in"));
        QCOMPARE(g.fax, QString("020-1"));
        QVERIFY(g.disc.isNull());
        const Row &d = rows.at(1);
        QCOMPARE(d.kind, RowKind::Debtor);
        QCOMPARE(d.key, 7);
        QCOMPARE(d.address, QString("MG Road"));
        QCOMPARE(d.disc.toDouble(), 10.0);
        QCOMPARE(d.fdisc.toDouble(), 5.0);
        const Row &s = rows.at(2);
        QCOMPARE(s.kind, RowKind::Stay);
        QCOMPARE(s.key, 13);   // the stay key, not the text of its RegNo
        QCOMPARE(s.name, QString("ravi kumar"));
        // A stay row's phone field carries the room name: stay 13 is in room code 4, named "21".
        QCOMPARE(s.phone, QString("21"));
        QCOMPARE(s.address, QString("Addr"));
        QCOMPARE(s.arrival, QDate(2026, 3, 13));
        QCOMPARE(s.disc.toDouble(), 13.0);
    }

    // g guests and c debtors give g + c + 1 rows when c > 0, else g rows.
    void directoryRows_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QList<qint64>>("keys");
        // Guests 1 to 3 and debtors -1 and 7 have non-empty phones. The Empty row comes last
        // because there are debtors.
        QTest::newRow("both empty: every phone") << "" << "" << QList<qint64>{1, 2, 3, -1, 7, -999};
        // "5551" occurs in guest 1's "020-5551234", guest 3's "5551" and debtor -1's "5551".
        QTest::newRow("guests and debtors") << "" << "5551" << QList<qint64>{1, 3, -1, -999};
        QTest::newRow("guests only") << "asha" << "" << QList<qint64>{1};
        QTest::newRow("debtors only") << "acme" << "" << QList<qint64>{7, -999};
        // The name "ram" decides and "zzz" is ignored. It matches guest RAMESH (3) and debtor
        // Ramada Tours (8); "Asha Rao" does not contain "ram".
        QTest::newRow("name wins") << "ram" << "zzz" << QList<qint64>{3, 8, -999};
        // No debtors, so there is no Empty row either.
        QTest::newRow("nothing") << "zzz" << "" << QList<qint64>{};
    }
    void directoryRows()
    {
        QFETCH(QString, name);
        QFETCH(QString, phone);
        QFETCH(QList<qint64>, keys);
        QList<Row> rows;
        QVERIFY(Directory(*app().gConn, name, phone, &rows));
        QCOMPARE(keysOf(rows), keys);
    }

    void inHouseRows()
    {
        QList<Row> rows;
        // InHouse chooses like SearchesFor: with no name it searches room names containing "1".
        QVERIFY(InHouse(*app().gConn, QString(), QStringLiteral("1"), &rows));
        QCOMPARE(keysOf(rows), (QList<qint64>{11, 12, 13, 14}));
        rows.clear();
        // The name wins over room "112", so only Asha Rao's stay 11 is returned, not stay 14.
        QVERIFY(InHouse(*app().gConn, QStringLiteral("asha"), QStringLiteral("112"), &rows));
        QCOMPARE(keysOf(rows), (QList<qint64>{11}));
    }

    // A failing statement ends the search; the guests found before stay.
    void failedSearchKeepsRows()
    {
        // Dropping customer makes the debtor query fail after the guest query has already
        // succeeded.
        QVERIFY(TestEnv::dropTable(*app().gConn, QStringLiteral("customer")));
        QList<Row> rows;
        DbError e;
        QVERIFY(!Directory(*app().gConn, QString(), QStringLiteral("555"), &rows, &e));
        QVERIFY(e.isError());
        // Guests 1 and 3 match "555" and stay in rows. No debtors and no Empty row follow them.
        QCOMPARE(keysOf(rows), (QList<qint64>{1, 3}));
    }

    // A stay's row leads to its last open charge.
    void lastOpenCharge()
    {
        // Stay 11 has open charges 5 (Null status) and 7 (empty status) and a closed charge 9.
        // Stay 12 has only a closed charge, and stay 13 has none.
        QVERIFY(seed::charge({.key = 5, .stay = 11, .account = 4, .amount = 100, .status = QVariant()}));
        QVERIFY(seed::charge({.key = 7, .stay = 11, .account = 4, .amount = 50, .status = ""}));
        QVERIFY(seed::charge({.key = 9, .stay = 11, .account = 4, .amount = 70, .status = "C"}));
        QVERIFY(seed::charge({.key = 6, .stay = 12, .account = 4, .amount = 10, .status = "C"}));
        // Starting at -1 shows that the 0s below are written by LastOpenCharge, and that it still
        // returns true when no open charge exists.
        qint64 tcode = -1;
        QVERIFY(LastOpenCharge(*app().gConn, 11, &tcode));
        // 9 is the higher key but closed, so the last open charge is 7.
        QCOMPARE(tcode, 7);
        QVERIFY(LastOpenCharge(*app().gConn, 12, &tcode));
        QCOMPARE(tcode, 0);
        QVERIFY(LastOpenCharge(*app().gConn, 13, &tcode));
        QCOMPARE(tcode, 0);
    }
};

QTEST_MAIN(tst_DirectoryInquiry)
#include "tst_DirectoryInquiry.moc"
