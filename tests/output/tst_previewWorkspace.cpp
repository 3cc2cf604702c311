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

    // Checks that a preview sits in the main window's workspace at the given
    // size, top left, with its grid sized from it and rows to be seen.
    void checkShown(GridPreview *w, const QSize &size, int rows)
    {
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        QVERIFY(sub);
        QCOMPARE(sub->mdiArea(), menu->workspace());
        QVERIFY(sub->isVisible() && w->isVisible());
        QCOMPARE(w->size(), size);
        QCOMPARE(sub->pos(), QPoint(0, 0));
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
};

QTEST_MAIN(tst_previewWorkspace)
#include "tst_previewWorkspace.moc"
