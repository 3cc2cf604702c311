// The tariff-change window as the House Keeping menu opens it inside a real
// main window: its controls, a change from Add to the saved row, the date
// test, a room without a stay, the luxury tax as the tariff is typed,
// browsing that never changes a stored row, the change shown on opening, a
// stay checked out since the list was read, delete, refresh and the number
// boxes.

#include "db/Connection.h"
#include "db/RecordSet.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/Seed.h"
#include "fixtures/TestEnv.h"
#include "fixtures/WindowTest.h"
#include "postings/frmTrChange.h"
#include "postings/PostingWindows.h"
#include "settings/UserValues.h"
#include "shell/AppContext.h"
#include "shell/frmLogon.h"
#include "shell/frmMenu.h"
#include "shell/WindowRegistry.h"
#include "ui/BoundCombo.h"
#include "ui/TypingLimit.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

const char *const kClosed = "Room Already CheckOut, you can not modify this record...";
const char *const kDateRefused = "Cannot update.. Date should be Higher then Check-In Date..";

// Every stored change, column by column, in key order.
QList<QVariantList> storedChanges()
{
    QList<QVariantList> out;
    const auto rs = app().gConn->query(
        "select ID,Fdate,RegNo,persons,newtariff,newltax,newebed,Remark from tariffchange order by ID");
    for (; rs && !rs->eof(); rs->moveNext()) {
        QVariantList r;
        for (int i = 0; i < 8; ++i)
            r << (i == 1 ? QVariant(Connection::toDate(rs->value(i))) : rs->value(i));
        out << r;
    }
    return out;
}

}  // namespace

class tst_frmTrChange : public QObject, WindowTest {
    Q_OBJECT

    static QLineEdit *field(QWidget *w, int i)
    {
        return w->findChild<QLineEdit *>(QStringLiteral("txtFields(%1)").arg(i));
    }
    static QLineEdit *box(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(QString::fromLatin1(name)); }
    static QPushButton *button(QWidget *w, const char *name)
    {
        return w->findChild<QPushButton *>(QString::fromLatin1(name));
    }
    static QString status(QWidget *w) { return w->findChild<QLabel *>(QStringLiteral("lblStatus"))->text(); }
    static void click(QWidget *w, const char *name) { QTest::mouseClick(button(w, name), Qt::LeftButton); }

    static void type(QLineEdit *b, const QString &text)
    {
        b->setFocus();
        b->selectAll();
        QTest::keyClick(b, Qt::Key_Backspace);
        QTest::keyClicks(b, text);
    }

    static void chooseRoom(frmTrChange *w, qint64 code)
    {
        BoundCombo *c = w->cmbRoom();
        c->setFocus();
        c->setCurrentIndex(c->indexOfValue(code));
        c->hidePopup();
    }

    static QDate d(int day) { return QDate(2026, 3, day); }

    [[nodiscard]] bool login()
    {
        env->userValues->set("Security", "ShowMenu", "Yes");
        startMainWindow({registerPostingWindows});
        // Rooms 101 and 102 occupied, 103 free; one slab of 10 % from 1001
        // to 2000 a person.
        VERIFY_OR_FALSE(seed::room({.code = 1, .flag = "O"}));
        VERIFY_OR_FALSE(seed::room({.code = 2, .flag = "O"}));
        VERIFY_OR_FALSE(seed::room({.code = 3, .flag = ""}));
        exec("insert into ltrate(frate,srate,ltperc) values(1001,2000,10)");
        VERIFY_OR_FALSE(insertStay(11, 1, "Asha", d(10), 2, 0));
        VERIFY_OR_FALSE(insertStay(12, 2, "Ravi", d(12), 3, 400));
        return !QTest::currentTestFailed();
    }

    [[nodiscard]] static bool insertStay(qint64 key, qint64 room, const QString &guest, const QDate &arrival,
                                         int persons, double eb)
    {
        return seed::openStay({.key = key,
                               .arrival = arrival,
                               .room = room,
                               .party = 0,
                               .guest = guest,
                               .persons = persons,
                               .rate = 1000,
                               .eb = eb,
                               .status = QVariant()});
    }

    static void insertChange(qint64 stay, const QDate &from, double persons, double tariff, double tax, double eb,
                             const QString &remark)
    {
        exec("insert into tariffchange(Fdate,RegNo,persons,newtariff,newltax,newebed,Remark) values(?,?,?,?,?,?,?)",
             {app().gConn->bindDate(from), stay, persons, tariff, tax, eb, remark});
    }

    frmTrChange *open()
    {
        menu->applyActivation();
        QAction *item = menuItem("Tariff Change");
        if (!item || !item->isVisible())
            return nullptr;
        return openFromMenu<frmTrChange>("Tariff Change", "frmTrChange");
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    void init() { newEnv(QDate(2026, 3, 14), QTime(9, 5)); }

    void cleanup() { endCase({.nothingUnanswered = true}); }

    // The controls with their labels and limits; the window opens at rest
    // on the last change of an open stay, showing that change's own stay;
    // Search does nothing.
    void controlsAndOpening()
    {
        QVERIFY(login());
        insertChange(11, d(11), 2, 3000, 300, 0, "first");
        insertChange(12, d(13), 3, 4500, 450, 400, "second");
        frmTrChange *w = open();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Tariff Change"));
        QCOMPARE(w->findChild<QLabel *>("lblLabels(3)")->text(), QString("Tariff Change"));
        const struct {
            int index;
            const char *label;
            int limit;
            bool right;
        } boxes[] = {{2, "Date", 10, false},   {9, "Reg Code", 20, true}, {4, "Persons", 20, true},
                     {7, "Tariff", 8, true},   {1, "L. Tax", 8, true},    {3, "E.Bed", 8, true},
                     {8, "Remark", 50, false}};
        const QList<QLabel *> labels = w->findChildren<QLabel *>();
        for (const auto &b : boxes) {
            QLineEdit *f = field(w, b.index);
            QVERIFY2(f, b.label);
            QCOMPARE(typingLimit(f), b.limit);
            QVERIFY(f->isReadOnly());
            QCOMPARE(bool(f->alignment() & Qt::AlignRight), b.right);
            bool labelled = false;
            for (QLabel *l : labels)
                labelled = labelled || l->text() == QLatin1String(b.label);
            QVERIFY2(labelled, b.label);
        }
        QVERIFY(!field(w, 0)->isVisible());
        QVERIFY(box(w, "Text1")->isReadOnly());
        QVERIFY(box(w, "Text2")->isReadOnly());
        // The last change, with its stay.
        QCOMPARE(status(w), QString("Record: 2"));
        QCOMPARE(field(w, 2)->text(), QString("13/03/2026"));
        QCOMPARE(w->cmbRoom()->currentText(), QString("102"));
        QCOMPARE(field(w, 9)->text(), QString("12"));
        QCOMPARE(box(w, "Text1")->text(), QString("Ravi"));
        QCOMPARE(box(w, "Text2")->text(), QString("12/03/2026"));
        QCOMPARE(field(w, 4)->text(), QString("3"));
        QCOMPARE(field(w, 7)->text(), QString("4500"));
        QCOMPARE(field(w, 1)->text(), QString("450"));
        QCOMPARE(field(w, 3)->text(), QString("400"));
        QCOMPARE(field(w, 8)->text(), QString("second"));
        // Search is there and does nothing.
        QVERIFY(button(w, "cmdSearch")->isVisible());
        click(w, "cmdSearch");
        QVERIFY(w->atRest());
        QCOMPARE(status(w), QString("Record: 2"));
        QVERIFY(env->dialogs.shown.isEmpty());
        // Without "ShowMenu" the item is hidden.
        env->userValues->set("Security", "ShowMenu", "No");
        menu->applyActivation();
        QVERIFY(menuItem("Tariff Change"));
        QVERIFY(!menuItem("Tariff Change")->isVisible());
    }

    // Add starts an empty change dated today (the stay of the change shown
    // before is not kept); the room fills the stay, the tariff the tax; the
    // save writes the tariffchange row alone.
    void addChange()
    {
        QVERIFY(login());
        insertChange(11, d(11), 2, 3000, 300, 0, "first");
        const QVariant stayBefore = scalar("select count(*) from checkin where persons=3 and eb=400 and rate=1000");
        frmTrChange *w = open();
        QVERIFY(w);
        QCOMPARE(box(w, "Text1")->text(), QString("Asha"));
        click(w, "cmdAdd");
        QVERIFY(w->isAdding());
        QCOMPARE(status(w), QString("Add record"));
        QCOMPARE(field(w, 2)->text(), QString("14/03/2026"));
        QCOMPARE(QApplication::focusWidget(), field(w, 2));
        for (const char *n : {"Text1", "Text2"})
            QVERIFY2(box(w, n)->text().isEmpty(), n);
        for (int i : {9, 4, 7, 1, 3, 8})
            QVERIFY2(field(w, i)->text().isEmpty(), qPrintable(QString::number(i)));
        QCOMPARE(w->cmbRoom()->currentIndex(), -1);
        QVERIFY(field(w, 9)->isReadOnly());
        QVERIFY(!field(w, 7)->isReadOnly());

        chooseRoom(w, 2);
        QCOMPARE(field(w, 9)->text(), QString("12"));
        QCOMPARE(box(w, "Text1")->text(), QString("Ravi"));
        QCOMPARE(box(w, "Text2")->text(), QString("12/03/2026"));
        QCOMPARE(field(w, 4)->text(), QString("3"));
        QCOMPARE(field(w, 3)->text(), QString("400"));
        // 4500 for three: 1500 a person, 10 % of 4500.
        type(field(w, 7), "4500");
        QCOMPARE(field(w, 1)->text(), QString("450"));
        // The persons recompute it as the tariff does: 4500 for one person
        // is in no slab; 1500 for one is, 10 % of 1500.
        type(field(w, 4), "1");
        QCOMPARE(field(w, 1)->text(), QString("0"));
        type(field(w, 7), "1500");
        QCOMPARE(field(w, 1)->text(), QString("150"));
        type(field(w, 8), "upgrade");
        click(w, "cmdUpdate");
        QVERIFY(w->atRest());
        QCOMPARE(status(w), QString("Record: 2"));
        const QList<QVariantList> rows = storedChanges();
        QCOMPARE(rows.size(), 2);
        const QVariantList r = rows.last();
        QCOMPARE(r.at(1).toDate(), QDate(2026, 3, 14));
        QCOMPARE(r.at(2).toLongLong(), 12);
        QCOMPARE(r.at(3).toDouble(), 1.0);
        QCOMPARE(r.at(4).toDouble(), 1500.0);
        QCOMPARE(r.at(5).toDouble(), 150.0);
        QCOMPARE(r.at(6).toDouble(), 400.0);
        QCOMPARE(r.at(7).toString(), QString("upgrade"));
        // The stay itself is not changed.
        QCOMPARE(scalar("select count(*) from checkin where persons=3 and eb=400 and rate=1000"), stayBefore);
        QVERIFY(env->dialogs.shown.isEmpty());
    }

    // The typed tariff, luxury tax and extra bed are stored to the paisa, as
    // the bill charges them (halves away from zero).
    void typedAmountsStoredToThePaisa()
    {
        QVERIFY(login());
        frmTrChange *w = open();
        QVERIFY(w);
        click(w, "cmdAdd");
        chooseRoom(w, 1);
        // 2500.125 for two: 1250.0625 a person, 10 % of 2500.125 is 250.01
        // (the luxury tax's own rounding); then typed over.
        type(field(w, 7), "2500.125");
        QCOMPARE(field(w, 1)->text(), QString("250.01"));
        type(field(w, 1), "250.125");
        type(field(w, 3), "100.005");
        click(w, "cmdUpdate");
        QVERIFY2(w->atRest(), qPrintable(env->dialogs.messages().join('\n')));
        const QVariantList r = storedChanges().last();
        QCOMPARE(r.at(4).toDouble(), 2500.13);
        QCOMPARE(r.at(5).toDouble(), 250.13);
        QCOMPARE(r.at(6).toDouble(), 100.01);
        QCOMPARE(field(w, 7)->text(), QString("2500.13"));
    }

    // The change's date against the stay's arrival: the arrival day passes,
    // a day earlier is refused; an empty or impossible date cannot be read.
    // A refusal keeps the window adding with what was typed.
    void dateTest_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("message");
        QTest::newRow("arrival day") << "12/03/2026" << "";
        QTest::newRow("a later day") << "13/03/2026" << "";
        QTest::newRow("today") << "14/03/2026" << "";
        QTest::newRow("a day earlier") << "11/03/2026" << kDateRefused;
        QTest::newRow("tomorrow") << "15/03/2026" << "Cannot update.. Date should not be later than today..";
        QTest::newRow("empty") << "" << "'' in 'Date' is not a date (dd/mm/yyyy).";
        QTest::newRow("impossible") << "31/02/2026" << "'31/02/2026' in 'Date' is not a date (dd/mm/yyyy).";
    }
    void dateTest()
    {
        QFETCH(QString, date);
        QFETCH(QString, message);
        QVERIFY(login());
        frmTrChange *w = open();
        QVERIFY(w);
        QCOMPARE(status(w), QString("Record: 0"));
        click(w, "cmdAdd");
        chooseRoom(w, 2);
        type(field(w, 7), "3000");
        type(field(w, 2), date);
        click(w, "cmdUpdate");
        if (message.isEmpty()) {
            QVERIFY(w->atRest());
            QCOMPARE(storedChanges().size(), 1);
            QCOMPARE(storedChanges().first().at(1).toDate(), QDate::fromString(date, "dd/MM/yyyy"));
            QVERIFY(env->dialogs.shown.isEmpty());
        } else {
            QCOMPARE(env->dialogs.messages(), QStringList{message});
            QVERIFY(w->isAdding());
            QCOMPARE(storedChanges().size(), 0);
            QCOMPARE(field(w, 7)->text(), QString("3000"));
            QCOMPARE(field(w, 2)->text(), date);
        }
    }

    // The luxury tax follows the tariff and the persons through the slabs
    // (the percent found for the tariff a person, applied to the whole
    // tariff), whichever box changes last. Slabs: 1001 to 2000 at 10 %,
    // 2001 to 5000 at 12.5 %.
    void luxuryTaxFollowsTariffAndPersons()
    {
        QVERIFY(login());
        exec("insert into ltrate(frate,srate,ltperc) values(2001,5000,12.5)");
        frmTrChange *w = open();
        QVERIFY(w);
        click(w, "cmdAdd");
        chooseRoom(w, 1);  // Asha, two persons
        QCOMPARE(field(w, 4)->text(), QString("2"));
        const struct {
            int box;
            const char *typed;
            const char *tax;
        } steps[] = {
            {7, "3000", "300"},  // 1500 a person: 10 % of 3000
            {4, "1", "375"},     // 3000 a person: 12.5 % of 3000
            {4, "3", "0"},       // 1000 a person: no slab
            {7, "4500", "450"},  // 1500 a person: 10 % of 4500
            {4, "", ""},         // no persons: no tax
            {4, "0", ""},        // nor for none
            {4, "1", "562.5"},   // 4500 a person: 12.5 % of 4500
        };
        for (const auto &step : steps) {
            type(field(w, step.box), step.typed);
            QCOMPARE(field(w, 1)->text(), QString(step.tax));
        }
        click(w, "cmdUpdate");
        QVERIFY(w->atRest());
        const QVariantList r = storedChanges().last();
        QCOMPARE(r.at(3).toDouble(), 1.0);
        QCOMPARE(r.at(4).toDouble(), 4500.0);
        QCOMPARE(r.at(5).toDouble(), 562.5);
        QVERIFY(env->dialogs.shown.isEmpty());
    }

    // Persons are a whole number from 1, as at check-in: a change for none,
    // or for a fraction of a person, is refused naming the box, with
    // nothing written; the tax it cannot have is cleared, never kept from
    // the persons before. A stored change holding 0 persons is corrected
    // before an edit of it is saved.
    void personsWholeFromOne()
    {
        QVERIFY(login());
        exec("insert into ltrate(frate,srate,ltperc) values(2001,5000,12.5)");
        frmTrChange *w = open();
        QVERIFY(w);
        click(w, "cmdAdd");
        chooseRoom(w, 1);
        type(field(w, 4), "1");
        type(field(w, 7), "3000");
        QCOMPARE(field(w, 1)->text(), QString("375"));
        const QString personsRefused = "'%1' in 'Persons' is not a whole number from 1 to 2147483647.";
        const struct {
            const char *persons;
            bool typed;  // else set as a program path would
        } cases[] = {{"0", true}, {"", true}, {"2.5", false}, {"-1", false}};
        for (const auto &c : cases) {
            if (c.typed)
                type(field(w, 4), c.persons);
            else
                field(w, 4)->setText(c.persons);
            QCOMPARE(field(w, 1)->text(), QString());
            click(w, "cmdUpdate");
            QCOMPARE(env->dialogs.messages(),
                     QStringList{*c.persons ? personsRefused.arg(c.persons)
                                            : QString("'Persons' is empty: it takes a whole number from 1 to "
                                                      "2147483647.")});
            env->dialogs.clear();
            QVERIFY(w->isAdding());
            QCOMPARE(QApplication::focusWidget(), field(w, 4));
            QCOMPARE(storedChanges().size(), 0);
        }
        // Nor is a change saved with no tax at all.
        type(field(w, 4), "2");
        QCOMPARE(field(w, 1)->text(), QString("300"));
        type(field(w, 1), "");
        click(w, "cmdUpdate");
        QCOMPARE(env->dialogs.messages(), QStringList{"'L. Tax' is empty: it takes a rate from 0 to 9999999999.99."});
        env->dialogs.clear();
        QCOMPARE(storedChanges().size(), 0);
        // A tax typed over the cleared box does not make 0 persons right.
        type(field(w, 4), "0");
        type(field(w, 1), "120");
        click(w, "cmdUpdate");
        QCOMPARE(env->dialogs.messages(), QStringList{personsRefused.arg("0")});
        env->dialogs.clear();
        click(w, "cmdCancel");

        // Stored with 0 persons: an edit is refused until Persons holds a
        // whole number from 1, and then the tax follows them.
        insertChange(11, d(11), 0, 1200, 375, 0, "old");
        click(w, "cmdRefresh");
        click(w, "cmdLast");
        QCOMPARE(field(w, 4)->text(), QString("0"));
        click(w, "cmdEdit");
        type(field(w, 8), "checked");
        click(w, "cmdUpdate");
        QCOMPARE(env->dialogs.messages(), QStringList{personsRefused.arg("0")});
        env->dialogs.clear();
        QCOMPARE(storedChanges().last().at(7).toString(), QString("old"));
        type(field(w, 4), "1");
        QCOMPARE(field(w, 1)->text(), QString("120"));  // 1200 a person: 10 %
        click(w, "cmdUpdate");
        QVERIFY(w->atRest());
        const QVariantList r = storedChanges().last();
        QCOMPARE(r.at(3).toDouble(), 1.0);
        QCOMPARE(r.at(4).toDouble(), 1200.0);
        QCOMPARE(r.at(5).toDouble(), 120.0);
        QCOMPARE(r.at(7).toString(), QString("checked"));
        QVERIFY(env->dialogs.shown.isEmpty());
    }

    // An empty or zero tariff would bill the following days at nothing:
    // refused as at check-in, with nothing written.
    void tariffRequired_data()
    {
        QTest::addColumn<QString>("tariff");
        QTest::addColumn<bool>("saved");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("zero with decimals") << "0.00" << false;
        QTest::newRow("a point alone") << "." << false;
        QTest::newRow("one rupee") << "1" << true;
    }
    void tariffRequired()
    {
        QFETCH(QString, tariff);
        QFETCH(bool, saved);
        QVERIFY(login());
        frmTrChange *w = open();
        QVERIFY(w);
        click(w, "cmdAdd");
        chooseRoom(w, 2);
        type(field(w, 7), tariff);
        click(w, "cmdUpdate");
        if (saved) {
            QVERIFY(w->atRest());
            QCOMPARE(storedChanges().size(), 1);
            return;
        }
        // A point alone is no number at all: the box's own refusal.
        QCOMPARE(env->dialogs.messages(),
                 QStringList{tariff == "." ? "'.' in 'Tariff' is not a rate from 0 to 9999999999.99."
                                           : "Tariff not accept 0 value please enter correct value to continue..."});
        QVERIFY(w->isAdding());
        QCOMPARE(storedChanges().size(), 0);
    }

    // A room without an open stay: Reg Code 0, no guest, no arrival; Persons
    // and E.Bed keep what they held; the change cannot be saved.
    void roomWithoutStay()
    {
        QVERIFY(login());
        frmTrChange *w = open();
        QVERIFY(w);
        click(w, "cmdAdd");
        chooseRoom(w, 2);
        type(field(w, 3), "150");
        chooseRoom(w, 3);
        QCOMPARE(field(w, 9)->text(), QString("0"));
        QVERIFY(box(w, "Text1")->text().isEmpty());
        QVERIFY(box(w, "Text2")->text().isEmpty());
        QCOMPARE(field(w, 4)->text(), QString("3"));
        QCOMPARE(field(w, 3)->text(), QString("150"));
        type(field(w, 7), "2000");
        QTest::keyClick(field(w, 7), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(env->dialogs.messages(), QStringList{"Room 103 has no guest checked in"});
        QVERIFY(w->isAdding());
        QCOMPARE(storedChanges().size(), 0);
        QCOMPARE(field(w, 7)->text(), QString("2000"));
        // Esc cancels: nothing is left behind.
        QTest::keyClick(field(w, 7), Qt::Key_Escape);
        QVERIFY(w->atRest());
        QCOMPARE(storedChanges().size(), 0);
    }

    // Stored values that the lookups would not give (persons and extra bed
    // other than the stay's, a tax other than the slab's) are shown as
    // stored, and neither the moves nor an Edit saved unchanged alter a row.
    void browsingLeavesRowsUnchanged()
    {
        QVERIFY(login());
        // Stored before amounts went to the paisa: kept as they are.
        insertChange(11, d(11), 5, 3000, 123.455, 77.125, "odd");
        insertChange(12, d(12), 1, 2000, 0, 0, "");
        insertChange(11, d(13), 2, 2500, 250, 0, "third");
        const QList<QVariantList> before = storedChanges();
        frmTrChange *w = open();
        QVERIFY(w);
        click(w, "cmdFirst");
        QCOMPARE(status(w), QString("Record: 1"));
        QCOMPARE(w->cmbRoom()->currentText(), QString("101"));
        QCOMPARE(field(w, 4)->text(), QString("5"));
        QCOMPARE(field(w, 7)->text(), QString("3000"));
        QCOMPARE(field(w, 1)->text(), QString("123.455"));
        QCOMPARE(field(w, 3)->text(), QString("77.125"));
        QCOMPARE(box(w, "Text1")->text(), QString("Asha"));
        QCOMPARE(box(w, "Text2")->text(), QString("10/03/2026"));
        for (const char *move : {"cmdNext", "cmdNext", "cmdPrevious", "cmdLast", "cmdFirst"})
            click(w, move);
        QCOMPARE(storedChanges(), before);
        // Edit and save without a change.
        click(w, "cmdEdit");
        QCOMPARE(status(w), QString("Edit record"));
        QCOMPARE(QApplication::focusWidget(), field(w, 2));
        click(w, "cmdUpdate");
        QVERIFY(w->atRest());
        QCOMPARE(storedChanges(), before);
        // Edit of the remark alone writes the remark alone.
        click(w, "cmdEdit");
        type(field(w, 8), "checked");
        click(w, "cmdUpdate");
        QList<QVariantList> after = before;
        after[0][7] = QStringLiteral("checked");
        QCOMPARE(storedChanges(), after);
        QVERIFY(env->dialogs.shown.isEmpty());
    }

    // Opened, the window shows the last change of the stays in the house
    // (the closed stay's change is not listed).
    void opensOnTheLastChange()
    {
        QVERIFY(login());
        QVERIFY(insertStay(13, 3, "Gone", d(1), 1, 0));
        insertChange(11, d(11), 2, 3000, 300, 0, "first");
        insertChange(12, d(12), 3, 3000, 0, 0, "second");
        insertChange(11, d(13), 2, 2500, 250, 0, "third");
        insertChange(13, d(2), 1, 1000, 0, 0, "closed");
        exec("update checkin set status='13' where CInCode=13");
        frmTrChange *w = open();
        QVERIFY(w);
        QCOMPARE(field(w, 8)->text(), QString("third"));
        QCOMPARE(status(w), QString("Record: 3"));
        QCOMPARE(w->adoPrimaryRS()->recordCount(), 3);
        QVERIFY(env->dialogs.shown.isEmpty());
        click(w, "cmdExit");
        QTRY_VERIFY(!app().windows().instanceOf(QStringLiteral("frmTrChange")));
    }

    // A stay checked out by another terminal after the list was read: its
    // change is neither changed nor deleted.
    void closedSinceRead()
    {
        QVERIFY(login());
        insertChange(11, d(11), 2, 3000, 300, 0, "first");
        const QList<QVariantList> before = storedChanges();
        frmTrChange *w = open();
        QVERIFY(w);
        exec("update checkin set status='11' where CInCode=11");
        click(w, "cmdEdit");
        type(field(w, 8), "late");
        click(w, "cmdUpdate");
        QCOMPARE(env->dialogs.messages(), QStringList{kClosed});
        QVERIFY(w->isEditing());
        QCOMPARE(storedChanges(), before);
        click(w, "cmdCancel");
        env->dialogs.clear();
        click(w, "cmdDelete");
        QCOMPARE(env->dialogs.messages(), QStringList{kClosed});
        QCOMPARE(storedChanges(), before);
        // Moved to another room's open stay: the stored change still
        // belongs to the closed one.
        env->dialogs.clear();
        click(w, "cmdEdit");
        chooseRoom(w, 2);
        type(field(w, 2), "14/03/2026");
        click(w, "cmdUpdate");
        QCOMPARE(env->dialogs.messages(), QStringList{kClosed});
        QCOMPARE(storedChanges(), before);
        click(w, "cmdCancel");
    }

    // Delete asks first, removes the row without a copy and shows the next
    // change (the last when the deleted one was last); Refresh reads the
    // list again: a checked-out stay's changes leave it, an undo brings
    // them back.
    void deleteAndRefresh()
    {
        QVERIFY(login());
        insertChange(11, d(11), 2, 3000, 300, 0, "first");
        insertChange(12, d(12), 3, 3000, 0, 0, "second");
        insertChange(11, d(13), 2, 2500, 250, 0, "third");
        frmTrChange *w = open();
        QVERIFY(w);
        click(w, "cmdFirst");
        env->dialogs.answer(Msg::No);
        click(w, "cmdDelete");
        QCOMPARE(storedChanges().size(), 3);
        env->dialogs.answer(Msg::Yes);
        click(w, "cmdDelete");
        QCOMPARE(env->dialogs.shown.last().text, QString("Confirm Deletion ?"));
        QCOMPARE(storedChanges().size(), 2);
        QCOMPARE(field(w, 8)->text(), QString("second"));
        click(w, "cmdLast");
        env->dialogs.answer(Msg::Yes);
        click(w, "cmdDelete");
        QCOMPARE(field(w, 8)->text(), QString("second"));
        QCOMPARE(scalar("select count(*) from tariffchange").toInt(), 1);

        insertChange(11, d(14), 2, 2600, 260, 0, "fourth");
        exec("update checkin set status='12' where CInCode=12");
        click(w, "cmdRefresh");
        QCOMPARE(field(w, 8)->text(), QString("fourth"));
        QCOMPARE(status(w), QString("Record: 1"));
        click(w, "cmdLast");
        QCOMPARE(status(w), QString("Record: 1"));
        exec("update checkin set status='' where CInCode=12");
        click(w, "cmdRefresh");
        QCOMPARE(field(w, 8)->text(), QString("second"));
        click(w, "cmdLast");
        QCOMPARE(status(w), QString("Record: 2"));
    }

    // Number boxes take digits and the point only, Persons no point.
    void numberBoxes()
    {
        QVERIFY(login());
        frmTrChange *w = open();
        QVERIFY(w);
        click(w, "cmdAdd");
        chooseRoom(w, 1);
        for (int i : {4, 7, 1, 3}) {
            type(field(w, i), "1a2-3.5x");
            QCOMPARE(field(w, i)->text(), QString(i == 4 ? "1235" : "123.5"));
        }
        type(field(w, 8), "a-1");
        QCOMPARE(field(w, 8)->text(), QString("a-1"));
        // F10 starts the calculator.
        env->launcher.installed = {QStringLiteral("xcalc")};
        QTest::keyClick(field(w, 8), Qt::Key_F10);
        QCOMPARE(env->launcher.started.size(), 1);
        QCOMPARE(field(w, 8)->text(), QString("a-1"));
        click(w, "cmdCancel");
    }
};

QTEST_MAIN(tst_frmTrChange)
#include "tst_frmTrChange.moc"
