// The room board as the main window opens it: the buttons' places in room
// order, the colours and flags after the repair, today's departures, the
// tooltips, counters and height, the clicks and their questions, the hand-over
// to check-out, rooms added or deleted while the board is open, activations,
// and the room colours under a skin.

#include "db/Connection.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/FocusRoundTrip.h"
#include "fixtures/Seed.h"
#include "fixtures/TestEnv.h"
#include "fixtures/WindowTest.h"
#include "frontdesk/frmInfo.h"
#include "frontdesk/FrontdeskWindows.h"
#include "shell/AppContext.h"
#include "shell/frmLogon.h"
#include "shell/frmMenu.h"
#include "shell/WindowRegistry.h"
#include "ui/Twips.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <memory>

namespace {

const QString kMaint = QStringLiteral("Change Status of Room to Under Maintenance ? ");
const QString kReserved = QStringLiteral("Change Status of Room to Reserved ? ");
const QString kAvailable = QStringLiteral("Change Status of Room to Available ? ");
const QString kCheckOut = QStringLiteral("Check-Out ? ");

QColor green() { return QColor(0, 255, 0); }
QColor red() { return QColor(255, 0, 0); }
QColor blue() { return QColor(0, 0, 255); }
QColor yellow() { return QColor(255, 255, 0); }
QColor black() { return QColor(0, 0, 0); }
QColor white() { return QColor(255, 255, 255); }
QColor grey() { return QColor(192, 192, 192); }

// The colour a button shows: a sample of its face away from caption and
// border, and of its caption's colour as painted.
QColor faceOf(QPushButton *b)
{
    return b->grab().toImage().pixelColor(4, 4);
}

} // namespace

class tst_frmInfo : public QObject, WindowTest {
    Q_OBJECT

    const QDate today{2026, 3, 14};

    void login(const QString &menuRights = QStringLiteral(" SU"))
    {
        logIntoCompany({.userRights = menuRights == QLatin1String(" SU") ? menuRights : QString(),
                        .menuRights = menuRights});
    }

    void showMenu()
    {
        showMainWindow();
        if (!menu)
            return;
        // Wide enough for the board's place at the right.
        menu->resize(1200, 800);
        registerFrontdeskWindows();
        // A window to come back from, and a stand-in check-out window that
        // keeps what it was handed.
        app().windows().registerWindow("frmOther", [] {
            auto *w = new QWidget;
            w->resize(200, 100);
            return w;
        });
        app().windows().registerWindow("frmCheckOut", [] {
            auto *w = new QWidget;
            w->setWindowTitle("Check-Out Entries");
            w->resize(200, 100);
            return w;
        });
    }

    // Rooms by code, name and flag (other columns fixed), inserted in the
    // order given.
    [[nodiscard]] bool addRoom(qint64 code, const QString &name, const QVariant &flag, double rate1 = 1000,
                               double lt1 = 100, const QString &type = "Deluxe")
    {
        return seed::room({.code = code, .name = name, .rate1 = rate1, .lt1 = lt1, .type = type, .flag = flag});
    }

    [[nodiscard]] bool addStay(qint64 key, qint64 room, const QString &guest, const QString &city,
                               const QDate &departure, const QVariant &status = QVariant())
    {
        return seed::openStay({.key = key,
                               .arrival = today.addDays(-2),
                               .departure = departure.isValid() ? QVariant(departure) : QVariant(),
                               .room = room,
                               .party = 0,
                               .guest = guest,
                               .city = city,
                               .persons = 1,
                               .rate = 1000,
                               .status = status});
    }

    void addBooking(qint64 key, const QDate &arrival, const QVariant &status = QVariant())
    {
        exec("insert into abook(CInCode,RegNo,Cdate,cname,status) values(?,?,?,'Guest',?)",
             {key, QString::number(key), app().gConn->bindDate(arrival), status});
    }

    static QString flagOf(qint64 room)
    {
        return scalar("select flag from roommast where Rocode = ?", {room}).toString();
    }

    frmInfo *open() { return openWindow<frmInfo>("frmInfo"); }

    static QString counter(frmInfo *w, const char *name)
    {
        return w->findChild<QLabel *>(QString::fromLatin1(name))->text();
    }

    // Another window of the workspace becomes active, then the board again.
    void comeBack()
    {
        QVERIFY(app().windows().open("frmOther"));
        menu->workspace()->setActiveSubWindow(app().windows().subWindowOf("frmInfo"));
    }

    void click(frmInfo *w, int k) { QTest::mouseClick(w->cmdRoom(k), Qt::LeftButton); }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    void init() { newEnv(today, QTime(9, 5)); }

    void cleanup() { endCase({.nothingUnanswered = true, .everyAnswerUsed = true}); }

    // The board's places: the blank pattern button first, six to a row,
    // rooms in Rocode order whatever order they were stored in; the window's
    // height by the number of rooms.
    void boardPlaces_data()
    {
        QTest::addColumn<int>("rooms");
        QTest::addColumn<int>("heightTwips");
        // 495 x (n / 6 + 1) + 2500.
        QTest::newRow("six") << 6 << 3490;
        QTest::newRow("seven") << 7 << 3573;  // 3572.5
        QTest::newRow("twelve") << 12 << 3985;
    }
    void boardPlaces()
    {
        QFETCH(int, rooms);
        QFETCH(int, heightTwips);
        login();
        // Stored from the highest code down.
        for (int code = rooms; code >= 1; --code)
            QVERIFY(addRoom(code, QString::number(100 + code), ""));
        showMenu();
        frmInfo *w = open();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Info."));
        QCOMPARE(w->roomCount(), rooms);

        // Left/Top in twips of positions 0 to 7.
        const QPoint places[] = {{1, 2295},    {626, 2295},  {1251, 2295}, {1876, 2295},
                                 {2501, 2295}, {3126, 2295}, {1, 2790},    {626, 2790}};
        QPushButton *pattern = w->cmdRoom(0);
        QCOMPARE(pattern->objectName(), QString("cmdRoom(0)"));
        QCOMPARE(pattern->text(), QString());
        QCOMPARE(frmInfo::backColorOf(pattern), grey());
        for (int k = 0; k <= rooms; ++k) {
            QPushButton *b = w->cmdRoom(k);
            QVERIFY(b);
            QCOMPARE(b->objectName(), QString("cmdRoom(%1)").arg(k));
            QVERIFY(b->isVisible());
            QCOMPARE(b->size(), QSize(twipsToPixels(615), twipsToPixels(495)));
            QCOMPARE(b->font().family(), QString("Verdana"));
            QVERIFY(b->font().bold());
            if (k < 8)
                QCOMPARE(b->pos(), QPoint(twipsToPixels(places[k].x()), twipsToPixels(places[k].y())));
            if (k > 0) {
                QCOMPARE(b->text(), QString::number(100 + k));
                QCOMPARE(b->property("Tag").toString(), QString::number(k));
            }
        }
        QVERIFY(!w->cmdRoom(rooms + 1));
        QCOMPARE(w->height(), twipsToPixels(heightTwips));
        QCOMPARE(w->width(), twipsToPixels(3840));
        QMdiSubWindow *sub = app().windows().subWindowOf("frmInfo");
        QVERIFY(sub);
        QVERIFY(sub->contentsRect().height() >= w->height());
        QCOMPARE(sub->pos(), QPoint(twipsToPixels(7700), twipsToPixels(1)));
        QVERIFY(!(sub->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(sub->windowFlags() & Qt::WindowMaximizeButtonHint));

        // The legend in reading order, three to a row 1280 twips apart, each
        // row as high as its captions need (at least 255 twips) and under the
        // one before, with its captions and colours.
        const struct {
            const char *name, *caption;
            QColor back;
        } legend[] = {{"cmdAvail", "Available", green()},   {"cmdOccu", "Occupied", red()},
                      {"cmdMaint", "Mntnance", yellow()},   {"cmdNotReady", "Not Ready", blue()},
                      {"cmdReserved", "Reserved", black()}, {"cmdExpChOut", "Exp ChOut", red()}};
        int rowHeight = 0;
        for (int i = 0; i < 6; ++i) {
            auto *b = w->findChild<QPushButton *>(legend[i].name);
            QVERIFY2(b, legend[i].name);
            QCOMPARE(b->text(), QString(legend[i].caption));
            QCOMPARE(frmInfo::backColorOf(b), legend[i].back);
            if (i == 0)
                rowHeight = b->height();
            QVERIFY(rowHeight >= twipsToPixels(255) && rowHeight >= b->sizeHint().height());
            QCOMPARE(b->geometry(),
                     QRect(twipsToPixels(1280 * (i % 3)), rowHeight * (i / 3), twipsToPixels(1270), rowHeight));
        }
        // The counters below the legend.
        QVERIFY(w->findChild<QLabel *>("txtTotalRooms")->y() >= 2 * rowHeight);
        QCOMPARE(counter(w, "txtTotalRooms"), QString::number(rooms));
        QCOMPARE(counter(w, "txtReadyRoom"), QString::number(rooms));
    }

    // A larger font for the legend's captions makes its rows taller; the counters and the board move
    // down by as much and the window grows with them, so nothing covers
    // anything.
    void tallerLegendMovesTheBoard()
    {
        login();
        for (int code = 1; code <= 7; ++code)
            QVERIFY(addRoom(code, QString::number(100 + code), ""));
        showMenu();
        frmInfo *w = open();
        QVERIFY(w);
        auto *avail = w->findChild<QPushButton *>("cmdAvail");
        auto *notReady = w->findChild<QPushButton *>("cmdNotReady");
        QLabel *total = w->findChild<QLabel *>("txtTotalRooms");
        const int totalTop = total->y(), boardTop = w->cmdRoom(7)->y(), height = w->height();
        QCOMPARE(notReady->y(), avail->height());

        w->setStyleSheet("QPushButton { font-size: 24px; }");
        const int rowHeight = avail->height();
        QVERIFY(rowHeight >= avail->sizeHint().height());
        QVERIFY(rowHeight > twipsToPixels(255));
        QCOMPARE(notReady->geometry(), QRect(0, rowHeight, twipsToPixels(1270), rowHeight));
        const int lower = 2 * rowHeight - twipsToPixels(510);
        QCOMPARE(total->y(), totalTop + lower);
        QCOMPARE(w->cmdRoom(7)->y(), boardTop + lower);
        QCOMPARE(w->height(), height + lower);
        QVERIFY(app().windows().subWindowOf("frmInfo")->contentsRect().height() >= w->height());
        QVERIFY(total->y() >= notReady->geometry().bottom());
    }

    // The repair makes exactly the rooms with an open stay occupied, both
    // ways; the colours, text colours and tooltips by state; the counters.
    void statesAndCounters()
    {
        login();
        QVERIFY(addRoom(1, "101", "N"));  // open stay: occupied
        QVERIFY(addRoom(2, "102", "O"));  // no stay: available
        QVERIFY(addRoom(3, "103", "O"));  // its stay closed: available
        QVERIFY(addRoom(4, "104", "M", 1250.5, 0, "Suite"));
        QVERIFY(addRoom(5, "105", QVariant(), 1250.5, 12.25, "Suite"));
        QVERIFY(addRoom(6, "106", "R"));
        QVERIFY(addRoom(7, "107", ""));   // open stay leaving today
        QVERIFY(addRoom(8, "108", "X"));  // no state of the board
        QVERIFY(addStay(11, 1, "Asha Rao", "Pune", today.addDays(1)));
        QVERIFY(addStay(12, 3, "Gone", "Goa", today, "12"));
        QVERIFY(addStay(13, 7, "Ravi", "Agra", today));
        // Pending bookings: two today, one tomorrow; taken-up ones don't count.
        addBooking(1, today);
        addBooking(2, today, "");
        addBooking(3, today, "15");
        addBooking(4, today.addDays(1));
        addBooking(5, today.addDays(2));
        showMenu();
        frmInfo *w = open();
        QVERIFY(w);
        QVERIFY(env->dialogs.shown.isEmpty());

        const struct {
            int room;
            const char *flag;
            QColor back, text;
            const char *tip;
        } expected[] = {
            {1, "O", red(), black(), "Asha Rao,  Pune"},
            {2, "", green(), black(), "1000,  100,  Deluxe"},
            {3, "", green(), black(), "1000,  100,  Deluxe"},
            {4, "M", yellow(), black(), ""},
            {5, "", green(), black(), "1250.5,  12.25,  Suite"},
            {6, "R", black(), white(), ""},
            {7, "O", red(), white(), "Ravi,  Agra"},
            {8, "X", grey(), black(), ""},
        };
        for (const auto &e : expected) {
            const QByteArray at = QByteArray::number(e.room);
            QCOMPARE(flagOf(e.room), QString(e.flag));
            QPushButton *b = w->cmdRoom(e.room);
            QVERIFY2(frmInfo::backColorOf(b) == e.back, at);
            QVERIFY2(b->property("velmarTextColor").value<QColor>() == e.text, at);
            QCOMPARE(b->toolTip(), QString(e.tip));
        }
        QCOMPARE(counter(w, "txtTotalRooms"), QString("8"));
        QCOMPARE(counter(w, "txtOccupied"), QString("2"));
        QCOMPARE(counter(w, "txtReadyRoom"), QString("3"));
        QCOMPARE(counter(w, "txtReservedToday"), QString("2"));
        QCOMPARE(counter(w, "txtReservedTommorow"), QString("1"));

        // The next day room 107's guest leaves tomorrow: black on red; the
        // stay of 101 closes elsewhere: 101 becomes available at the next
        // activation.
        env->clock.set(today.addDays(-1), QTime(9, 0));
        exec("update checkin set status='20' where CInCode=11");
        comeBack();
        QCOMPARE(frmInfo::backColorOf(w->cmdRoom(7)), red());
        QCOMPARE(w->cmdRoom(7)->property("velmarTextColor").value<QColor>(), black());
        QCOMPARE(flagOf(1), QString(""));
        QCOMPARE(frmInfo::backColorOf(w->cmdRoom(1)), green());
        QCOMPARE(counter(w, "txtOccupied"), QString("1"));
        QCOMPARE(counter(w, "txtReservedToday"), QString("0"));
        QCOMPARE(counter(w, "txtReservedTommorow"), QString("2"));
        QVERIFY(env->dialogs.shown.isEmpty());
    }

    // Nothing occupied and nothing ready: those counters are blank; no
    // booking gives "0".
    void blankCounters()
    {
        login();
        QVERIFY(addRoom(1, "101", "M"));
        QVERIFY(addRoom(2, "102", "N"));
        showMenu();
        frmInfo *w = open();
        QVERIFY(w);
        QCOMPARE(counter(w, "txtTotalRooms"), QString("2"));
        QCOMPARE(counter(w, "txtOccupied"), QString());
        QCOMPARE(counter(w, "txtReadyRoom"), QString());
        QCOMPARE(counter(w, "txtReservedToday"), QString("0"));
        QCOMPARE(counter(w, "txtReservedTommorow"), QString("0"));
    }

    // A click asks by the colour last painted; Yes writes the flag, No writes
    // nothing; every click ends with a refresh.
    void statusClicks_data()
    {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QColor>("back");
        const int Y = Msg::Yes, N = Msg::No;
        QTest::newRow("available to maintenance") << "" << QList<int>{Y} << QStringList{kMaint} << "M" << yellow();
        QTest::newRow("available to reserved")
            << "" << QList<int>{N, Y} << QStringList{kMaint, kReserved} << "R" << black();
        QTest::newRow("available, No twice")
            << "" << QList<int>{N, N} << QStringList{kMaint, kReserved} << "" << green();
        QTest::newRow("not ready to available") << "N" << QList<int>{Y} << QStringList{kAvailable} << "" << green();
        QTest::newRow("not ready, No") << "N" << QList<int>{N} << QStringList{kAvailable} << "N" << blue();
        QTest::newRow("maintenance to available") << "M" << QList<int>{Y} << QStringList{kAvailable} << "" << green();
        QTest::newRow("reserved to available") << "R" << QList<int>{Y} << QStringList{kAvailable} << "" << green();
        QTest::newRow("reserved, No") << "R" << QList<int>{N} << QStringList{kAvailable} << "R" << black();
    }
    void statusClicks()
    {
        QFETCH(QString, flag);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, questions);
        QFETCH(QString, after);
        QFETCH(QColor, back);
        login();
        QVERIFY(addRoom(1, "101", flag));
        QVERIFY(addRoom(2, "102", ""));
        showMenu();
        frmInfo *w = open();
        QVERIFY(w);

        // Meanwhile another terminal puts 102 under maintenance: the click's
        // refresh shows it.
        exec("update roommast set flag='M' where Rocode=2");
        for (int a : answers)
            env->dialogs.answer(a);
        click(w, 1);
        QCOMPARE(env->dialogs.messages(), questions);
        for (const ShownBox &box : env->dialogs.shown)
            QCOMPARE(box.style, int(Msg::YesNo));
        QCOMPARE(flagOf(1), after);
        QCOMPARE(frmInfo::backColorOf(w->cmdRoom(1)), back);
        QCOMPARE(frmInfo::backColorOf(w->cmdRoom(2)), yellow());
        QCOMPARE(flagOf(2), QString("M"));
    }

    // An occupied room: Yes hands the room's name to the check-out window
    // and opens it; the room stays occupied. No opens nothing. The pattern
    // button asks nothing and refreshes.
    void occupiedAndPatternClicks()
    {
        login();
        QVERIFY(addRoom(1, "101", ""));
        QVERIFY(addRoom(2, "102", ""));
        QVERIFY(addStay(5, 2, "Asha Rao", "Pune", today.addDays(2)));
        showMenu();
        frmInfo *w = open();
        QVERIFY(w);
        QCOMPARE(frmInfo::backColorOf(w->cmdRoom(2)), red());

        env->dialogs.answer(Msg::No);
        click(w, 2);
        QCOMPARE(env->dialogs.messages(), QStringList{kCheckOut});
        QVERIFY(!app().windows().instanceOf("frmCheckOut"));

        env->dialogs.clear();
        env->dialogs.answer(Msg::Yes);
        click(w, 2);
        QCOMPARE(env->dialogs.messages(), QStringList{kCheckOut});
        QWidget *checkOut = app().windows().instanceOf("frmCheckOut");
        QVERIFY(checkOut);
        QCOMPARE(checkOut->property("Tag").toString(), QString("102"));
        QVERIFY(checkOut->isVisible());
        QCOMPARE(menu->workspace()->activeSubWindow(), app().windows().subWindowOf("frmCheckOut"));
        QCOMPARE(flagOf(2), QString("O"));
        QCOMPARE(frmInfo::backColorOf(w->cmdRoom(2)), red());

        // The pattern: no question, but the board refreshes (101 now
        // occupied elsewhere).
        env->dialogs.clear();
        QVERIFY(addStay(6, 1, "Ravi", "Agra", today.addDays(1)));
        click(w, 0);
        QVERIFY(env->dialogs.shown.isEmpty());
        QCOMPARE(frmInfo::backColorOf(w->cmdRoom(1)), red());
        QCOMPARE(counter(w, "txtOccupied"), QString("2"));
    }

    // Check-out is offered only to a user with its right (menu 11): a clerk
    // with the check-in entries (08) but not check-out is asked nothing on
    // an occupied room but told he may not open it, and no check-out window
    // opens.
    void checkOutOnlyWithItsRight_data()
    {
        QTest::addColumn<QString>("menuRights");
        QTest::addColumn<bool>("offered");
        QTest::newRow("clerk without check-out") << " 08 10" << false;
        QTest::newRow("clerk with check-out") << " 08 11" << true;
        QTest::newRow("super user") << " SU" << true;
    }
    void checkOutOnlyWithItsRight()
    {
        QFETCH(QString, menuRights);
        QFETCH(bool, offered);
        login(menuRights);
        QVERIFY(addRoom(1, "101", ""));
        QVERIFY(addStay(5, 1, "Asha Rao", "Pune", today.addDays(2)));
        showMenu();
        frmInfo *w = open();
        QVERIFY(w);
        QCOMPARE(frmInfo::backColorOf(w->cmdRoom(1)), red());
        if (offered)
            env->dialogs.answer(Msg::Yes);
        click(w, 1);
        QCOMPARE(env->dialogs.messages(),
                 QStringList{offered ? kCheckOut : QStringLiteral("You are not allowed to open Check-Out.")});
        QCOMPARE(app().windows().instanceOf("frmCheckOut") != nullptr, offered);
        QCOMPARE(flagOf(1), QString("O"));
    }

    // Rooms added or deleted while the board is open: the next activation
    // builds the board anew, with no error box.
    void roomsChangeWhileOpen()
    {
        login();
        for (int code = 1; code <= 5; ++code)
            QVERIFY(addRoom(code * 10, QString::number(100 + code), ""));
        showMenu();
        frmInfo *w = open();
        QVERIFY(w);
        QCOMPARE(w->roomCount(), 5);
        QCOMPARE(w->height(), twipsToPixels(3408));  // 495 x (5/6 + 1) + 2500 = 3407.5

        // A room between the others and one opening the second row.
        QVERIFY(addRoom(25, "125", "M"));
        QVERIFY(addRoom(60, "160", ""));
        comeBack();
        QVERIFY2(env->dialogs.shown.isEmpty(), qPrintable(env->dialogs.messages().join("; ")));
        QCOMPARE(w->roomCount(), 7);
        const QStringList names = {"101", "102", "125", "103", "104", "105", "160"};
        for (int k = 1; k <= 7; ++k) {
            QCOMPARE(w->cmdRoom(k)->text(), names.at(k - 1));
            QVERIFY(w->cmdRoom(k)->isVisible());
        }
        QCOMPARE(frmInfo::backColorOf(w->cmdRoom(3)), yellow());
        QCOMPARE(frmInfo::backColorOf(w->cmdRoom(4)), green());
        QCOMPARE(w->cmdRoom(7)->pos(), QPoint(twipsToPixels(626), twipsToPixels(2790)));
        QCOMPARE(counter(w, "txtTotalRooms"), QString("7"));
        QCOMPARE(w->height(), twipsToPixels(3573));
        QMdiSubWindow *sub = app().windows().subWindowOf("frmInfo");
        QVERIFY(sub->contentsRect().height() >= w->height());
        // A click on the new room acts on it.
        env->dialogs.answer(Msg::Yes);
        click(w, 7);
        QCOMPARE(flagOf(60), QString("M"));

        // Two deleted: the board shrinks.
        exec("delete from roommast where Rocode in (25, 40)");
        comeBack();
        QVERIFY(env->dialogs.lastMessage() == kMaint);
        QCOMPARE(w->roomCount(), 5);
        QVERIFY(!w->cmdRoom(6));
        QCOMPARE(w->cmdRoom(3)->text(), QString("103"));
        QCOMPARE(w->cmdRoom(5)->text(), QString("160"));
        QCOMPARE(frmInfo::backColorOf(w->cmdRoom(5)), yellow());
        QCOMPARE(counter(w, "txtTotalRooms"), QString("5"));
        QCOMPARE(w->findChildren<QPushButton *>(QRegularExpression("^cmdRoom")).size(), 6);
    }

    // Only an activation from another window refreshes: the workspace
    // activating the same window again (the main window getting the focus
    // back after a box) shows a failing refresh's box no second time.
    void activationAfterBoxDoesNotRefresh()
    {
        login();
        QVERIFY(addRoom(1, "101", ""));
        showMenu();
        frmInfo *w = open();
        QVERIFY(w);
        QVERIFY(env->dialogs.shown.isEmpty());

        // From now on every refresh fails.
        QVERIFY(TestEnv::dropTable(*app().gConn, "abook"));
        comeBack();
        QCOMPARE(env->dialogs.shown.size(), 1);
        QVERIFY(env->dialogs.lastMessage().contains("  "));
        QCOMPARE(env->dialogs.shown.first().style, int(Msg::OkOnly));

        QVERIFY(focusLeavesAndComesBack(menu.get()));
        QMdiSubWindow *sub = app().windows().subWindowOf("frmInfo");
        emit menu->workspace()->subWindowActivated(sub);
        QCOMPARE(env->dialogs.shown.size(), 1);
    }

    // The repair is one transaction: when its second statement fails, the
    // occupied rooms keep their flag and the error box says why.
    void failedRepairChangesNothing()
    {
        login();
        QVERIFY(addRoom(1, "101", "O"));
        QVERIFY(addRoom(2, "102", "M"));
        QVERIFY(addStay(5, 1, "Asha Rao", "Pune", today.addDays(1)));
        showMenu();
        QVERIFY(TestEnv::dropTable(*app().gConn, "checkin"));
        frmInfo *w = open();
        QVERIFY(w);
        QVERIFY(!env->dialogs.shown.isEmpty());
        for (const QString &text : env->dialogs.messages())
            QVERIFY2(QRegularExpression("^-?\\d+  \\S").match(text).hasMatch(), qPrintable(text));
        QCOMPARE(flagOf(1), QString("O"));
        QCOMPARE(flagOf(2), QString("M"));
    }

    // The Window menu item opens the board; so does the start-up when the
    // settings ask for it.
    void openedByMenuAndAtStart()
    {
        login();
        QVERIFY(addRoom(1, "101", ""));
        showMenu();
        menu->applyActivation();
        QAction *item = menuItem("Information Window");
        QVERIFY(item);
        QVERIFY(item->isEnabled());
        item->trigger();
        auto *w = qobject_cast<frmInfo *>(app().windows().instanceOf("frmInfo"));
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QCOMPARE(w->roomCount(), 1);
        menu.reset();
        app().windows().clear();

        // Start-up with [Options] Info = 1.
        env->writeIni("Options", "Info", "1");
        registerFrontdeskWindows();
        menu = env->showMainWindow();
        QVERIFY(menu);
        w = qobject_cast<frmInfo *>(app().windows().instanceOf("frmInfo"));
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QCOMPARE(frmInfo::backColorOf(w->cmdRoom(1)), green());
    }

    // Under a skin the window takes the skin's colours; each room and legend
    // button keeps its own.
    void roomColoursUnderSkin()
    {
        login();
        QFile skin(env->path("Blue.skn"));
        QVERIFY(skin.open(QIODevice::WriteOnly));
        skin.write("Background=#D6E6F2\nText=#0B2545\nAccent=#13679E\n");
        skin.close();
        env->writeIni("Skin", "Skin", env->path("Blue.skn"));
        QVERIFY(addRoom(1, "101", ""));
        QVERIFY(addRoom(2, "102", "N"));
        QVERIFY(addRoom(3, "103", "R"));
        QVERIFY(addStay(7, 4, "Ravi", "Agra", today));
        QVERIFY(addRoom(4, "104", ""));
        showMenu();
        frmInfo *w = open();
        QVERIFY(w);
        QCOMPARE(w->palette().color(QPalette::Window), QColor("#D6E6F2"));
        QCOMPARE(faceOf(w->cmdRoom(0)), grey());
        QCOMPARE(faceOf(w->cmdRoom(1)), green());
        QCOMPARE(faceOf(w->cmdRoom(2)), blue());
        QCOMPARE(faceOf(w->cmdRoom(3)), black());
        QCOMPARE(faceOf(w->cmdRoom(4)), red());
        QCOMPARE(faceOf(w->findChild<QPushButton *>("cmdMaint")), yellow());
        // White caption on red: the caption's pixels are white, none black.
        const QImage face = w->cmdRoom(4)->grab().toImage();
        bool whiteText = false, blackText = false;
        for (int y = 0; y < face.height(); ++y)
            for (int x = 4; x < face.width() - 4; ++x) {
                const QColor c = face.pixelColor(x, y);
                whiteText |= c == white();
                blackText |= c == black();
            }
        QVERIFY(whiteText);
        QVERIFY(!blackText);
        // Skinned again (the menu item chosen while open): colours stay.
        app().windows().open("frmInfo");
        QCOMPARE(faceOf(w->cmdRoom(1)), green());
    }
};

QTEST_MAIN(tst_frmInfo)
#include "tst_frmInfo.moc"
