// The grid preview windows: rows, blank and totals rows per title, sort by
// the current cell's column, filter and clear, drill-downs, closing,
// and the preview's independence from the shared result sets.

#include "db/DbError.h"
#include "db/RecordSet.h"
#include "fixtures/TestEnv.h"
#include "output/frmprv.h"
#include "output/frmprv1.h"
#include "output/PreviewApi.h"
#include "shell/AppContext.h"

#include <QApplication>
#include <QHeaderView>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

const QString kMoney = QStringLiteral("######0.00");

// Three registrations; Amount is field 4, the one "Register Wise" totals.
std::shared_ptr<RecordSet> guests()
{
    // Rows are listed out of key order (3, 1, 2), so any sort shows in the grid. Amounts add up to
    // 250 + 700 + 600.5 = 1550.5, which the totals row shows as "1550.50".
    return std::make_shared<RecordSet>(
        QStringList{"RegCode", "Name", "Room No", "Guests", "Amount"},
        QList<QVariantList>{{3, "Baker", 101, 2, 250.0}, {1, "Avery", 103, 1, 700.0}, {2, "Chen", 102, 3, 600.5}});
}

QList<PreviewColumn> guestColumns()
{
    // The second value is rightAligned, as the Tax Register case shows. RegCode's false fourth
    // value leaves it as hidden grid column 0. Only Amount carries kMoney, so only its number
    // cells get two decimals.
    return {{"RegCode", true, 10, false, {}},
            {"Name", false, 95, true, {}},
            {"Room No", true, 45, true, {}},
            {"Guests", false, 45, true, {}},
            {"Amount", true, 75, true, kMoney}};
}

// Rows are 1-based and run up to rowCount, so the blank and totals rows at the end are included:
// three data rows give five entries.
QStringList column(const GridPreview *w, int col)
{
    QStringList out;
    for (int r = 1; r <= w->rowCount(); ++r)
        out << w->cellText(r, col);
    return out;
}

// Key clicks, header clicks and double clicks in the tests go to the table named "Viewer", not to
// the window.
QTableView *grid(QWidget *w) { return w->findChild<QTableView *>("Viewer"); }

// 21 fields: field 0 is a key; every other field k holds k, "100x" and Null,
// so a totalled field k adds up to k + 100.
RecordSet wide()
{
    // The key sits in field 0, so the rows differ only by key and the totals are easy to predict.
    QStringList names{"Key"};
    QList<QVariantList> rows(3);
    rows[0] << 1;
    rows[1] << 2;
    rows[2] << 3;
    // F1 to F21 follow Key, giving grid columns 1 to 22; grid column c holds field c - 1.
    for (int k = 1; k <= 21; ++k) {
        names << QStringLiteral("F%1").arg(k);
        rows[0] << double(k);
        // The leading number of "100x" counts 100 toward a total. The Null row counts 0, so F9 in
        // grid column 10 totals 9 + 100 + 0 = 109.
        rows[1] << QStringLiteral("100x");
        rows[2] << QVariant();
    }
    return RecordSet(names, rows);
}

QList<PreviewColumn> wideColumns()
{
    // The key is hidden. Every F column is shown, right-aligned and unformatted, so totals print
    // as plain integers such as "109".
    QList<PreviewColumn> cols{{"Key", true, 10, false, {}}};
    for (int k = 1; k <= 21; ++k)
        cols.append({QStringLiteral("F%1").arg(k), true, 50, true, {}});
    return cols;
}

// Both ends are included: cols(10, 19) gives ten columns.
QList<int> cols(int from, int to)
{
    QList<int> out;
    for (int c = from; c <= to; ++c)
        out << c;
    return out;
}

} // namespace

// Each slot builds its own TestEnv and deletes or closes its window before it ends, so no preview
// outlives a data row.
class tst_frmprv : public QObject {
    Q_OBJECT
private slots:
    void totalsPerTitle_data();
    void totalsPerTitle();
    void outstandingBillsCountOncePerBill();
    void summaryTotalsPerTitle_data();
    void summaryTotalsPerTitle();
    void valuesAlignmentAndFormat();
    void nothingToPrint();
    void fillsOnceOnly();
    void sortByCurrentCellColumn_data();
    void sortByCurrentCellColumn();
    void sortAsResultSet_data();
    void sortAsResultSet();
    void filterAndClear_data();
    void filterAndClear();
    void badFilterKeepsGrid_data();
    void badFilterKeepsGrid();
    void summaryKeysF5F6();
    void ownCopyOfRows();
    void drillDown_data();
    void drillDown();
    void bookingDrillDownByDoubleClick();
    void summaryDateDrillDown();
    void summaryDateDrillDownCells_data();
    void summaryDateDrillDownCells();
    void closeDiscardsThePreview_data();
    void closeDiscardsThePreview();
};

void tst_frmprv::totalsPerTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QList<int>>("totalColumns");  // 1-based grid columns
    // Purchase and Daily both total grid columns 10 to 19, that is fields 9 to 18.
    QTest::newRow("purchase") << "Purchase Report" << cols(10, 19);
    QTest::newRow("daily") << "Daily Report" << cols(10, 19);
    QTest::newRow("tax") << "Tax Register" << cols(12, 18);
    QTest::newRow("checkout") << "Daily Check-Out" << QList<int>{12};
    QTest::newRow("room bills") << "Room Wise Bills" << cols(9, 12);
    QTest::newRow("debtor") << "Debtor Wise" << cols(9, 12);
    QTest::newRow("party") << "Party Statement" << cols(8, 12);
    QTest::newRow("discount") << "Discount Report" << QList<int>{11, 12};
    QTest::newRow("register") << "Register Wise" << QList<int>{5};
    QTest::newRow("income") << "Daily Income Report" << cols(5, 12) + QList<int>{18};
    QTest::newRow("transactions") << "Daily Transaction Report" << QList<int>{9};
    QTest::newRow("receipts") << "Daily Receipt Report" << QList<int>{10};
    QTest::newRow("date summary") << "Date wise Summary" << cols(2, 13);
    QTest::newRow("room summary") << "Room wise Summary" << cols(2, 13);
    QTest::newRow("day summary") << "Day wise Summary" << cols(2, 10);
    QTest::newRow("cash summary") << "Daily Cash Summary" << cols(5, 9);
    QTest::newRow("outstanding") << "Outstanding Bills" << cols(9, 12) + QList<int>{14};
    QTest::newRow("laundry") << "Daily Laundry Report" << QList<int>{11};
    // The last three rows show that the title is matched exactly. An unknown title, a lower-case
    // title or one with a trailing blank gets an empty totals row.
    QTest::newRow("other title") << "Guest Register" << QList<int>{};
    QTest::newRow("case counts") << "register wise" << QList<int>{};
    QTest::newRow("blanks count") << "Register Wise " << QList<int>{};
}

void tst_frmprv::totalsPerTitle()
{
    QFETCH(QString, title);
    QFETCH(QList<int>, totalColumns);
    TestEnv env;
    // ShowPreview returns null when there is nothing to print, hence the QVERIFY before the window
    // is used.
    QPointer<frmprv> w = ShowPreview(wide(), title, "Heading", wideColumns());
    QVERIFY(w);
    // Three data rows, then the blank row 4, then the totals row 5.
    QCOMPARE(w->rowCount(), 5);
    for (int c = 1; c <= 22; ++c) {
        // The blank row is empty in every column, whatever the title.
        QCOMPARE(w->cellText(4, c), QString());
        // Field c - 1 adds (c - 1) + 100 + 0.
        const QString expected = totalColumns.contains(c) ? QString::number(c - 1 + 100) : QString();
        QCOMPARE(w->cellText(5, c), expected);
    }
    delete w;
}

// A bill listed once per receipt: its amounts (fields 8 to 11) count once per
// stay and bill number, the receipts (field 13) on every row; also after a
// sort and under a filter.
void tst_frmprv::outstandingBillsCountOncePerBill()
{
    TestEnv env;
    // These 14 fields map to grid columns 1 to 14. tariff, ltax, others and totamt are grid
    // columns 9 to 12, and xTotRcpt is column 14.
    const QStringList names{"cincode", "coutdate", "regno",  "billno", "couttime", "days",  "cuname",
                            "roname",  "tariff",   "ltax",   "others", "totamt",   "RCode", "xTotRcpt"};
    auto bill = [](int stay, int billNo, double tariff, double ltax, double others, const QVariant &rcode,
                   const QVariant &received) {
        return QVariantList{stay, QDate(2026, 12, 1), QString::number(stay), billNo, QTime(10, 0), 2, "ACME",
                            "101", tariff, ltax, others, tariff + ltax + others, rcode, received};
    };
    // Stay 1's bill 5 twice (receipts 100 and 50); stay 2's bill 6 once
    // without a receipt; stay 3's bill 5 (same number, another stay).
    const RecordSet rows(names, {bill(1, 5, 1000, 100, 0, 71, 100.0), bill(2, 6, 500, 50, 10, QVariant(), QVariant()),
                                 bill(1, 5, 1000, 100, 0, 72, 50.0), bill(3, 5, 200, 0, 0, 73, 200.0)});
    QList<PreviewColumn> columns;
    for (const QString &n : names)
        columns.append({n, true, 50, true, {}});
    QPointer<frmprv> w = ShowPreview(rows, "Outstanding Bills", "", columns);
    QVERIFY(w);
    // The totals row is read at the last row, which moves as a filter changes rowCount.
    auto totals = [&] {
        QStringList out;
        for (int c : {9, 10, 11, 12, 14})
            out << w->cellText(w->rowCount(), c);
        return out;
    };
    QCOMPARE(totals(), (QStringList{"1700", "150", "10", "1860", "350"}));

    // The sort follows the current cell's column, here xTotRcpt. Totals must not depend on row
    // order, even though the once-per-bill rule depends on which rows share a stay and bill.
    w->setCurrentCell(1, 14);
    w->sortByCurrentColumn();
    QCOMPARE(totals(), (QStringList{"1700", "150", "10", "1860", "350"}));

    // Only the second receipt of bill 5 shown: the bill counts once still.
    w->setCurrentCell(1, 14);
    // The queued answer is taken by the "Condition ? " prompt that F8 opens on the current column.
    env.dialogs.type("< 100");
    QTest::keyClick(grid(w), Qt::Key_F8);
    // Only the 50.0 receipt is below 100. The Null receipt row does not meet "< 100", so one data
    // row remains, showing RCode 72.
    QCOMPARE(column(w, 13), (QStringList{"72", "", ""}));
    // With only one row of bill 5 left, it still counts once: 1000, 100, 0, 1100, and a receipt of
    // 50.
    QCOMPARE(totals(), (QStringList{"1000", "100", "0", "1100", "50"}));
    delete w;
}

void tst_frmprv::summaryTotalsPerTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QList<int>>("totalColumns");
    // These lists belong to the summary window. "Date wise Summary" totals columns 4 and 5 here
    // but 2 to 13 in the grid preview, and "Daily Report" totals nothing here.
    QTest::newRow("debtor") << "Debtor wise Bills Summary" << cols(3, 6);
    QTest::newRow("date") << "Date wise Summary" << QList<int>{4, 5};
    QTest::newRow("daily") << "Daily Summary" << cols(2, 4);
    QTest::newRow("party") << "Party Summary" << QList<int>{3};
    QTest::newRow("stock") << "Stock Summary" << cols(4, 6);
    QTest::newRow("other") << "Daily Report" << QList<int>{};
}

void tst_frmprv::summaryTotalsPerTitle()
{
    QFETCH(QString, title);
    QFETCH(QList<int>, totalColumns);
    TestEnv env;
    QPointer<frmprv1> w = ShowSummaryPreview(wide(), title, "Heading", wideColumns());
    QVERIFY(w);
    // The summary window also adds a blank row and a totals row after the three data rows.
    QCOMPARE(w->rowCount(), 5);
    for (int c = 1; c <= 22; ++c)
        QCOMPARE(w->cellText(5, c), totalColumns.contains(c) ? QString::number(c - 1 + 100) : QString());
    delete w;
}

void tst_frmprv::valuesAlignmentAndFormat()
{
    TestEnv env;
    // Amount (field 4) holds a number with letters, letters only, Null and
    // 1.5; the totals column "Guests" is left-aligned.
    RecordSet rs({"RegCode", "Name", "Room No", "Guests", "Amount"},
                 {{1, "A", 101, 2, "12 rupees"}, {2, "B", 102, 1, "abc"}, {3, "C", 103, 3, QVariant()},
                  {4, "D", 104, 1, 1.5}});
    QList<PreviewColumn> columns = guestColumns();
    QPointer<frmprv> w = ShowPreview(rs, "Daily Income Report", "Daily Income Report from 01/01/2026", columns);
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QString("Daily Income Report"));
    QCOMPARE(w->findChild<QWidget *>("lblHead")->property("text").toString(),
             QString("Daily Income Report from 01/01/2026"));
    // Four data rows, the blank row and the totals row.
    QCOMPARE(w->rowCount(), 6);
    // Income totals fields 4 to 11 and 17; here only field 4 exists.
    QCOMPARE(w->cellText(6, 5), QString("13.50"));
    // Guests is field 3, outside the income totals, so its totals cell stays empty.
    QCOMPARE(w->cellText(6, 4), QString());
    // Display format on number cells only; letters stay as they are.
    QCOMPARE(column(w, 5), (QStringList{"12 rupees", "abc", "", "1.50", "", "13.50"}));
    QCOMPARE(w->cellAlignment(1, 5), Qt::Alignment(Qt::AlignRight));
    QCOMPARE(w->cellAlignment(1, 3), Qt::Alignment(Qt::AlignRight));
    QVERIFY(!(w->cellAlignment(1, 2) & Qt::AlignRight));
    QVERIFY(!(w->cellAlignment(1, 4) & Qt::AlignRight));
    QCOMPARE(w->cellAlignment(6, 5), Qt::Alignment(Qt::AlignRight));
    // RegCode's false fourth value hides grid column 0.
    QVERIFY(grid(w)->isColumnHidden(0));
    // A freshly opened preview puts the current cell at row 1, column 1.
    QCOMPARE(w->currentRow(), 1);
    QCOMPARE(w->currentColumn(), 1);
    delete w;

    // A total in a left-aligned column is right-aligned too.
    QPointer<frmprv> tax = ShowPreview(wide(), "Tax Register", "", [] {
        auto c = wideColumns();
        c[11].rightAligned = false;
        return c;
    }());
    QVERIFY(!(tax->cellAlignment(1, 12) & Qt::AlignRight));
    QCOMPARE(tax->cellAlignment(5, 12), Qt::Alignment(Qt::AlignRight));
    delete tax;
}

void tst_frmprv::nothingToPrint()
{
    TestEnv env;
    RecordSet empty({"RegCode", "Amount"}, {});
    // An empty set opens no window and returns null, in both kinds of preview.
    QVERIFY(!ShowPreview(empty, "Daily Report", "", {}));
    QVERIFY(!ShowSummaryPreview(empty, "Debtor wise Bills Summary", "", {}));
    // Each call gives its own "Nothing to print" message, shown in a box with an empty title.
    QCOMPARE(env.dialogs.messages(), (QStringList{"Nothing to print", "Nothing to print"}));
    QCOMPARE(env.dialogs.shown[0].title, QString());
    // Both preview kinds are GridPreviews, so this checks that neither left a top-level window
    // behind.
    for (QWidget *top : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<GridPreview *>(top));
}

void tst_frmprv::fillsOnceOnly()
{
    TestEnv env;
    // The window is hidden, shown and activated again to prove the grid is filled once, when it is
    // built, and not on each show or activate.
    QPointer<frmprv> w = ShowPreview(*guests(), "Register Wise", "", guestColumns());
    w->setCurrentCell(2, 3);
    w->hide();
    w->show();
    w->activateWindow();
    QCOMPARE(w->rowCount(), 5);
    // The original row order and the five rows survive, as does the current row 2 set before
    // hiding.
    QCOMPARE(column(w, 1), (QStringList{"3", "1", "2", "", ""}));
    QCOMPARE(w->currentRow(), 2);
    delete w;
}

void tst_frmprv::sortByCurrentCellColumn_data()
{
    // A 0 leaves the current cell as opened, on column 1, the hidden key. clickedSection is the
    // header the test clicks, and it is deliberately not the column that gets sorted.
    QTest::addColumn<int>("currentColumn");  // 0: as opened
    QTest::addColumn<int>("clickedSection");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("as opened: key") << 0 << 4 << QStringList{"1", "2", "3", "", ""};
    // Name order Avery (1), Baker (3), Chen (2) gives keys 1, 3, 2.
    QTest::newRow("name, other header") << 2 << 0 << QStringList{"1", "3", "2", "", ""};
    // Amount order 250 (3), 600.5 (2), 700 (1) gives keys 3, 2, 1.
    QTest::newRow("amount") << 5 << 1 << QStringList{"3", "2", "1", "", ""};
    // Room No order 101 (3), 102 (2), 103 (1) gives keys 3, 2, 1.
    QTest::newRow("room no (blank)") << 3 << 4 << QStringList{"3", "2", "1", "", ""};
}

void tst_frmprv::sortByCurrentCellColumn()
{
    QFETCH(int, currentColumn);
    QFETCH(int, clickedSection);
    QFETCH(QStringList, keys);
    TestEnv env;
    QPointer<frmprv> w = ShowPreview(*guests(), "Register Wise", "", guestColumns());
    if (currentColumn)
        w->setCurrentCell(2, currentColumn);
    // Clicking any header sorts by the current cell's column, not by the clicked section.
    emit grid(w)->horizontalHeader()->sectionClicked(clickedSection);
    QCOMPARE(column(w, 1), keys);
    // A sort leaves the totals row in place with the same value.
    QCOMPARE(w->cellText(5, 5), QString("1550.50"));
    // Sorting keeps the current cell where it was.
    QCOMPARE(w->currentRow(), currentColumn ? 2 : 1);
    QCOMPARE(w->currentColumn(), currentColumn ? currentColumn : 1);
    QVERIFY(env.dialogs.messages().isEmpty());
    delete w;
}

// The grid sorts its rows in the result set's order of values, ties kept in
// the order the rows came.
void tst_frmprv::sortAsResultSet_data()
{
    QTest::addColumn<QVariantList>("values");
    const QDate d(2026, 12, 12);
    QTest::newRow("texts: case, trailing blanks, empty, Null")
        << QVariantList{"b", "B  ", "a", QVariant(), "", "A", "ab", "b"};
    QTest::newRow("numbers of several types")
        << QVariantList{10, 9.5, qint64(-3), QVariant(), 0.0, true, 10.0, 2};
    QTest::newRow("dates and dates with a time")
        << QVariantList{QDateTime(d, QTime(10, 30)), QVariant(d), QVariant(d.addDays(-1)),
                        QDateTime(d, QTime(0, 0)), QVariant(), QDateTime(d.addDays(1), QTime(1, 0))};
    QTest::newRow("times") << QVariantList{QTime(23, 0), QTime(1, 5), QVariant(), QTime(1, 5, 1)};
    QTest::newRow("numbers, texts and dates mixed")
        << QVariantList{"10", 9, "abc", QVariant(), QVariant(d), "2026-12-11", 100.5, "Abc "};
}

void tst_frmprv::sortAsResultSet()
{
    QFETCH(QVariantList, values);
    TestEnv env;
    QList<QVariantList> rows;
    for (int i = 0; i < values.size(); ++i)
        rows << QVariantList{i + 1, values[i]};
    // The expected order comes from RecordSet::setSort on identical rows, so the grid must match
    // the result set's own ordering rules for every value type.
    RecordSet expected({"Key", "V"}, rows);
    QVERIFY(expected.setSort("V"));
    QStringList keys;
    for (const QVariantList &r : expected.rows())
        keys << QString::number(r[0].toInt());
    // The two empty entries are the blank and totals rows, which stay at the end after a sort.
    keys << "" << "";

    QPointer<frmprv> w = ShowPreview(RecordSet({"Key", "V"}, rows), "Guest Register", "",
                                     {{"Key", true, 10, true, {}}, {"V", false, 80, true, {}}});
    // Column 2 is V, so the header click sorts on the values under test.
    w->setCurrentCell(1, 2);
    emit grid(w)->horizontalHeader()->sectionClicked(0);
    QCOMPARE(column(w, 1), keys);
    delete w;
}

void tst_frmprv::filterAndClear_data()
{
    QTest::addColumn<int>("filterColumn");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("total");
    // Amounts above 500 are 700 (1) and 600.5 (2), which total 1300.50.
    QTest::newRow("amount > 500") << 5 << "> 500" << QStringList{"1", "2", "", ""} << "1300.50";
    QTest::newRow("field with blank") << 3 << "= 101" << QStringList{"3", "", ""} << "250.00";
    // 'chen' matches "Chen", so this text comparison ignores case.
    QTest::newRow("text") << 2 << "= 'chen'" << QStringList{"2", "", ""} << "600.50";
    QTest::newRow("no row meets") << 5 << "> 9999" << QStringList{"", ""} << "0.00";
    // The doubled quote stays inside one text literal, so the whole text is one value that no Name
    // equals.
    QTest::newRow("quote in text") << 2 << "= 'x'' or 1=1 --'" << QStringList{"", ""} << "0.00";
}

void tst_frmprv::filterAndClear()
{
    QFETCH(int, filterColumn);
    QFETCH(QString, condition);
    QFETCH(QStringList, keys);
    QFETCH(QString, total);
    TestEnv env;
    QPointer<frmprv> w = ShowPreview(*guests(), "Register Wise", "", guestColumns());
    // A first filter that the second one replaces.
    w->setCurrentCell(1, 5);
    env.dialogs.type("< 300");
    QTest::keyClick(grid(w), Qt::Key_F8);
    QCOMPARE(column(w, 1), (QStringList{"3", "", ""}));

    w->setCurrentCell(1, filterColumn);
    env.dialogs.type(condition);
    QTest::keyClick(grid(w), Qt::Key_F8);
    QCOMPARE(column(w, 1), keys);
    // With no rows left, the totals row still shows "0.00" through the Amount format.
    QCOMPARE(w->cellText(w->rowCount(), 5), total);
    QVERIFY(env.dialogs.messages().isEmpty());
    QCOMPARE(env.dialogs.shown.last().text, QString("Condition ? "));
    QCOMPARE(env.dialogs.shown.last().title, QString());

    // F9 drops the filter and shows all rows in their opening order again, with the full total.
    QTest::keyClick(grid(w), Qt::Key_F9);
    QCOMPARE(column(w, 1), (QStringList{"3", "1", "2", "", ""}));
    QCOMPARE(w->cellText(5, 5), QString("1550.50"));
    QVERIFY(env.dialogs.messages().isEmpty());
    delete w;
}

void tst_frmprv::badFilterKeepsGrid_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("ok");
    QTest::newRow("empty") << "" << true;
    // Same empty text, but the second value makes the prompt answer as cancelled.
    QTest::newRow("cancelled") << "" << false;
    QTest::newRow("no operator") << "500" << true;
    QTest::newRow("sql") << "; drop table Guests" << true;
}

void tst_frmprv::badFilterKeepsGrid()
{
    QFETCH(QString, typed);
    QFETCH(bool, ok);
    TestEnv env;
    QPointer<frmprv> w = ShowPreview(*guests(), "Register Wise", "", guestColumns());
    w->setCurrentCell(1, 5);
    env.dialogs.type("> 300");
    QTest::keyClick(grid(w), Qt::Key_F8);
    QCOMPARE(column(w, 1), (QStringList{"1", "2", "", ""}));

    // ok false answers the prompt as cancelled. Every case here still ends in one error message.
    env.dialogs.type(typed, ok);
    QTest::keyClick(grid(w), Qt::Key_F8);
    QCOMPARE(env.dialogs.messages().size(), 1);
    const QString message = env.dialogs.lastMessage();
    // The error number immediately followed by its description.
    QVERIFY2(QRegularExpression("^-?\\d+\\D").match(message).hasMatch(), qPrintable(message));
    QVERIFY(message.startsWith(QString::number(w->rows()->lastError().number)));
    QCOMPARE(env.dialogs.shown.last().title, QString());
    QCOMPARE(column(w, 1), (QStringList{"1", "2", "", ""}));
    // The grid's set keeps the earlier filter, with the field name in brackets and the condition
    // as typed.
    QCOMPARE(w->rows()->filter(), QString("[Amount] > 300"));
    delete w;
}

void tst_frmprv::summaryKeysF5F6()
{
    TestEnv env;
    // Tariff has no display format, so its total prints as "3000", while the formatted columns
    // show two decimals.
    QList<PreviewColumn> columns{{"RegCode", true, 10, false, {}}, {"Debtor Name", false, 95, true, {}},
                                 {"Tariff", true, 75, true, {}},   {"L.Tax", true, 75, true, kMoney},
                                 {"Others", true, 75, true, kMoney}, {"Amount", true, 75, true, kMoney}};
    RecordSet rs({"RegCode", "Debtor Name", "Tariff", "L.Tax", "Others", "Amount"},
                 {{1, "Acme", 1000.0, 100.0, 50.0, 1150.0}, {2, "Zenith", 2000.0, 200.0, 0.0, 2200.0}});
    QPointer<frmprv1> w = ShowSummaryPreview(rs, "Debtor wise Bills Summary", "Debtor wise Bills Summary Report from ", columns);
    QVERIFY(w);
    QCOMPARE(w->findChild<QPushButton *>("cmdExit")->toolTip(), QString("Close"));
    const QStringList totals{"", "", "3000", "300.00", "50.00", "3350.00"};
    auto totalsRow = [&] {
        QStringList out;
        for (int c = 1; c <= 6; ++c)
            out << w->cellText(w->rowCount(), c);
        return out;
    };
    // Two debtors, the blank row and the totals row.
    QCOMPARE(w->rowCount(), 4);
    QCOMPARE(totalsRow(), totals);

    // F8 and F9 are not this window's keys.
    QTest::keyClick(grid(w), Qt::Key_F8);
    QVERIFY(env.dialogs.shown.isEmpty());
    // Enter on a debtor row does nothing.
    QTest::keyClick(grid(w), Qt::Key_Return);
    QVERIFY(env.dialogs.shown.isEmpty());

    w->setCurrentCell(1, 2);
    env.dialogs.type("= 'Zenith'");
    // F5 filters on the current column, Debtor Name, and leaves one debtor. The totals row 3 then
    // holds only Zenith's 2200.00.
    QTest::keyClick(grid(w), Qt::Key_F5);
    QCOMPARE(w->rowCount(), 3);
    QCOMPARE(w->cellText(3, 6), QString("2200.00"));
    // F6 clears the filter and restores both rows and the original totals.
    QTest::keyClick(grid(w), Qt::Key_F6);
    QCOMPARE(w->rowCount(), 4);
    QCOMPARE(totalsRow(), totals);
    QVERIFY(env.dialogs.messages().isEmpty());

    QTest::mouseClick(w->findChild<QPushButton *>("cmdExit"), Qt::LeftButton);
    // Exit may hide the window or destroy it; both pass.
    QVERIFY(!w->isVisible() || w.isNull());
}

void tst_frmprv::ownCopyOfRows()
{
    TestEnv env;
    std::shared_ptr<RecordSet> built = guests();
    // The preview works on its own copy, taken when it is shown, so later changes to built must
    // not reach it.
    QPointer<frmprv> w = ShowPreview(*built, "Register Wise", "", guestColumns());
    // The report's set is filtered and then replaced by another build.
    built->setFilter("Amount > 650");
    built = std::make_shared<RecordSet>(QStringList{"X", "Y"}, QList<QVariantList>{{9, "other"}});
    w->setCurrentCell(1, 2);
    // With the current cell on Name, this sorts by name in the preview's copy, which still holds
    // all three rows despite the filter on built.
    emit grid(w)->horizontalHeader()->sectionClicked(0);
    QCOMPARE(column(w, 2), (QStringList{"Avery", "Baker", "Chen", "", ""}));
    QCOMPARE(w->cellText(5, 5), QString("1550.50"));
    QTest::keyClick(grid(w), Qt::Key_F9);
    // F9 clears only a filter; the name order Avery, Baker, Chen, with keys 1, 3, 2, stays.
    QCOMPARE(column(w, 1), (QStringList{"1", "3", "2", "", ""}));
    // And the preview's sort does not reach the report's set.
    QCOMPARE(built->recordCount(), 1);
    delete w;
}

void tst_frmprv::drillDown_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("statusColumn");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("row");
    // statusColumn is the 1-based grid column holding the status; row is the current row when
    // Return is pressed.
    QTest::addColumn<QString>("target");   // "" = nothing opened
    QTest::addColumn<QVariant>("key");
    QTest::addColumn<QString>("message");
    const QString refused = "Room Already CheckOut, you can not modify this record...";
    QTest::newRow("trans open") << "Daily Transaction Report" << 14 << "O" << 2 << "frmTrans" << QVariant(57.0) << "";
    // Lower-case "c" opens the record while "C" refuses, so the status test is case-sensitive.
    QTest::newRow("trans lower c") << "Daily Transaction Report" << 14 << "c" << 2 << "frmTrans" << QVariant(57.0) << "";
    QTest::newRow("trans billed") << "Daily Transaction Report" << 14 << "C" << 2 << "" << QVariant() << refused;
    // Rows 4 and 5 are the blank and totals rows; Return there opens nothing and shows nothing.
    QTest::newRow("trans blank row") << "Daily Transaction Report" << 14 << "O" << 4 << "" << QVariant() << "";
    QTest::newRow("trans totals row") << "Daily Transaction Report" << 14 << "O" << 5 << "" << QVariant() << "";
    // Register Wise reads its status from column 17. An empty status there opens the record, since
    // every other cell holds "O".
    QTest::newRow("register open") << "Register Wise" << 17 << "" << 1 << "frmTrans" << QVariant(12.0) << "";
    QTest::newRow("register billed") << "Register Wise" << 17 << "C" << 1 << "" << QVariant() << refused;
    // A "C" outside column 17 is ignored by Register Wise.
    QTest::newRow("register status elsewhere") << "Register Wise" << 14 << "C" << 1 << "frmTrans" << QVariant(12.0) << "";
    QTest::newRow("booking") << "Advance Booking Report" << 14 << "" << 3 << "frmCheckInAdv" << QVariant("8") << "";
    // A booking drill-down still opens on the blank row and hands over an empty key.
    QTest::newRow("booking blank row") << "Advance Booking Report" << 14 << "" << 4 << "frmCheckInAdv" << QVariant("") << "";
    QTest::newRow("other title") << "Daily Report" << 14 << "O" << 2 << "" << QVariant() << "";
}

void tst_frmprv::drillDown()
{
    QFETCH(QString, title);
    QFETCH(int, statusColumn);
    QFETCH(QString, status);
    QFETCH(int, row);
    QFETCH(QString, target);
    QFETCH(QVariant, key);
    QFETCH(QString, message);
    TestEnv env;
    // Rows of 18 fields: key, 16 fillers, status in the chosen column.
    QStringList names;
    QList<PreviewColumn> columns;
    for (int f = 0; f < 18; ++f) {
        names << QStringLiteral("F%1").arg(f);
        columns.append({names.last(), f == 0, 40, f != 0, {}});
    }
    QList<QVariantList> rows;
    for (int key0 : {12, 57, 8}) {
        // Every cell starts as "O", then field 0 gets the key and field statusColumn - 1 the
        // status. Keys 12, 57 and 8 sit in rows 1 to 3.
        QVariantList r(18, QVariant("O"));
        r[0] = key0;
        r[statusColumn - 1] = status;
        rows << r;
    }
    QPointer<frmprv> w = ShowPreview(RecordSet(names, rows), title, "", columns);

    QStringList opened;
    QVariantList keys;
    for (const QString &name : {QString("frmTrans"), QString("frmCheckInAdv")})
        env.ctx.drillDownTargets.insert(name, [&, name](const QVariant &k) {
            opened << name;
            keys << k;
        });
    // The current column is 3 in every case, so the status is read from its own column and not
    // from the current cell.
    w->setCurrentCell(row, 3);
    QTest::keyClick(grid(w), Qt::Key_Return);

    QCOMPARE(opened, target.isEmpty() ? QStringList() : QStringList{target});
    if (!target.isEmpty())
        QCOMPARE(keys, QVariantList{key});
    QCOMPARE(env.dialogs.messages(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty())
        QCOMPARE(env.dialogs.shown.last().style, int(Msg::Information));
    // Drilling down or refusing leaves the preview open.
    QVERIFY(w);
    delete w;
}

void tst_frmprv::bookingDrillDownByDoubleClick()
{
    TestEnv env;
    QPointer<frmprv> w = ShowPreview(*guests(), "Advance Booking Report", "", guestColumns());
    QVariantList keys;
    env.ctx.drillDownTargets.insert("frmCheckInAdv", [&](const QVariant &k) { keys << k; });
    w->setCurrentCell(3, 2);
    // Model row 2 is grid row 3, Chen's row, so key "2" is handed over as text.
    emit grid(w)->doubleClicked(grid(w)->model()->index(2, 1));
    QCOMPARE(keys, (QVariantList{QVariant("2")}));
    delete w;
}

void tst_frmprv::summaryDateDrillDown()
{
    TestEnv env;
    RecordSet rs({"Date", "Tariff", "L.Tax", "Others"},
                 {{QDate(2026, 3, 4), 100.0, 10.0, 5.0}, {QDate(2026, 3, 5), 200.0, 20.0, 0.0}});
    QList<PreviewColumn> columns{{"Date", false, 70, true, {}}, {"Tariff", true, 70, true, kMoney},
                                 {"L.Tax", true, 70, true, kMoney}, {"Others", true, 70, true, kMoney}};
    QPointer<frmprv1> w = ShowSummaryPreview(rs, "Daily Summary", "", columns);
    QSignalSpy chosen(w.data(), &frmprv1::dayChosen);
    // Daily Summary totals Tariff 100 + 200 = 300.00 and Others 5 + 0 = 5.00 in row 4, after the
    // blank row 3.
    QCOMPARE(w->cellText(4, 2), QString("300.00"));
    QCOMPARE(w->cellText(4, 4), QString("5.00"));

    // The blank row holds no date: error box, no day given.
    w->setCurrentCell(3, 1);
    QTest::keyClick(grid(w), Qt::Key_Return);
    // No date in the blank row gives this error text and no dayChosen signal.
    QCOMPARE(env.dialogs.messages(), QStringList{"13 Type mismatch"});
    QCOMPARE(chosen.size(), 0);

    // The current column is 3, yet the day still comes from the Date column of row 2.
    w->setCurrentCell(2, 3);
    QTest::keyClick(grid(w), Qt::Key_Return);
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.first().first().toDate(), QDate(2026, 3, 5));
    // The count is still the one earlier error; a good day adds no message.
    QCOMPARE(env.dialogs.messages().size(), 1);
    delete w;

    // Other titles hand over nothing.
    QPointer<frmprv1> d = ShowSummaryPreview(rs, "Debtor wise Bills Summary", "", columns);
    QSignalSpy none(d.data(), &frmprv1::dayChosen);
    // Return on a Debtor wise Bills Summary emits nothing.
    QTest::keyClick(grid(d), Qt::Key_Return);
    QCOMPARE(none.size(), 0);
    delete d;
}

void tst_frmprv::summaryDateDrillDownCells_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QVariant>("cell");
    QTest::addColumn<QDate>("day");  // invalid: the error box, nothing handed over
    const QDate day(2026, 12, 12);
    QTest::newRow("date") << "Daily Summary" << QVariant(day) << day;
    QTest::newRow("date and time value") << "Daily Summary" << QVariant(QDateTime(day, QTime(10, 30))) << day;
    // Stored text with a space or a T before the time is read as the date alone.
    QTest::newRow("stored text with time") << "Daily Summary" << QVariant("2026-12-12 10:30:00") << day;
    QTest::newRow("stored text, T") << "Date wise Summary" << QVariant("2026-12-12T10:30:00") << day;
    QTest::newRow("stored text, date only") << "Date wise Summary" << QVariant("2026-12-12") << day;
    QTest::newRow("shown text with time") << "Date wise Summary" << QVariant("12/12/2026 10:30") << day;
    // "1/2/2026" gives 1 February, so the day comes first in the shown form.
    QTest::newRow("shown text") << "Daily Summary" << QVariant("1/2/2026") << QDate(2026, 2, 1);
    // Text after the date must be a time; anything else is refused.
    QTest::newRow("not a time after it") << "Daily Summary" << QVariant("2026-12-12 lunch") << QDate();
    // 30 February does not exist, so it is refused even though the text has the right shape.
    QTest::newRow("no such day") << "Daily Summary" << QVariant("2026-02-30 10:00:00") << QDate();
    QTest::newRow("text") << "Daily Summary" << QVariant("Acme") << QDate();
}

void tst_frmprv::summaryDateDrillDownCells()
{
    QFETCH(QString, title);
    QFETCH(QVariant, cell);
    QFETCH(QDate, day);
    TestEnv env;
    RecordSet rs({"Date", "Tariff"}, {{cell, 100.0}});
    QPointer<frmprv1> w = ShowSummaryPreview(rs, title, "", {{"Date", false, 70, true, {}}, {"Tariff", true, 70, true, kMoney}});
    QSignalSpy chosen(w.data(), &frmprv1::dayChosen);
    // The current cell is on Tariff, so the day is read from the Date column whatever column is
    // current.
    w->setCurrentCell(1, 2);
    QTest::keyClick(grid(w), Qt::Key_Return);
    if (day.isValid()) {
        QVERIFY(env.dialogs.messages().isEmpty());
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.first().first().toDate(), day);
    } else {
        QCOMPARE(env.dialogs.messages(), QStringList{"13 Type mismatch"});
        QCOMPARE(chosen.size(), 0);
    }
    delete w;
}

void tst_frmprv::closeDiscardsThePreview_data()
{
    QTest::addColumn<bool>("summary");
    QTest::addColumn<bool>("byEsc");
    QTest::newRow("preview, Esc") << false << true;
    QTest::newRow("preview, close box") << false << false;
    QTest::newRow("summary, Esc") << true << true;
    QTest::newRow("summary, close box") << true << false;
}

void tst_frmprv::closeDiscardsThePreview()
{
    QFETCH(bool, summary);
    QFETCH(bool, byEsc);
    TestEnv env;
    // Both window kinds are held as GridPreview so one path can close either.
    QPointer<GridPreview> w;
    if (summary)
        w = ShowSummaryPreview(*guests(), "Daily Summary", "", guestColumns());
    else
        w = ShowPreview(*guests(), "Register Wise", "", guestColumns());
    if (byEsc)
        QTest::keyClick(grid(w), Qt::Key_Escape);
    else
        w->close();
    // Right after closing, the window is hidden or already gone.
    QVERIFY(!w || !w->isVisible());
    // QTRY_VERIFY processes events while it waits, so a deletion that is posted and not immediate
    // still passes; closing must destroy the window, not just hide it.
    QTRY_VERIFY(w.isNull());
}

// QTEST_MAIN builds the QApplication and runs every slot, including the data rows. The moc include
// is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(tst_frmprv)
#include "tst_frmprv.moc"
