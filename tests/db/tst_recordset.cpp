// The in-memory result set: moves, bookmarks, find, sort, filter, changes
// written back by key, requery, events, field sizes, hand-made rows.

#include "Connection.h"
#include "RecordSet.h"
#include "TestDb.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Drives RecordSet against one SQLite file. Each slot opens its own set on m_conn, changes it,
// then checks the cursor state and the file. The file is checked through countRows, which takes
// the file path rather than m_conn.
class TestRecordSet : public QObject {
    Q_OBJECT

private:
    // Holds the database file; QTemporaryDir removes it and the file when the test object is
    // destroyed.
    QTemporaryDir m_dir;
    QString m_file;
    // Opened once in initTestCase and shared by all slots; a few slots open further Connections on
    // the same file to act as another user.
    Connection m_conn;

    // Room groups 1..5; names chosen so that name order differs from code
    // order and case differs.
    void resetTable()
    {
        // exec returns the affected row count, so a delete on an empty table gives 0 and only a
        // negative value fails; each insert below must report exactly 1.
        QVERIFY(m_conn.exec("delete from rgroup") >= 0);
        // In case-ignored name order the codes run 2, 5, 4, 1, 3. Codes 2 and 5 share rate 2500.
        // Code 4 has a Null remark and code 2 an empty one, which several find, sort and filter
        // rows rely on.
        const QList<QVariantList> rows = {
            {1, "Standard", "ground floor", 1500.0},
            {2, "deluxe", "", 2500.0},
            {3, "Suite", "O'Brien wing", 4000.0},
            {4, "Economy", QVariant(), 900.0},
            {5, "Deluxe Twin", "sea view", 2500.0},
        };
        for (const auto &r : rows)
            QCOMPARE(m_conn.exec("insert into rgroup (rgcode, rgname, remark, rate) values (?, ?, ?, ?)", r), 1);
    }

    // Returns a null pointer when the query fails, after logging the connection's error, so every
    // caller checks it with QVERIFY before use.
    std::unique_ptr<RecordSet> openGroups()
    {
        auto rs = m_conn.query("select * from rgroup Order by rgcode");
        if (!rs)
            qWarning() << m_conn.lastError().description;
        return rs;
    }

    // Reads column 0 of every row that rows() yields, so it follows the current sort and filter;
    // callers pass sets whose first column is the code.
    static QList<int> codes(RecordSet &rs)
    {
        QList<int> out;
        for (const auto &r : rs.rows())
            out << r.at(0).toInt();
        return out;
    }

private slots:
    // Builds the file once for the whole run; the nocase collations make the database's own
    // comparisons ignore case, matching the case-ignoring find, sort and filter checked below.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_file = m_dir.filePath("company.mdb");
        // The four tables cover a single integer key, an autoincrement key with a column default
        // plus date and time columns, no key at all, and a two-column key.
        QVERIFY(makeSqliteFile(m_file, {
            "create table rgroup (rgcode integer primary key, rgname varchar(25) collate nocase,"
            " remark varchar(50) collate nocase, rate double)",
            "create table account (acode integer primary key autoincrement, acname varchar(40) collate nocase,"
            " opening double default 0, created date, chktime time)",
            "create table loguser (uid char(50), pwd char(50), urights char(50))",
            "create table tariff (roomno integer, fromdate date, rate double, primary key (roomno, fromdate))",
        }));
        // Assigned here rather than in a member initializer because the file name is known only
        // once m_dir is checked.
        m_conn = Connection(m_file);
        DbError e;
        QVERIFY2(m_conn.open(&e), qPrintable(e.description));
    }

    // Runs before each test slot, so each starts from the same five rgroup rows; slots that use
    // account, loguser or tariff clear those tables themselves.
    void init() { resetTable(); }

    void movesOnEmptyOneAndSeveral_data()
    {
        QTest::addColumn<int>("rows");
        QTest::newRow("empty") << 0;
        QTest::newRow("one row") << 1;
        QTest::newRow("several rows") << 3;
    }
    // Runs once per data row. The where clause bound to rows gives exactly that many rows, since
    // codes run 1..5, so the last row's code equals rows.
    void movesOnEmptyOneAndSeveral()
    {
        QFETCH(int, rows);
        auto rs = m_conn.query("select * from rgroup where rgcode <= ? order by rgcode", {rows});
        QVERIFY(rs);
        QCOMPARE(rs->recordCount(), rows);
        // An empty set reports both bof and eof and has no current row: value is invalid and sets
        // NoCurrentRow, every move is refused and the bookmark is 0.
        if (rows == 0) {
            QVERIFY(rs->bof());
            QVERIFY(rs->eof());
            QVERIFY(!rs->value("rgname").isValid());
            QCOMPARE(rs->lastError().number, DbError::NoCurrentRow);
            QVERIFY(!rs->moveFirst());
            QVERIFY(!rs->moveLast());
            QVERIFY(!rs->moveNext());
            QVERIFY(rs->bof() && rs->eof());
            QCOMPARE(rs->bookmark(), 0);
            return;
        }
        // Opened on the first row.
        QVERIFY(!rs->bof() && !rs->eof());
        // Positions count from 1, so the first row is 1 and the last is rows.
        QCOMPARE(rs->absolutePosition(), 1);
        QCOMPARE(rs->value(0).toInt(), 1);

        QVERIFY(rs->moveLast());
        QCOMPARE(rs->value("RGCODE").toInt(), rows);
        QCOMPARE(rs->absolutePosition(), rows);
        // Stepping past the last row succeeds and lands on eof; only a second step fails.
        QVERIFY(rs->moveNext());
        QVERIFY(rs->eof());
        QVERIFY(!rs->bof());
        // PosEOF and PosBOF are reported instead of a row number while the cursor is off either
        // end.
        QCOMPARE(rs->absolutePosition(), int(RecordSet::PosEOF));
        QVERIFY(!rs->moveNext());  // already after the last row
        QCOMPARE(rs->lastError().number, DbError::NoCurrentRow);

        QVERIFY(rs->moveFirst());
        // Mirror of the eof case: the first step before the first row succeeds onto bof and the
        // next one fails.
        QVERIFY(rs->movePrevious());
        QVERIFY(rs->bof());
        QVERIFY(!rs->eof());
        QCOMPARE(rs->absolutePosition(), int(RecordSet::PosBOF));
        QVERIFY(!rs->movePrevious());

        QVERIFY(rs->setAbsolutePosition(rows));
        QCOMPARE(rs->value(0).toInt(), rows);
        // An out-of-range position is refused and leaves the cursor where it was.
        QVERIFY(!rs->setAbsolutePosition(rows + 1));
        QCOMPARE(rs->value(0).toInt(), rows);  // did not move

        // move(n) past either end stops at bof / eof.
        QVERIFY(rs->moveFirst());
        // With 3 rows, move(8) from position 1 aims at 9; the move still succeeds but stops at
        // eof, and move(-8) from the last row stops at bof.
        QVERIFY(rs->move(rows + 5));
        QVERIFY(rs->eof());
        QVERIFY(rs->moveLast());
        QVERIFY(rs->move(-(rows + 5)));
        QVERIFY(rs->bof());
        QVERIFY(rs->moveFirst());
        // Relative from position 1: with 3 rows, move(2) reaches position 3, which holds the last
        // code.
        QVERIFY(rs->move(rows - 1));
        QCOMPARE(rs->value(0).toInt(), rows);
    }

    // A bookmark names a row, not a position: it stays valid when sorting moves the row and when
    // filtering hides others.
    void bookmarksSurviveSortAndFilter()
    {
        auto rs = openGroups();
        QVERIFY(rs);
        QVERIFY(rs->setAbsolutePosition(3));
        // Position 3 in query order is code 3; its bookmark must be non-zero, since 0 is what an
        // empty set reports.
        const RecordSet::Bookmark suite = rs->bookmark();
        QVERIFY(suite > 0);
        QVERIFY(rs->moveFirst());
        const RecordSet::Bookmark standard = rs->bookmark();

        QVERIFY(rs->setSort("rgname"));
        QVERIFY(rs->setBookmark(suite));
        QCOMPARE(rs->value("rgname").toString(), QString("Suite"));
        // Name order is deluxe, Deluxe Twin, Economy, Standard, Suite, so code 3 moves from
        // position 3 to 5.
        QCOMPARE(rs->absolutePosition(), 5);  // last in name order

        // Rate >= 2500 keeps codes 2, 3 and 5; code 1 at 1500 is hidden, which the next checks
        // use.
        QVERIFY(rs->setFilter("rate >= 2500"));
        QVERIFY(rs->setBookmark(suite));
        QCOMPARE(rs->value("rgcode").toInt(), 3);
        // A row outside the filter cannot be reached, and the cursor stays.
        QVERIFY(!rs->setBookmark(standard));
        QCOMPARE(rs->lastError().number, DbError::BadArgument);
        QCOMPARE(rs->value("rgcode").toInt(), 3);
        // 0 and a bookmark never handed out are refused as well.
        QVERIFY(!rs->setBookmark(0));
        QVERIFY(!rs->setBookmark(999));

        // Empty strings clear filter and sort, making the hidden code 1 reachable again.
        QVERIFY(rs->setFilter(""));
        QVERIFY(rs->setSort(""));
        QVERIFY(rs->setBookmark(standard));
        QCOMPARE(rs->value("rgname").toString(), QString("Standard"));
    }

    // startPosition 0 leaves the cursor on the first row. skip 1 starts the search one row past
    // the current one in the search direction, while skip 0 lets the current row match. Text
    // compares ignore case, like accepts * or %, and Null matches only Null, not the empty remark.
    void find_data()
    {
        QTest::addColumn<QString>("criterion");
        QTest::addColumn<int>("startPosition");  // 0 = from the first row
        QTest::addColumn<int>("skip");
        QTest::addColumn<bool>("backward");
        QTest::addColumn<int>("expectedCode");  // 0 = not found
        QTest::newRow("text equal, other case") << "rgname = 'SUITE'" << 0 << 0 << false << 3;
        QTest::newRow("text equal, blanks") << "rgname='deluxe'" << 0 << 0 << false << 2;
        QTest::newRow("like with *") << "rgname like 'del*'" << 0 << 0 << false << 2;
        QTest::newRow("like with %") << "rgname LIKE 'Deluxe T%'" << 0 << 0 << false << 5;
        // From position 2 (deluxe) with skip 1, positions 3 and 4 fail the pattern and code 5 is
        // found.
        QTest::newRow("like next after current") << "rgname like 'del*'" << 2 << 1 << false << 5;
        QTest::newRow("like, none left") << "rgname like 'del*'" << 5 << 1 << false << 0;
        QTest::newRow("number equal") << "rgcode=4" << 0 << 0 << false << 4;
        QTest::newRow("number greater") << "rate > 2500" << 0 << 0 << false << 3;
        QTest::newRow("number with blanks and decimals") << "rate <= 999.5" << 0 << 0 << false << 4;
        QTest::newRow("quote inside text") << "remark = 'O''Brien wing'" << 0 << 0 << false << 3;
        // Code 1 is Standard, so the first row fails the case-ignored <> and code 2 is the first
        // match.
        QTest::newRow("not equal") << "rgname <> 'standard'" << 0 << 0 << false << 2;
        QTest::newRow("not found") << "rgname = 'Penthouse'" << 0 << 0 << false << 0;
        QTest::newRow("backward") << "rgname like 'del*'" << 5 << 0 << true << 5;
        // From position 5 backward with skip 1, positions 4 and 3 fail and code 2 is found.
        QTest::newRow("backward skipping current") << "rgname like 'del*'" << 5 << 1 << true << 2;
        QTest::newRow("backward not found") << "rgcode > 10" << 5 << 0 << true << 0;
        QTest::newRow("null remark") << "remark = null" << 0 << 0 << false << 4;
        QTest::newRow("empty remark is not null") << "remark = ''" << 0 << 0 << false << 2;
    }
    // A miss is not an error: lastError stays clear, and the cursor ends on eof when searching
    // forward or on bof when searching backward.
    void find()
    {
        QFETCH(QString, criterion);
        QFETCH(int, startPosition);
        QFETCH(int, skip);
        QFETCH(bool, backward);
        QFETCH(int, expectedCode);
        auto rs = openGroups();
        QVERIFY(rs);
        if (startPosition > 0)
            QVERIFY(rs->setAbsolutePosition(startPosition));
        const bool found = rs->find(criterion, skip, backward ? RecordSet::Backward : RecordSet::Forward);
        QVERIFY2(!rs->lastError().isError(), qPrintable(rs->lastError().description));
        QCOMPARE(found, expectedCode != 0);
        if (expectedCode) {
            QCOMPARE(rs->value("rgcode").toInt(), expectedCode);
        } else if (backward) {
            QVERIFY(rs->bof());
        } else {
            QVERIFY(rs->eof());
        }
    }

    // A start bookmark overrides the cursor. Standing on code 1, the search starts at code 4 (rate
    // 900, no match) and finds code 5, not code 2, although both have rate 2500.
    void findFromBookmarkAndBadCriteria()
    {
        auto rs = openGroups();
        QVERIFY(rs);
        QVERIFY(rs->setAbsolutePosition(4));
        const auto economy = rs->bookmark();
        QVERIFY(rs->moveFirst());
        QVERIFY(rs->find("rate = 2500", 0, RecordSet::Forward, economy));
        QCOMPARE(rs->value("rgcode").toInt(), 5);

        // Covers empty text, a field without operator, an unknown field, an unclosed quote, an
        // unknown operator and a missing field. Each is refused with BadArgument and the cursor
        // stays on code 2.
        for (const QString bad : {"", "rgname", "nosuchfield = 1", "rgname = 'open", "rgname ~ 1", "= 5"}) {
            QVERIFY(rs->setAbsolutePosition(2));
            QVERIFY2(!rs->find(bad), qPrintable(bad));
            QCOMPARE(rs->lastError().number, DbError::BadArgument);
            QCOMPARE(rs->value("rgcode").toInt(), 2);  // did not move
        }
    }

    // Names compare ignoring case. For rate asc, rgcode desc the rates 900, 1500, 2500, 2500, 4000
    // give 4, 1, then 5 before 2 by code, then 3. Null sorts before the empty string, which sorts
    // before any text.
    void sort_data()
    {
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("query order") << "" << QList<int>{1, 2, 3, 4, 5};
        QTest::newRow("name, case ignored") << "rgname" << QList<int>{2, 5, 4, 1, 3};
        QTest::newRow("name descending") << "RGNAME DESC" << QList<int>{3, 1, 4, 5, 2};
        QTest::newRow("rate then code descending") << "rate asc, rgcode desc" << QList<int>{4, 1, 5, 2, 3};
        QTest::newRow("nulls first") << "remark" << QList<int>{4, 2, 1, 3, 5};
    }
    // A new sort replaces the previous one, an empty sort goes back to query order, and after a
    // sort the cursor is on the new first row. A sort on an unknown field is refused and keeps the
    // order.
    void sort()
    {
        QFETCH(QString, sort);
        QFETCH(QList<int>, expected);
        auto rs = openGroups();
        QVERIFY(rs);
        QVERIFY(rs->setSort("rgname"));  // a previous sort is replaced
        QVERIFY2(rs->setSort(sort), qPrintable(rs->lastError().description));
        QCOMPARE(codes(*rs), expected);
        QCOMPARE(rs->value("rgcode").toInt(), expected.first());
        QVERIFY(!rs->setSort("nosuch"));
        QCOMPARE(codes(*rs), expected);
    }

    // Filter text is trimmed. A quoted number compared with a number field acts as a number, so
    // '4' keeps 4 and 5. like without wildcards matches the whole value ignoring case.
    void filter_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("all") << "" << QList<int>{1, 2, 3, 4, 5};
        QTest::newRow("greater, as the preview builds it") << "rate > 1500" << QList<int>{2, 3, 5};
        QTest::newRow("two conditions, leading blank") << " rgcode<>1 and rgcode<>3" << QList<int>{2, 4, 5};
        QTest::newRow("or") << "rgcode = 1 or rgname like 'suite'" << QList<int>{1, 3};
        QTest::newRow("parentheses") << "(rgcode = 1 or rgcode = 2) and rate > 2000" << QList<int>{2};
        QTest::newRow("text ignoring case") << "rgname = 'DELUXE'" << QList<int>{2};
        QTest::newRow("text as number") << "rgcode >= '4'" << QList<int>{4, 5};
        QTest::newRow("no match") << "rate > 100000" << QList<int>{};
        QTest::newRow("is null") << "remark is null" << QList<int>{4};
        QTest::newRow("field name other case") << "RATE=2500" << QList<int>{2, 5};
    }
    // recordCount counts only rows passing the filter, and an empty result has no current row.
    void filter()
    {
        QFETCH(QString, filter);
        QFETCH(QList<int>, expected);
        auto rs = openGroups();
        QVERIFY(rs);
        QVERIFY2(rs->setFilter(filter), qPrintable(rs->lastError().description));
        QCOMPARE(codes(*rs), expected);
        QCOMPARE(rs->recordCount(), expected.size());
        if (expected.isEmpty()) {
            QVERIFY(rs->bof() && rs->eof());
            QVERIFY(!rs->moveFirst());
        } else {
            QCOMPARE(rs->value("rgcode").toInt(), expected.first());
        }
        // A bad filter text is refused and the filter stays.
        QVERIFY(!rs->setFilter("rate "));
        // filter() returns the trimmed text of the last accepted filter, which is why the
        // expectation trims the data row.
        QCOMPARE(rs->filter(), filter.trimmed());
        QCOMPARE(codes(*rs), expected);
    }

    // The # date literal is read month first: #02/01/2024# keeps only B (1 February). A quoted ISO
    // date works on the same column as well.
    void filterOnDates()
    {
        QVERIFY(m_conn.exec("delete from account") >= 0);
        // Two rows in one insert, so exec reports 2.
        QCOMPARE(m_conn.exec("insert into account (acname, created) values (?, ?), (?, ?)",
                             {"A", QDate(2024, 1, 31), "B", QDate(2024, 2, 1)}), 2);
        auto rs = m_conn.query("select * from account order by acode");
        QVERIFY(rs);
        QVERIFY(rs->setFilter("created >= #02/01/2024#"));
        QCOMPARE(rs->recordCount(), 1);
        QCOMPARE(rs->value("acname").toString(), QString("B"));
        QVERIFY(rs->setFilter("created < '2024-02-01'"));
        QCOMPARE(rs->value("acname").toString(), QString("A"));
    }

    // Walks one set through add, edit, key change, cancel and delete, checking the file after each
    // step.
    void addEditUpdateDeleteByKey()
    {
        auto rs = openGroups();
        QVERIFY(rs);
        QCOMPARE(rs->editMode(), RecordSet::EditNone);

        // Add.
        QVERIFY(rs->moveLast());
        // addNew counts the new row at once (5 + 1 = 6) and starts it with Null values.
        QVERIFY(rs->addNew());
        QCOMPARE(rs->editMode(), RecordSet::EditAdd);
        QCOMPARE(rs->recordCount(), 6);
        QVERIFY(rs->value("rgname").isNull());
        // Text is converted to the field's type: "6" and "7500.50" are stored as 6 and 7500.5, and
        // after update the code reads back as a qlonglong.
        QVERIFY(rs->setValue("rgcode", "6"));
        QVERIFY(rs->setValue("RGNAME", "Penthouse"));
        QVERIFY(rs->setValue("rate", "7500.50"));
        QVERIFY(rs->update());
        QCOMPARE(rs->editMode(), RecordSet::EditNone);
        QCOMPARE(countRows(m_file, "select count(*) from rgroup where rgcode = 6 and rgname = 'Penthouse' and rate = 7500.5"), 1);
        QCOMPARE(rs->value("rgcode"), QVariant(qlonglong(6)));

        // Edit: assigning a field its own value makes a pending change.
        QVERIFY(rs->moveFirst());
        QVERIFY(rs->find("rgname = 'suite'"));
        // Even an unchanged value starts an edit, and nothing reaches the file before update.
        QVERIFY(rs->setValue(1, rs->value(1)));
        QCOMPARE(rs->editMode(), RecordSet::EditInProgress);
        QVERIFY(rs->setValue("remark", "renovated"));
        QCOMPARE(rs->value("remark").toString(), QString("renovated"));
        QCOMPARE(countRows(m_file, "select count(*) from rgroup where remark = 'renovated'"), 0);
        QVERIFY(rs->update());
        QCOMPARE(countRows(m_file, "select count(*) from rgroup where rgcode = 3 and remark = 'renovated'"), 1);
        // Only that row changed.
        QCOMPARE(countRows(m_file, "select count(*) from rgroup where remark = 'renovated'"), 1);

        // Changing the key writes by the old key.
        QVERIFY(rs->setValue("rgcode", 30));
        QVERIFY(rs->update());
        QCOMPARE(countRows(m_file, "select count(*) from rgroup where rgcode = 30 and rgname = 'Suite'"), 1);
        QCOMPARE(countRows(m_file, "select count(*) from rgroup where rgcode = 3"), 0);

        // Cancel of an edit restores the stored values and writes nothing.
        QVERIFY(rs->setValue("rgname", "Changed"));
        QVERIFY(rs->cancelUpdate());
        QCOMPARE(rs->value("rgname").toString(), QString("Suite"));
        QCOMPARE(countRows(m_file, "select count(*) from rgroup where rgname = 'Changed'"), 0);

        // Delete writes at once; the next move finds the following row.
        QVERIFY(rs->moveFirst());
        QVERIFY(rs->moveNext());  // code 2
        // Rows keep their places when a key changes, so after code 2 is deleted the next move
        // reaches 30, which still stands where code 3 was.
        QVERIFY(rs->deleteCurrent());
        QCOMPARE(countRows(m_file, "select count(*) from rgroup where rgcode = 2"), 0);
        QVERIFY(!rs->value("rgcode").isValid());
        // One row fewer: six after the add, five after the delete.
        QCOMPARE(rs->recordCount(), 5);
        QVERIFY(rs->moveNext());
        QCOMPARE(rs->value("rgcode").toInt(), 30);

        // A second reader sees every change.
        auto other = Connection(m_file);
        // A separate Connection on the same file; its sorted list 1, 4, 5, 6, 30 holds every saved
        // change.
        QVERIFY(other.open());
        auto check = other.query("select rgcode from rgroup order by rgcode");
        QVERIFY(check);
        QCOMPARE(codes(*check), (QList<int>{1, 4, 5, 6, 30}));
    }

    // Two rows, codes 4 and 5. Both are deleted, leaving 5 - 2 = 3 rows in the table.
    void deleteLastAndOnlyRows()
    {
        auto rs = m_conn.query("select * from rgroup where rgcode in (4, 5) order by rgcode");
        QVERIFY(rs);
        QVERIFY(rs->moveLast());
        // Deleting the current row leaves no current row; moveNext from there steps past the end.
        QVERIFY(rs->deleteCurrent());
        // After deleting the last row the next move is past the end; the
        // window then goes to the new last row.
        QVERIFY(rs->moveNext());
        QVERIFY(rs->eof());
        QVERIFY(rs->moveLast());
        QCOMPARE(rs->value("rgcode").toInt(), 4);
        QVERIFY(rs->deleteCurrent());
        QVERIFY(rs->moveNext());
        // With no rows left the set reports bof and eof together, like a set opened empty.
        QVERIFY(rs->bof() && rs->eof());
        QVERIFY(!rs->moveLast());  // nothing left
        QVERIFY(!rs->deleteCurrent());
        QCOMPARE(rs->lastError().number, DbError::NoCurrentRow);
        QCOMPARE(countRows(m_file, "select count(*) from rgroup"), 3);
    }

    // Cancelling an add drops the new row and puts the cursor back where addNew was called, here
    // code 2, with nothing written.
    void cancelAddReturnsToPreviousRow()
    {
        auto rs = openGroups();
        QVERIFY(rs);
        QVERIFY(rs->setAbsolutePosition(2));
        QVERIFY(rs->addNew());
        QVERIFY(rs->setValue("rgname", "Never saved"));
        QVERIFY(rs->cancelUpdate());
        QCOMPARE(rs->editMode(), RecordSet::EditNone);
        QCOMPARE(rs->value("rgcode").toInt(), 2);
        QCOMPARE(rs->recordCount(), 5);
        QCOMPARE(codes(*rs), (QList<int>{1, 2, 3, 4, 5}));
        QCOMPARE(countRows(m_file, "select count(*) from rgroup"), 5);

        // On an empty set: back to no current row.
        auto empty = m_conn.query("select * from rgroup where rgcode < 0");
        QVERIFY(empty);
        // On an empty set addNew makes a one-row set, and cancelling goes back to zero rows.
        QVERIFY(empty->addNew());
        QCOMPARE(empty->recordCount(), 1);
        QVERIFY(empty->cancelUpdate());
        QVERIFY(empty->bof() && empty->eof());
        QCOMPARE(empty->recordCount(), 0);
    }

    void failedUpdateKeepsPendingChange()
    {
        auto rs = openGroups();
        QVERIFY(rs);
        QVERIFY(rs->addNew());
        // Code 1 already exists, so the insert fails in the database; the failure comes back as
        // kind Other with a description.
        QVERIFY(rs->setValue("rgcode", 1));  // duplicate key
        QVERIFY(rs->setValue("rgname", "Duplicate"));
        QVERIFY(!rs->update());
        QCOMPARE(rs->lastError().kind, DbError::Other);
        QVERIFY(!rs->lastError().description.isEmpty());
        // A failed update keeps the add pending with its values, so correcting the key and calling
        // update again saves it.
        QCOMPARE(rs->editMode(), RecordSet::EditAdd);
        QCOMPARE(rs->value("rgname").toString(), QString("Duplicate"));
        // Corrected and saved again.
        QVERIFY(rs->setValue("rgcode", 7));
        QVERIFY(rs->update());
        QCOMPARE(countRows(m_file, "select count(*) from rgroup where rgcode = 7"), 1);
    }

    // Another Connection deletes code 1 under the open set. Writing by key then finds no row, so
    // update fails and leaves the edit pending, and delete fails too.
    void rowChangedByAnotherUser()
    {
        auto rs = openGroups();
        QVERIFY(rs);
        QCOMPARE(countRows(m_file, "select count(*) from rgroup"), 5);
        Connection other(m_file);
        QVERIFY(other.open());
        QCOMPARE(other.exec("delete from rgroup where rgcode = 1"), 1);
        QVERIFY(rs->setValue("remark", "late change"));
        QVERIFY(!rs->update());
        QCOMPARE(rs->editMode(), RecordSet::EditInProgress);
        QVERIFY(rs->cancelUpdate());
        QVERIFY(!rs->deleteCurrent());
        QVERIFY(rs->lastError().isError());
    }

    // acode is an autoincrement key: with 10 present the new row gets 11. The update reads it back
    // along with the column default for opening.
    void autoNumberIsReadBack()
    {
        QVERIFY(m_conn.exec("delete from account") >= 0);
        QCOMPARE(m_conn.exec("insert into account (acode, acname) values (10, 'Room Tariff')"), 1);
        auto rs = m_conn.query("select * from account order by acode");
        QVERIFY(rs);
        QVERIFY(rs->field(rs->fieldIndex("acode")).autoNumber);
        QVERIFY(rs->addNew());
        QVERIFY(rs->setValue("acname", "Laundry"));
        QVERIFY(rs->setValue("created", QDate(2024, 5, 1)));
        // A time given as text is stored with seconds, as the later check on '14:30:00' shows.
        QVERIFY(rs->setValue("chktime", "14:30"));
        QVERIFY(rs->update());
        QCOMPARE(rs->value("acode").toInt(), 11);
        // The column's default came back too.
        QCOMPARE(rs->value("opening").toDouble(), 0.0);
        QCOMPARE(rs->value("created"), QVariant(QDate(2024, 5, 1)));
        QCOMPARE(countRows(m_file, "select count(*) from account where acode = 11 and created = '2024-05-01'"
                                   " and chktime = '14:30:00'"), 1);
        // The new row can be changed at once by its new key.
        QVERIFY(rs->setValue("acname", "Laundry Services"));
        // Because the new key was read back, this second update finds row 11.
        QVERIFY(rs->update());
        QCOMPARE(countRows(m_file, "select count(*) from account where acname = 'Laundry Services' and acode = 11"), 1);
    }

    // A value that cannot become the field's type fails with TypeMismatch and starts no edit. A
    // text longer than the defined size is refused, an empty string becomes Null, and an unknown
    // field name gives ItemNotFound.
    void valuesAreCheckedAgainstTheirFields()
    {
        auto rs = openGroups();
        QVERIFY(rs);
        QVERIFY(!rs->setValue("rate", "12abc"));
        QCOMPARE(rs->lastError().number, DbError::TypeMismatch);
        QCOMPARE(rs->editMode(), RecordSet::EditNone);
        QVERIFY(!rs->setValue("rgname", QString(26, 'x')));  // varchar(25)
        QVERIFY(rs->setValue("rgname", QString(25, 'x')));
        QVERIFY(rs->setValue("rate", ""));  // an emptied box: Null
        QVERIFY(rs->value("rate").isNull());
        QVERIFY(!rs->setValue("nosuchfield", 1));
        QCOMPARE(rs->lastError().number, DbError::ItemNotFound);
        // The edit started by the accepted values is saved on row 1 with a Null rate.
        QVERIFY(rs->update());
        QCOMPARE(countRows(m_file, "select count(*) from rgroup where rgcode = 1 and rate is null"), 1);
    }

    // Without a key, a row is found by all its stored values. The first find lands on a unique
    // row, which is saved. The two identical rows would both match, so update and delete are
    // refused and nothing is written.
    void tableWithoutKeyIsWrittenByAllValues()
    {
        QVERIFY(m_conn.exec("delete from loguser") >= 0);
        QCOMPARE(m_conn.exec("insert into loguser values ('VELMAR', 'KWENDO', ' SU'), ('CLERK', 'x', ' 01'),"
                             " ('CLERK', 'x', ' 01')"), 3);
        auto rs = m_conn.query("select * from loguser");
        QVERIFY(rs);
        QVERIFY(rs->find("uid = 'velmar'"));
        QVERIFY(rs->setValue("pwd", "NEW"));
        QVERIFY(rs->update());
        QCOMPARE(countRows(m_file, "select count(*) from loguser where uid = 'VELMAR' and pwd = 'NEW'"), 1);
        // Two identical rows cannot be told apart: the change is refused and
        // nothing is written.
        QVERIFY(rs->moveFirst());
        QVERIFY(rs->find("uid = 'clerk'"));
        QVERIFY(rs->setValue("pwd", "y"));
        QVERIFY(!rs->update());
        QCOMPARE(countRows(m_file, "select count(*) from loguser where pwd = 'y'"), 0);
        QVERIFY(rs->cancelUpdate());
        QVERIFY(!rs->deleteCurrent());
        QCOMPARE(countRows(m_file, "select count(*) from loguser"), 3);
    }

    // Update matches both key columns: changing the April row's rate leaves the January row of the
    // same room at 1000.
    void compositeKey()
    {
        QVERIFY(m_conn.exec("delete from tariff") >= 0);
        QCOMPARE(m_conn.exec("insert into tariff values (101, ?, 1000), (101, ?, 1200)",
                             {QDate(2024, 1, 1), QDate(2024, 4, 1)}), 2);
        auto rs = m_conn.query("select * from tariff order by fromdate");
        QVERIFY(rs);
        QVERIFY(rs->moveLast());
        QVERIFY(rs->setValue("rate", 1300));
        QVERIFY(rs->update());
        // countRows returns the single value its query selects, here the rate rather than a count.
        QCOMPARE(countRows(m_file, "select rate from tariff where fromdate = '2024-04-01'"), 1300);
        QCOMPARE(countRows(m_file, "select rate from tariff where fromdate = '2024-01-01'"), 1000);
    }

    // Two tables in one query give no base table. A value can still be set in the set, but update
    // fails with NotAllowed. The cross join is empty whenever account is, hence the early return.
    void queryOverSeveralTablesIsReadOnly()
    {
        auto rs = m_conn.query("select r.rgcode, a.acname from rgroup r, account a");
        QVERIFY(rs);
        QCOMPARE(rs->baseTable(), QString());
        if (rs->recordCount() == 0)
            return;
        QVERIFY(rs->setValue(1, "x"));
        QVERIFY(!rs->update());
        QCOMPARE(rs->lastError().number, DbError::NotAllowed);
        QVERIFY(rs->cancelUpdate());
    }

    // requery runs the query again and reapplies the sort and filter. Another Connection adds code
    // 8 at 3000 and drops code 5's rate to 100. The rows with rate >= 2500 in name-descending
    // order are then Suite, Executive, deluxe, so 3, 8, 2, with the cursor on the first.
    void requeryKeepsSortAndFilter()
    {
        auto rs = openGroups();
        QVERIFY(rs);
        QVERIFY(rs->setSort("rgname desc"));
        QVERIFY(rs->setFilter("rate >= 2500"));
        QCOMPARE(codes(*rs), (QList<int>{3, 5, 2}));
        Connection other(m_file);
        QVERIFY(other.open());
        QCOMPARE(other.exec("insert into rgroup values (8, 'Executive', null, 3000)"), 1);
        QCOMPARE(other.exec("update rgroup set rate = 100 where rgcode = 5"), 1);
        QVERIFY(rs->requery());
        QCOMPARE(codes(*rs), (QList<int>{3, 8, 2}));
        QCOMPARE(rs->value("rgcode").toInt(), 3);
        QCOMPARE(rs->sort(), QString("rgname desc"));
        QCOMPARE(rs->filter(), QString("rate >= 2500"));
        // Parameters are bound again.
        auto byRate = m_conn.query("select * from rgroup where rate > ? order by rgcode", {2000});
        QVERIFY(byRate);
        QCOMPARE(codes(*byRate), (QList<int>{2, 3, 8}));  // 5 now has rate 100
        QCOMPARE(other.exec("delete from rgroup where rgcode = 8"), 1);
        QVERIFY(byRate->requery());
        QCOMPARE(codes(*byRate), (QList<int>{2, 3}));
        // Not while a change is pending.
        QVERIFY(byRate->setValue("remark", "x"));
        // A pending edit blocks requery, and the edited value stays in the set.
        QVERIFY(!byRate->requery());
        QCOMPARE(byRate->value("remark").toString(), QString("x"));
    }

    // Moving off a row with a pending edit saves it first; the edit mode is back to none and the
    // file holds the change.
    void moveWritesPendingChange()
    {
        auto rs = openGroups();
        QVERIFY(rs);
        QVERIFY(rs->setValue("remark", "moved on"));
        QVERIFY(rs->moveNext());
        QCOMPARE(rs->editMode(), RecordSet::EditNone);
        QCOMPARE(countRows(m_file, "select count(*) from rgroup where rgcode = 1 and remark = 'moved on'"), 1);
    }

    // The lambda records absolutePosition at each moveComplete. The eight calls give eight
    // signals: last 5, previous 4, first 1, find 3, addNew 6 (the new row after the five), cancel
    // back to 3, delete PosUnknown with no current row, requery 1.
    void moveCompleteSignal()
    {
        auto rs = openGroups();
        QVERIFY(rs);
        QSignalSpy spy(rs.get(), &RecordSet::moveComplete);
        QList<int> positions;
        connect(rs.get(), &RecordSet::moveComplete, this, [&] { positions << rs->absolutePosition(); });
        QVERIFY(rs->moveLast());
        QVERIFY(rs->movePrevious());
        QVERIFY(rs->moveFirst());
        QVERIFY(rs->find("rgcode = 3"));
        QVERIFY(rs->addNew());
        QVERIFY(rs->cancelUpdate());
        QVERIFY(rs->deleteCurrent());
        QVERIFY(rs->requery());
        QCOMPARE(spy.count(), 8);
        QCOMPARE(positions, (QList<int>{5, 4, 1, 3, 6, 3, RecordSet::PosUnknown, 1}));
        // An edit and its save are not moves.
        spy.clear();
        QVERIFY(rs->setValue("remark", "x"));
        QVERIFY(rs->update());
        QCOMPARE(spy.count(), 0);
    }

    // Each listener call records the reason and sets *cancel from refuse. A refused update fails
    // with Cancelled, keeps the edit and writes nothing, and a refused delete keeps the row. Since
    // the listener checks the remark, ChangeAddNew is expected at update time, when the remark is
    // already set, not at addNew.
    void willChangeRecordCanCancel()
    {
        auto rs = openGroups();
        QVERIFY(rs);
        QList<RecordSet::ChangeReason> reasons;
        bool refuse = true;
        connect(rs.get(), &RecordSet::willChangeRecord, this,
                [&](RecordSet::ChangeReason reason, bool *cancel) {
                    reasons << reason;
                    // The listener sees the pending values before they are written.
                    if (reason != RecordSet::ChangeDelete)
                        QCOMPARE(rs->value("remark").toString(), QString("checked"));
                    *cancel = refuse;
                });
        QVERIFY(rs->setValue("remark", "checked"));
        QVERIFY(!rs->update());
        QCOMPARE(rs->lastError().number, DbError::Cancelled);
        QCOMPARE(rs->editMode(), RecordSet::EditInProgress);
        QCOMPARE(countRows(m_file, "select count(*) from rgroup where remark = 'checked'"), 0);
        QVERIFY(rs->cancelUpdate());
        QVERIFY(!rs->deleteCurrent());
        QCOMPARE(countRows(m_file, "select count(*) from rgroup where rgcode = 1"), 1);
        QCOMPARE(rs->value("rgcode").toInt(), 1);

        refuse = false;
        QVERIFY(rs->setValue("remark", "checked"));
        QVERIFY(rs->update());
        QCOMPARE(countRows(m_file, "select count(*) from rgroup where remark = 'checked'"), 1);
        QVERIFY(rs->addNew());
        QVERIFY(rs->setValue("rgcode", 9));
        QVERIFY(rs->setValue("remark", "checked"));
        QVERIFY(rs->update());
        QVERIFY(rs->deleteCurrent());
        // Expected order: refused update, refused delete, then the accepted update, the insert of
        // code 9 and its delete.
        QCOMPARE(reasons, (QList<RecordSet::ChangeReason>{RecordSet::ChangeUpdate, RecordSet::ChangeDelete,
                                                          RecordSet::ChangeUpdate, RecordSet::ChangeAddNew,
                                                          RecordSet::ChangeDelete}));
    }

    // Sizes follow the declared column types: varchar(25) gives 25, varchar(50) gives 50, and a
    // double 8. The set keeps rgroup as its base table although the label and window-count fields
    // come from no column.
    void definedSize()
    {
        auto rs = m_conn.query("select rgcode, rgname, remark, rate, rgname as label, count(*) over () as n"
                               " from rgroup");
        QVERIFY(rs);
        QCOMPARE(rs->baseTable(), QString("rgroup"));
        const auto &name = rs->field(rs->fieldIndex("rgname"));
        QCOMPARE(name.definedSize, 25);
        QCOMPARE(name.type, FieldType::Text);
        QCOMPARE(rs->field(2).definedSize, 50);
        QCOMPARE(rs->field(3).definedSize, 8);
        QCOMPARE(rs->field(3).type, FieldType::Double);
        QVERIFY(isNumericType(rs->field(0).type));
        QVERIFY(rs->field(0).key);
        // A computed field is not a column: not written, a fixed size.
        QVERIFY(rs->field(4).baseColumn.isEmpty());

        auto acc = m_conn.query("select * from account");
        QVERIFY(acc);
        QCOMPARE(acc->field(acc->fieldIndex("created")).type, FieldType::Date);
        // A date column reports size 8, and a char(50) column below reports 50.
        QCOMPARE(acc->field(acc->fieldIndex("created")).definedSize, 8);
        QCOMPARE(acc->field(acc->fieldIndex("chktime")).type, FieldType::Time);
        auto lu = m_conn.query("select * from loguser");
        QVERIFY(lu);
        QCOMPARE(lu->field(0).definedSize, 50);
    }

    // Builds a set from field names and rows with no query; Amount is typed Double from its
    // values. In amount desc order the rows are B1 (100), B3 (50.5), B2 (Null), so one step from
    // B1 reaches B3.
    void handMadeRowsAndCopies()
    {
        RecordSet rs({"Bill", "Amount"}, {{"B1", 100.0}, {"B2", QVariant()}, {"B3", 50.5}});
        QVERIFY(rs.isOpen());
        QCOMPARE(rs.recordCount(), 3);
        QCOMPARE(rs.field(1).type, FieldType::Double);
        QVERIFY(rs.setSort("amount desc"));
        QCOMPARE(rs.value("bill").toString(), QString("B1"));
        QVERIFY(rs.moveNext());
        const auto b3 = rs.bookmark();

        // clone copies the cursor (same bookmark) and the sort. The copy's B3 becomes 1.0, so
        // amount > 10 keeps only B1, while the original still has three rows and 50.5.
        auto copy = rs.clone();
        QCOMPARE(copy->bookmark(), b3);
        QCOMPARE(copy->sort(), QString("amount desc"));
        // Changes to the copy stay in the copy.
        QVERIFY(copy->setValue("amount", 1.0));
        QVERIFY(copy->update());
        QVERIFY(copy->setFilter("amount > 10"));
        QCOMPARE(copy->recordCount(), 1);
        QCOMPARE(rs.recordCount(), 3);
        QCOMPARE(rs.value("amount").toDouble(), 50.5);
        QVERIFY(rs.addNew());
        QVERIFY(rs.setValue("Bill", "B4"));
        QVERIFY(rs.update());
        QCOMPARE(rs.recordCount(), 4);
        QCOMPARE(copy->recordCount(), 1);
        // A hand-made set has no query to run again, so requery succeeds and keeps its four rows.
        QVERIFY(rs.requery());  // no query: the rows stay
        QCOMPARE(rs.recordCount(), 4);

        // A copy of a database result set keeps its own rows.
        auto groups = openGroups();
        QVERIFY(groups);
        // The clone keeps all five rows after the original is filtered to one.
        auto snapshot = groups->clone();
        QVERIFY(groups->setFilter("rgcode = 1"));
        QCOMPARE(snapshot->recordCount(), 5);
    }

    // The set is still writable after the Connection object it came from is destroyed at the end
    // of the block.
    void resultSetOutlivesItsConnectionHandle()
    {
        std::unique_ptr<RecordSet> rs;
        {
            Connection c(m_file);
            QVERIFY(c.open());
            rs = c.query("select * from rgroup order by rgcode");
        }
        QVERIFY(rs);
        QVERIFY(rs->setValue("remark", "still writable"));
        QVERIFY(rs->update());
        QCOMPARE(countRows(m_file, "select count(*) from rgroup where remark = 'still writable'"), 1);
    }
};

// QTEST_MAIN supplies main, which runs the test slots with init before each; the moc include
// supplies the Q_OBJECT code for this class, which is declared in a .cpp file.
QTEST_MAIN(TestRecordSet)
#include "tst_recordset.moc"
