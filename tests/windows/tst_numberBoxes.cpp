// Every number box of every registered window, found by its kind, opened
// through the registry in a real main window by the super user: what is
// typed or pasted into it (Ctrl+V through the clipboard) never leaves a text
// that is not on its way to a value of the box's kind, a paste is taken
// whole or not at all (never filtered into another number), and a text that
// reaches the box another way (as a stored or worked-out value does) is
// refused at the save, naming the box, with nothing written.

#include "app/AllWindows.h"
#include "db/Connection.h"
#include "fixtures/TestEnv.h"
#include "fixtures/WindowTest.h"
#include "masters/EntryForm.h"
#include "shell/WindowRegistry.h"
#include "ui/NumberBox.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

namespace {

// What the testers typed and pasted into every box.
const QStringList kInputs = {
    QStringLiteral("NaN"),   QStringLiteral("inf"),  QStringLiteral("-inf"),         QStringLiteral("1e308"),
    QStringLiteral("1e-9"),  QStringLiteral("-0"),   QStringLiteral("12,5"),         QString::fromUtf8("\xD9\xA1\xD9\xA2\xD9\xA3"),
    QStringLiteral("12.345"), QStringLiteral("99999999999999"), QString(),
};

// The windows' number boxes, by their window and object name.
QList<QLineEdit *> numberBoxesOf(QWidget *w)
{
    QList<QLineEdit *> boxes;
    for (QLineEdit *box : w->findChildren<QLineEdit *>())
        if (numberRule(box))
            boxes << box;
    return boxes;
}

QPushButton *shownButton(QWidget *w, const QString &name)
{
    for (QPushButton *b : w->findChildren<QPushButton *>(name))
        if (b->isVisibleTo(w) && b->isEnabled())
            return b;
    return nullptr;
}

// The button that saves what the window holds; "" for windows whose number
// boxes no save takes from the user: System Parameters writes its keys as
// it closes (its box takes whole hours only, a value read from the file is
// written back as read), the invoice print report saves nothing, and the
// debtor receipt saves only when its lines add up to the received amount.
QString saveButtonOf(const QString &window)
{
    if (window == QLatin1String("frmSyspara") || window == QLatin1String("frmInvRep")
        || window == QLatin1String("frmRcpt1"))
        return QString();
    if (window == QLatin1String("frmCheckOut"))
        return QStringLiteral("cmdPreview");
    return QStringLiteral("cmdUpdate");
}

// Types a text as the keyboard sends it (QTest::keyClicks takes ASCII only).
void typeInto(QLineEdit *box, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClicks(box, QString(c));
        } else {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(box, &press);
        }
    }
}

} // namespace

class tst_numberBoxes : public QObject, WindowTest {
    Q_OBJECT

    void start()
    {
        newEnv();
        logIntoCompany();
        registerAllWindows();
        showMainWindow();
    }

    // The row counts of every table of the company.
    QMap<QString, int> counts()
    {
        QMap<QString, int> n;
        for (const QString &table : app().gConn->tables())
            n.insert(table.toLower(), app().gConn->scalar(QStringLiteral("select count(*) from ") + table).toInt());
        return n;
    }

    // The window opened and in its entry state (Add pressed where it has
    // one); null when it would not open.
    QWidget *openForEntry(const QString &name)
    {
        QWidget *w = app().windows().open(name);
        if (!w)
            return nullptr;
        activate(w);
        if (QPushButton *add = shownButton(w, QStringLiteral("cmdAdd")))
            QTest::mouseClick(add, Qt::LeftButton);
        // A master's name, or a count, which it is never saved without.
        if (auto *entry = qobject_cast<EntryForm *>(w))
            for (const EntryField &f : entry->params().fields)
                if (f.required && entry->isAdding())
                    entry->txtFields(f.index)->setText(f.number ? QStringLiteral("1") : QStringLiteral("Test"));
        env->dialogs.clear();
        return w;
    }

    void close(const QString &name, QWidget *w)
    {
        if (QPushButton *cancel = shownButton(w, QStringLiteral("cmdCancel")))
            QTest::mouseClick(cancel, Qt::LeftButton);
        if (QMdiSubWindow *sub = app().windows().subWindowOf(name))
            sub->close();
        QTest::qWait(0);
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }
    void cleanup() { endCase(); }

    // Typed and pasted: the box holds nothing, or what is on its way to a
    // value of its kind; a paste stands whole or not at all.
    void typedAndPasted()
    {
        start();
        QStringList faults, windows;
        int boxes = 0;
        for (const QString &name : app().windows().windowNames()) {
            QWidget *w = openForEntry(name);
            QVERIFY2(w, qPrintable(name));
            const QList<QLineEdit *> numbers = numberBoxesOf(w);
            if (!numbers.isEmpty())
                windows << name;
            for (QLineEdit *box : numbers) {
                ++boxes;
                const NumberRule rule = *numberRule(box);
                const QString where = QStringLiteral("%1 %2 ('%3')").arg(name, box->objectName(), numberCaption(box));
                // Boxes locked in this state (worked out by the window, or
                // typed only by some users) take the same rule when open.
                const bool locked = box->isReadOnly();
                box->setReadOnly(false);
                for (const QString &input : kInputs) {
                    box->setText(QString());
                    typeInto(box, input);
                    if (!box->text().isEmpty() && !IsNumberTyping(box->text(), rule))
                        faults << QStringLiteral("%1: typed '%2' holds '%3'").arg(where, input, box->text());
                    box->setText(QString());
                    QGuiApplication::clipboard()->setText(input);
                    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
                    const bool whole = box->text() == input.trimmed() && IsNumberTyping(box->text(), rule);
                    if (!box->text().isEmpty() && !whole)
                        faults << QStringLiteral("%1: pasted '%2' holds '%3'").arg(where, input, box->text());
                }
                box->setText(QString());
                box->setReadOnly(locked);
            }
            close(name, w);
        }
        for (const QString &f : faults)
            qWarning("%s", qPrintable(f));
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 boxes took a non-number").arg(faults.size())));
        // The windows the issue names are among those found by kind.
        for (const char *name : {"frmTrans", "frmRcpt", "frmRcpt1", "frmCheckIn", "frmCheckInAdv", "frmABook",
                                 "frmTrChange", "frmLaundry", "frmCheckOut", "frmRoom", "frmCustomer"})
            QVERIFY2(windows.contains(QLatin1String(name)), name);
        qInfo("%d number boxes in %d windows", boxes, int(windows.size()));
    }

    // A text that is no value of the box's kind, put into the box as the
    // program puts a stored or worked-out value, is refused by the save
    // before anything is written; the refusal names the box.
    void refusedAtTheSave_data()
    {
        QTest::addColumn<QString>("bad");
        QTest::newRow("nan") << "nan";
        QTest::newRow("1e308") << "1e308";
        QTest::newRow("-inf") << "-inf";
    }
    void refusedAtTheSave()
    {
        QFETCH(QString, bad);
        start();
        QStringList faults;
        for (const QString &name : app().windows().windowNames()) {
            const QString save = saveButtonOf(name);
            if (save.isEmpty())
                continue;
            QWidget *w = openForEntry(name);
            QVERIFY2(w, qPrintable(name));
            for (QLineEdit *box : numberBoxesOf(w)) {
                // The grid's editor is no box a save reads: its cells are
                // checked line by line (tst_frmLaundry).
                if (box->objectName() == QLatin1String("txtGtext"))
                    continue;
                const QString where = QStringLiteral("%1 %2 ('%3')").arg(name, box->objectName(), numberCaption(box));
                const QMap<QString, int> before = counts();
                const QString held = box->text();
                box->setText(bad);
                env->dialogs.clear();
                QPushButton *button = shownButton(w, save);
                if (!button) {
                    faults << where + QStringLiteral(": no ") + save;
                    continue;
                }
                QTest::mouseClick(button, Qt::LeftButton);
                const QString named = QStringLiteral("'%1' in '%2' is not").arg(bad, numberCaption(box));
                bool shown = false;
                for (const QString &m : env->dialogs.messages())
                    shown = shown || m.startsWith(named);
                if (!shown)
                    faults << QStringLiteral("%1: '%2' saved with [%3]")
                                  .arg(where, bad, env->dialogs.messages().join(QLatin1String(" | ")));
                if (counts() != before)
                    faults << QStringLiteral("%1: '%2' wrote rows").arg(where, bad);
                box->setText(held);
            }
            close(name, w);
        }
        for (const QString &f : faults)
            qWarning("%s", qPrintable(f));
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 saves took a non-number").arg(faults.size())));
    }
};

QTEST_MAIN(tst_numberBoxes)
#include "tst_numberBoxes.moc"
