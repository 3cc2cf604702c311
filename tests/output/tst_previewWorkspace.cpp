// The grid previews inside a real main window's workspace, as the report
// forms open them: each shows at its own size with its grid filled and
// visible, several at once, and the drill-downs open their windows in the
// same workspace through the window registry.

#include "db/RecordSet.h"
#include "fixtures/StandInTarget.h"
#include "fixtures/TestEnv.h"
#include "fixtures/WindowTest.h"
#include "output/frmprv.h"
#include "output/frmprv1.h"
#include "shell/AppContext.h"
#include "shell/frmLogon.h"
#include "shell/frmMenu.h"
#include "shell/WindowRegistry.h"
#include "ui/Twips.h"

#include <QFile>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QTableView>
#include <QTest>

namespace {

const QString kMoney = QStringLiteral("######0.00");

// Charges: key, room, amount, status (field 3); "Daily Transaction Report"
// reads the status from column 14, so the rows are widened to 14 fields.
RecordSet charges()
{
    QStringList names{"Tcode", "Room No", "Amount"};
    for (int f = 3; f < 13; ++f)
        names << QStringLiteral("F%1").arg(f);
    names << "status";
    QList<QVariantList> rows;
    for (const auto &[key, amount, status] :
         {std::tuple{31, 250.0, "O"}, std::tuple{32, 400.0, "C"}, std::tuple{33, 125.5, ""}}) {
        QVariantList r{key, 101, amount};
        for (int f = 3; f < 13; ++f)
            r << QVariant();
        r << status;
        rows << r;
    }
    return RecordSet(names, rows);
}

QList<PreviewColumn> chargeColumns()
{
    QList<PreviewColumn> cols{{"Tcode", true, 10, false, {}}, {"Room No", true, 45, true, {}},
                              {"Amount", true, 75, true, kMoney}};
    for (int f = 3; f < 13; ++f)
        cols.append({QStringLiteral("F%1").arg(f), false, 30, true, {}});
    cols.append({"Status", false, 30, true, {}});
    return cols;
}

// A stand-in for a drill-down's target window, at a size of its own.
StandInTarget *targetWindow(const QString &name)
{
    auto *w = new StandInTarget(name);
    w->resize(300, 200);
    return w;
}

} // namespace

class tst_previewWorkspace : public QObject, WindowTest {
    Q_OBJECT

    QTableView *grid(QWidget *w) const { return w->findChild<QTableView *>("Viewer"); }

    // A key pressed in a preview's grid, the user having clicked into it.
    void press(GridPreview *w, Qt::Key key)
    {
        menu->workspace()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(w->parentWidget()));
        grid(w)->setFocus();
        QTest::keyClick(grid(w), key);
    }

    // Checks that a preview sits in the main window's workspace top left at
    // the given size, or, where its frame would be larger than the
    // workspace, as large as the workspace; its grid sized from it and rows
    // to be seen.
    void checkShown(GridPreview *w, const QSize &designed, int rows)
    {
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        QVERIFY(sub);
        QCOMPARE(sub->mdiArea(), menu->workspace());
        QVERIFY(sub->isVisible() && w->isVisible());
        const QSize room = menu->workspace()->viewport()->size();
        const QSize size = designed.grownBy(sub->contentsMargins()).boundedTo(room).shrunkBy(sub->contentsMargins());
        QCOMPARE(w->size(), size);
        QCOMPARE(sub->pos(), QPoint(0, 0));
        QVERIFY(QRect(QPoint(0, 0), room).contains(sub->geometry()));
        // The frame holds the whole window: more than a title bar.
        QVERIFY2(sub->height() > size.height() && sub->width() >= size.width(),
                 qPrintable(QStringLiteral("frame %1x%2").arg(sub->width()).arg(sub->height())));
        QTableView *g = grid(w);
        QCOMPARE(g->height(), size.height() - twipsToPixels(2000));
        QCOMPARE(g->width(), size.width() - twipsToPixels(300));
        QVERIFY(g->isVisible());
        QCOMPARE(w->rowCount(), rows);
        // The first row is drawn inside the grid's visible part.
        const QRect first = g->visualRect(g->model()->index(0, 1));
        QVERIFY(!first.isEmpty());
        QVERIFY(g->viewport()->rect().contains(first.topLeft()));
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    void init()
    {
        newEnv(QDate(2026, 12, 12), QTime(10, 30));
        // The drill-downs skin the windows they open.
        QFile skin(env->path("Default.skn"));
        QVERIFY(skin.open(QIODevice::WriteOnly));
        skin.write("Background=#204060\nText=#F0E0A0\nAccent=#C04000\n");
        skin.close();
        env->writeIni("Skin", "Skin", env->path("Default.skn"));
        startMainWindow();
        QVERIFY(app().windows().workspace() == menu->workspace());
    }

    void cleanup() { endCase(); }

    void previewKeepsItsSize_data()
    {
        QTest::addColumn<bool>("summary");
        QTest::newRow("preview") << false;
        QTest::newRow("summary preview") << true;
    }

    void previewKeepsItsSize()
    {
        QFETCH(bool, summary);
        QPointer<GridPreview> w;
        if (summary)
            w = ShowSummaryPreview(charges(), "Daily Summary", "Summary", chargeColumns());
        else
            w = ShowPreview(charges(), "Daily Transaction Report", "Transactions", chargeColumns());
        QVERIFY(w);
        // 12180 twips wide; the preview as tall as the screen less 3000
        // twips, the summary at its designed 5820.
        const int height = summary ? twipsToPixels(5820)
                                   : menu->screen()->geometry().height() - twipsToPixels(3000);
        const QSize size(twipsToPixels(12180), height);
        checkShown(w, size, 5);
        if (QTest::currentTestFailed())
            return;
        // And stays so once the workspace has laid out its windows.
        QTest::qWait(50);
        checkShown(w, size, 5);
        // Filled once, with the title's totals.
        if (summary)
            QCOMPARE(w->cellText(5, 3), QString("775.50"));
        else
            QCOMPARE(w->cellText(5, 9), QString("0"));
        QCOMPARE(menu->workspace()->activeSubWindow(), w->parentWidget());
    }

    void severalPreviewsAtOnce()
    {
        QPointer<frmprv> a = ShowPreview(charges(), "Room wise Summary", "", chargeColumns());
        RecordSet two = charges();
        two.setFilter("Amount > 300");
        QPointer<frmprv> b = ShowPreview(two, "Daily Transaction Report", "", chargeColumns());
        QPointer<frmprv1> c = ShowSummaryPreview(charges(), "Debtor wise Bills Summary", "", chargeColumns());
        QVERIFY(a && b && c);
        QCOMPARE(menu->workspace()->subWindowList().size(), 3);
        const int tall = menu->screen()->geometry().height() - twipsToPixels(3000);
        checkShown(a, {twipsToPixels(12180), tall}, 5);
        checkShown(b, {twipsToPixels(12180), tall}, 3);
        checkShown(c, {twipsToPixels(12180), twipsToPixels(5820)}, 5);
        QCOMPARE(a->cellText(5, 3), QString("775.50"));
        QCOMPARE(b->cellText(1, 3), QString("400.00"));

        // Esc closes one preview with its frame; the others stay.
        press(b, Qt::Key_Escape);
        QTRY_VERIFY(b.isNull());
        QTRY_COMPARE(menu->workspace()->subWindowList().size(), 2);
        QVERIFY(a && c);
    }

    // With no target set on the context, a drill-down opens the window
    // through the registry, in the workspace.
    void drillDownOpensInWorkspace()
    {
        WindowRegistry &reg = app().windows();
        for (const QString name : {"frmTrans", "frmCheckInAdv"})
            reg.registerWindow(name, [name] { return targetWindow(name); });

        QPointer<frmprv> w = ShowPreview(charges(), "Daily Transaction Report", "", chargeColumns());
        w->setCurrentCell(3, 2);
        press(w, Qt::Key_Return);
        auto *trans = dynamic_cast<StandInTarget *>(reg.instanceOf("frmTrans"));
        QVERIFY(trans);
        QCOMPARE(trans->keys, QVariantList{33.0});
        QCOMPARE(reg.subWindowOf("frmTrans")->mdiArea(), menu->workspace());
        // A billed charge opens nothing more.
        w->setCurrentCell(2, 2);
        press(w, Qt::Key_Return);
        QCOMPARE(env->dialogs.messages(),
                 QStringList{"Room Already CheckOut, you can not modify this record..."});

        QPointer<frmprv> booking = ShowPreview(charges(), "Advance Booking Report", "", chargeColumns());
        booking->setCurrentCell(1, 2);
        emit grid(booking)->doubleClicked(grid(booking)->model()->index(0, 1));
        auto *adv = dynamic_cast<StandInTarget *>(reg.instanceOf("frmCheckInAdv"));
        QVERIFY(adv);
        QCOMPARE(adv->keys, QVariantList{QVariant("31")});
        QVERIFY(adv->isVisible());
    }

    // Each shown column is as wide as its heading and its texts need (the
    // dates, times and amounts of a cash report), never narrower than the
    // report form made it; a hidden column stays hidden.
    void columnsFitTheirTexts()
    {
        const QStringList names{"RegCode", "Date", "Time", "Particulars", "Service Tax", "Amount"};
        const QList<QVariantList> rows{{1, "12/12/2026", "23:59:58", "Room tariff for the suite", 1234567.5, 99999.25},
                                       {2, "01/01/2027", "00:00:01", "Tea", 0.0, 12.0}};
        const QList<PreviewColumn> columns{
            {"RegCode", true, 10, false, {}},        {"Date", false, 45, true, {}},
            {"Time", false, 30, true, {}},           {"Particulars", false, 400, true, {}},
            {"Service Tax", true, 45, true, kMoney}, {"Amount", true, 60, true, kMoney}};
        QPointer<frmprv> w = ShowPreview(RecordSet(names, rows), "Daily Report", "", columns);
        QVERIFY(w);
        QTableView *g = grid(w);
        QVERIFY(g->isColumnHidden(0));
        for (int c = 1; c < columns.size(); ++c) {
            int needed = g->horizontalHeader()->sectionSizeHint(c);
            for (int r = 0; r < w->rowCount(); ++r)
                needed = qMax(needed, g->fontMetrics().horizontalAdvance(w->cellText(r + 1, c + 1)));
            QVERIFY2(g->columnWidth(c) >= needed,
                     qPrintable(QStringLiteral("%1: %2 of %3").arg(names[c]).arg(g->columnWidth(c)).arg(needed)));
            QVERIFY(g->columnWidth(c) >= columns[c].width);
        }
        QCOMPARE(g->columnWidth(3), 400);
        QCOMPARE(w->cellText(1, 5), QString("1234567.50"));
    }

    // Closing a maximized window leaves the window that comes forward as it
    // was (not maximized, at its size), and the one that comes forward is
    // the one that was active when the closed one opened, whatever order the
    // windows were made in.
    void closingAMaximizedWindow_data()
    {
        QTest::addColumn<bool>("preview");
        QTest::newRow("grid preview") << true;
        QTest::newRow("registered window") << false;
    }
    void closingAMaximizedWindow()
    {
        QFETCH(bool, preview);
        WindowRegistry &reg = app().windows();
        for (const QString name : {"frmForm", "frmLater"})
            reg.registerWindow(name, [name] {
                auto *w = targetWindow(name);
                w->setFixedSize(300, 200);
                return w;
            });
        reg.registerWindow("frmViewer", [] { return targetWindow("frmViewer"); });
        QVERIFY(reg.open("frmLater"));
        QVERIFY(reg.open("frmForm"));
        QMdiSubWindow *form = reg.subWindowOf("frmForm");
        QMdiSubWindow *later = reg.subWindowOf("frmLater");
        const QRect formFrame = form->geometry();
        // The form opens the window.
        QPointer<QMdiSubWindow> opened;
        if (preview) {
            QPointer<frmprv> w = ShowPreview(charges(), "Daily Transaction Report", "", chargeColumns());
            QVERIFY(w);
            opened = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        } else {
            QVERIFY(reg.open("frmViewer"));
            opened = reg.subWindowOf("frmViewer");
        }
        QVERIFY(opened);
        QCOMPARE(menu->workspace()->activeSubWindow(), opened.data());
        opened->showMaximized();
        QVERIFY(opened->isMaximized());

        opened->close();
        QCOMPARE(menu->workspace()->activeSubWindow(), form);
        QVERIFY(!form->isMaximized());
        QVERIFY(!later->isMaximized());
        QCOMPARE(form->geometry(), formFrame);
        QCOMPARE(reg.instanceOf("frmForm")->size(), QSize(300, 200));
    }
};

QTEST_MAIN(tst_previewWorkspace)
#include "tst_previewWorkspace.moc"
