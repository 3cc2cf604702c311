// File filters and the application's message and input boxes.

#include "dialogs/QtDialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace {

// Runs the action on the next modal box that opens (polling, so the box can
// be opened by a blocking call right after).
void onNextModal(std::function<void(QWidget *)> action)
{
    // The timer has no parent and is deleted with deleteLater once it has fired on a visible modal
    // widget. If no modal widget ever shows, it keeps polling.
    auto *timer = new QTimer;
    // It polls rather than firing once because the box opens only inside the blocking call made
    // after this function returns, and that call's event loop runs the timer.
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        QWidget *modal = QApplication::activeModalWidget();
        // A modal widget that is not yet visible is waited for, so keys and clicks reach a box
        // that is shown.
        if (!modal || !modal->isVisible())
            return;
        // The timer is stopped before the action runs, so the action fires at most once.
        timer->stop();
        timer->deleteLater();
        action(modal);
    });
    timer->start();
}

} // namespace

class TestDialogs : public QObject {
    Q_OBJECT

private slots:
    // The application name is set so that emptyTitleShowsNoApplicationName can check that an empty
    // title does not fall back to it.
    void initTestCase() { QApplication::setApplicationName(QStringLiteral("Velmar")); }

    void qtFileFilter_data()
    {
        // Pairs of description and pattern, separated by bars, become Qt filters joined by ;;. A
        // description gets its patterns appended in parentheses unless it already ends with them.
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("qt");
        QTest::newRow("two pairs") << "Text (*.mdb)|*.mdb|All|*.*" << "Text (*.mdb);;All (*.*)";
        QTest::newRow("blanks around the bar")
            << "Microsoft Office Access (*.mdb) | *.mdb" << "Microsoft Office Access (*.mdb)";
        QTest::newRow("lone pattern") << "*.skn" << "*.skn";
        QTest::newRow("empty") << "" << "";
        // Patterns separated by semicolons are listed inside the parentheses with blanks between
        // them.
        QTest::newRow("several patterns") << "Pictures|*.jpg;*.bmp" << "Pictures (*.jpg *.bmp)";
        QTest::newRow("several patterns listed")
            << "Pictures (*.jpg;*.bmp)|*.jpg;*.bmp" << "Pictures (*.jpg *.bmp)";
        // Parentheses that do not hold the pattern list are kept as part of the description, and
        // the list is added after them.
        QTest::newRow("parentheses that are no patterns")
            << "Images (colour)|*.jpg" << "Images (colour) (*.jpg)";
        // An empty pattern becomes *.
        QTest::newRow("description without pattern") << "Reports|" << "Reports (*)";
        QTest::newRow("report files") << "Report Files (*.rpt)|*.rpt" << "Report Files (*.rpt)";
    }

    void qtFileFilter()
    {
        QFETCH(QString, system);
        QFETCH(QString, qt);
        QCOMPARE(toQtFileFilter(system), qt);
    }

    void messageBoxSetUp_data()
    {
        using SB = QMessageBox::StandardButton;
        // Buttons, default, escape and icon are compared as ints holding the standard-button and
        // icon enum values.
        QTest::addColumn<int>("style");
        QTest::addColumn<QList<int>>("buttons");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<int>("escapeButton");
        QTest::addColumn<int>("icon");
        QTest::newRow("OK only") << int(Msg::OkOnly) << QList<int>{SB::Ok} << int(SB::Ok) << int(SB::Ok)
                                 << int(QMessageBox::NoIcon);
        QTest::newRow("critical OK") << int(Msg::OkOnly | Msg::Critical) << QList<int>{SB::Ok} << int(SB::Ok)
                                     << int(SB::Ok) << int(QMessageBox::Critical);
        QTest::newRow("OK Cancel") << int(Msg::OkCancel) << QList<int>{SB::Ok, SB::Cancel} << int(SB::Ok)
                                   << int(SB::Cancel) << int(QMessageBox::NoIcon);
        QTest::newRow("Yes No question") << int(Msg::YesNo | Msg::Question) << QList<int>{SB::Yes, SB::No}
                                         << int(SB::Yes) << int(SB::No) << int(QMessageBox::Question);
        // Exclamation in the style is expected to show Qt's Warning icon.
        QTest::newRow("Yes No Cancel") << int(Msg::YesNoCancel | Msg::Exclamation)
                                       << QList<int>{SB::Yes, SB::No, SB::Cancel} << int(SB::Yes) << int(SB::Cancel)
                                       << int(QMessageBox::Warning);
        QTest::newRow("Retry Cancel information") << int(Msg::RetryCancel | Msg::Information)
                                                  << QList<int>{SB::Retry, SB::Cancel} << int(SB::Retry)
                                                  << int(SB::Cancel) << int(QMessageBox::Information);
        // With 256 added to the style, the row expects No, the second button, as the default.
        QTest::newRow("Yes No, second default") << int(Msg::YesNo | 256) << QList<int>{SB::Yes, SB::No}
                                                << int(SB::No) << int(SB::No) << int(QMessageBox::NoIcon);
    }

    void messageBoxSetUp()
    {
        QFETCH(int, style);
        QFETCH(QList<int>, buttons);
        QFETCH(int, defaultButton);
        QFETCH(int, escapeButton);
        QFETCH(int, icon);
        QMessageBox box;
        QtDialogs::setUpMessageBox(box, QStringLiteral("Confirm Deletion ?"), style, QStringLiteral("Delete"));
        QCOMPARE(box.text(), QStringLiteral("Confirm Deletion ?"));
        QCOMPARE(box.windowTitle(), QStringLiteral("Delete"));
        QList<int> shown;
        for (QAbstractButton *b : box.buttons())
            shown << int(box.standardButton(b));
        // Both lists are sorted so that only the set of buttons counts, not the order in which
        // box.buttons() returns them.
        std::sort(shown.begin(), shown.end());
        std::sort(buttons.begin(), buttons.end());
        QCOMPARE(shown, buttons);
        // The escape button is expected to be Cancel or No when present, and OK when it is the
        // only button.
        QCOMPARE(int(box.standardButton(box.defaultButton())), defaultButton);
        QCOMPARE(int(box.standardButton(box.escapeButton())), escapeButton);
        QCOMPARE(int(box.icon()), icon);
    }

    void emptyTitleShowsNoApplicationName()
    {
        QMessageBox box;
        QtDialogs::setUpMessageBox(box, QStringLiteral("Data Connection File Selected Successfully.."), Msg::OkOnly,
                                   QString());
        // trimmed() accepts a title made only of blanks as well as an empty one.
        QVERIFY(box.windowTitle().trimmed().isEmpty());
    }

    void answers_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("answer");
        // Esc answers with the escape button and Enter with the default button, both returned as
        // Msg values.
        QTest::newRow("Esc on Yes/No is No") << int(Msg::YesNo) << int(Qt::Key_Escape) << int(Msg::No);
        QTest::newRow("Enter on Yes/No is Yes") << int(Msg::YesNo) << int(Qt::Key_Return) << int(Msg::Yes);
        QTest::newRow("Esc on Yes/No/Cancel is Cancel") << int(Msg::YesNoCancel) << int(Qt::Key_Escape)
                                                        << int(Msg::Cancel);
        QTest::newRow("Esc on OK/Cancel is Cancel") << int(Msg::OkCancel) << int(Qt::Key_Escape) << int(Msg::Cancel);
        QTest::newRow("Enter on OK/Cancel is OK") << int(Msg::OkCancel) << int(Qt::Key_Return) << int(Msg::Ok);
        QTest::newRow("Esc on OK is OK") << int(Msg::OkOnly) << int(Qt::Key_Escape) << int(Msg::Ok);
        QTest::newRow("Enter on Retry/Cancel is Retry") << int(Msg::RetryCancel) << int(Qt::Key_Return)
                                                        << int(Msg::Retry);
    }

    void answers()
    {
        QFETCH(int, style);
        QFETCH(int, key);
        QFETCH(int, answer);
        QtDialogs dialogs;
        // The key is sent to the box itself once it is visible. key is captured by value because
        // the lambda runs later, from the timer.
        onNextModal([key](QWidget *box) { QTest::keyClick(box, Qt::Key(key)); });
        // msgBox blocks until the key closes the box, and its return value is the answer.
        QCOMPARE(dialogs.msgBox(QStringLiteral("Save changes ?"), style, QString()), answer);
    }

    void clickedButtonIsTheAnswer()
    {
        QtDialogs dialogs;
        onNextModal([](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            QVERIFY(box);
            // A click on No must end msgBox with Msg::No.
            box->button(QMessageBox::No)->click();
        });
        QCOMPARE(dialogs.msgBox(QStringLiteral("Would you like to select Data File ?"), Msg::YesNo), int(Msg::No));
    }

    void inputBox()
    {
        QtDialogs dialogs;
        onNextModal([](QWidget *w) {
            auto *input = qobject_cast<QInputDialog *>(w);
            QVERIFY(input);
            QCOMPARE(input->textValue(), QStringLiteral("101"));
            QCOMPARE(input->labelText(), QStringLiteral("Room No"));
            // The text is changed before accepting, so the returned text must be the edited value,
            // not the default 101.
            input->setTextValue(QStringLiteral("205"));
            input->accept();
        });
        bool ok = false;
        QCOMPARE(dialogs.inputBox(QStringLiteral("Room No"), QStringLiteral("Search"), QStringLiteral("101"), &ok),
                 QStringLiteral("205"));
        QVERIFY(ok);

        onNextModal([](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
        // ok is set to true first, so the check proves that inputBox writes false on a cancel.
        ok = true;
        // Escape cancels, and the result is an empty string even though a default text was given.
        QCOMPARE(dialogs.inputBox(QStringLiteral("Room No"), QString(), QStringLiteral("101"), &ok), QString());
        QVERIFY(!ok);
    }
};

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
