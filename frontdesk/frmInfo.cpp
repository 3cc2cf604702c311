#include "frontdesk/frmInfo.h"

#include "clock/Clock.h"
#include "convert/Convert.h"
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "dialogs/Dialogs.h"
#include "frontdesk/RoomFlags.h"
#include "shell/AppContext.h"
#include "shell/ChildWindow.h"
#include "shell/ErrorBox.h"
#include "shell/WindowRegistry.h"
#include "ui/Twips.h"
#include "ui/WorkspaceActivation.h"

#include <QEvent>
#include <QHash>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <cmath>
#include <exception>

namespace {

// Board geometry in twips: six positions to a row, buttons 615 x 495 with a
// gap of 10 between columns; rows touch.
constexpr int kColumns = 6;
constexpr int kButtonWidth = 615;
constexpr int kButtonHeight = 495;
constexpr int kColumnStep = 625;
constexpr int kBoardLeft = 1;
constexpr int kBoardTop = 2295;
constexpr int kWindowWidth = 3840;
constexpr int kHeightBase = 2500;
constexpr int kWindowLeft = 7700;
constexpr int kWindowTop = 1;

// The legend: three buttons to a row, 1280 apart and 1270 wide; each row as
// high as its captions need, at least 255, the rows one under the other.
// Where they need more than the designed 510, the counters and the board
// stand lower by as much.
constexpr int kLegendColumns = 3;
constexpr int kLegendStep = 1280;
constexpr int kLegendWidth = 1270;
constexpr int kLegendHeight = 255;
constexpr int kLegendBottom = 2 * kLegendHeight;

// Number of the error box when the check-out window cannot be opened.
constexpr int kCannotOpen = 5;

const char *const kBackProperty = "velmarBackColor";
const char *const kTextProperty = "velmarTextColor";

const QString kCheckOutWindow = QStringLiteral("frmCheckOut");
const QString kAskCheckOut = QStringLiteral("Check-Out ? ");
const QString kAskMaintenance = QStringLiteral("Change Status of Room to Under Maintenance ? ");
const QString kAskReserved = QStringLiteral("Change Status of Room to Reserved ? ");
const QString kAskAvailable = QStringLiteral("Change Status of Room to Available ? ");

QColor black() { return colorFromBgr(0); }
QColor white() { return colorFromBgr(16777215); }

// A failed step: the number and description the error box shows.
struct Failure {
    int number;
    QString description;
};

[[noreturn]] void fail(const DbError &e)
{
    throw Failure{e.number, e.description};
}

Connection &conn()
{
    if (!app().gConn)
        throw Failure{kCannotOpen, QStringLiteral("No database is open.")};
    return *app().gConn;
}

std::unique_ptr<RecordSet> queryOrFail(Connection &c, const QString &sql, const QVariantList &params = {})
{
    DbError e;
    std::unique_ptr<RecordSet> rs = c.query(sql, params, &e);
    if (!rs)
        fail(e.isError() ? e : c.lastError());
    return rs;
}

// Runs a handler of the window: a failure shows the number, two blanks and
// the description, and the rest of the handler is skipped.
template <class F> void handler(F &&body)
{
    try {
        body();
    } catch (const Failure &f) {
        ShowErrorBox(f.number, QStringLiteral("  "), f.description);
    } catch (const std::exception &e) {
        ShowErrorBox(kCannotOpen, QStringLiteral("  "), QString::fromLocal8Bit(e.what()));
    }
}

// "" & value: Null gives "", numbers their plain decimal text.
QString textOf(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return QString();
    if (IsNumberValue(v))
        return NumText(v.toDouble());
    return v.toString();
}

QDate today()
{
    return app().today();
}

// Makes the rooms with an open stay exactly the occupied ones.
void repairFlags(Connection &c)
{
    DbError e;
    if (!RoomFlags(c).repair(&e))
        fail(e);
}

QString pendingBookings(Connection &c, const QDate &day)
{
    DbError e;
    const QVariant n = c.scalar(QStringLiteral("select count(RegNo) from abook "
                                               "where (status='' or status is null) and Cdate = ?"),
                                {c.bindDate(day)}, &e);
    if (e.isError())
        fail(e);
    return n.isNull() ? QStringLiteral("0") : textOf(n);
}

} // namespace

QColor frmInfo::availableColor() { return colorFromBgr(65280); }
QColor frmInfo::occupiedColor() { return colorFromBgr(255); }
QColor frmInfo::notReadyColor() { return colorFromBgr(16711680); }
QColor frmInfo::maintenanceColor() { return colorFromBgr(65535); }
QColor frmInfo::reservedColor() { return black(); }
QColor frmInfo::patternColor() { return QColor(192, 192, 192); }

frmInfo::frmInfo(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmInfo"));
    setWindowTitle(QStringLiteral("Info."));
    buildUi();
    handler([this] { load(); });
    onWorkspaceActivation(this, [this] { Refresh(); });
}

frmInfo::~frmInfo() = default;

QPushButton *frmInfo::cmdRoom(int k) const
{
    return k >= 0 && k < m_rooms.size() ? m_rooms.at(k) : nullptr;
}

QColor frmInfo::backColorOf(const QPushButton *button)
{
    return button ? button->property(kBackProperty).value<QColor>() : QColor();
}

// ---- layout ----

void frmInfo::buildUi()
{
    setFixedWidth(twipsToPixels(kWindowWidth));
    setFixedHeight(twipsToPixels(kHeightBase));

    const QFont legendFont = makeFont(QStringLiteral("Times New Roman"), 8.25);
    const struct {
        const char *name;
        const char *caption;
    } legend[] = {
        {"cmdAvail", "Available"},    {"cmdOccu", "Occupied"},     {"cmdMaint", "Mntnance"},
        {"cmdNotReady", "Not Ready"}, {"cmdReserved", "Reserved"}, {"cmdExpChOut", "Exp ChOut"},
    };
    for (const auto &l : legend) {
        auto *b = new QPushButton(QString::fromLatin1(l.caption), this);
        b->setObjectName(QString::fromLatin1(l.name));
        b->setFont(legendFont);
        b->setFocusPolicy(Qt::NoFocus);
        m_legend.append(b);
    }
    paintLegend();

    const struct {
        const char *caption;
        const char *name;
        int top;
        QLabel **value;
    } counters[] = {
        {"Total Rooms", "txtTotalRooms", 600, &m_txtTotalRooms},
        {"Occupied", "txtOccupied", 960, &m_txtOccupied},
        {"Ready", "txtReadyRoom", 1320, &m_txtReadyRoom},
        {"Reserved Tommorow", "txtReservedTommorow", 1680, &m_txtReservedTommorow},
        {"Reserved Today", "txtReservedToday", 2040, &m_txtReservedToday},
    };
    for (const auto &c : counters) {
        auto *caption = new QLabel(QString::fromLatin1(c.caption), this);
        caption->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(c.name).mid(3));
        placeTwips(caption, 120, c.top, 1940, 255);
        auto *value = new QLabel(this);
        value->setObjectName(QString::fromLatin1(c.name));
        placeTwips(value, 2100, c.top, 1635, 255);
        *c.value = value;
        m_counters.append({caption, c.top});
        m_counters.append({value, c.top});
    }

    // The pattern button: blank, light grey, no room.
    m_rooms.append(makeRoomButton(0));
    paint(m_rooms.first(), patternColor(), black());
    layOutLegend();
}

QPushButton *frmInfo::makeRoomButton(int position)
{
    auto *b = new QPushButton(this);
    b->setObjectName(QStringLiteral("cmdRoom(%1)").arg(position));
    b->setFont(makeFont(QStringLiteral("Verdana"), 9.75, true));
    placeRoomButton(b, position);
    connect(b, &QPushButton::clicked, this, [this, b] {
        const int k = int(m_rooms.indexOf(b));
        if (k >= 0)
            RoomClick(k);
    });
    return b;
}

void frmInfo::placeRoomButton(QPushButton *b, int position) const
{
    placeTwips(b, kBoardLeft + kColumnStep * (position % kColumns), kBoardTop + kButtonHeight * (position / kColumns),
               kButtonWidth, kButtonHeight);
    b->move(b->x(), b->y() + m_legendOverflow);
}

// Lays the legend out by the height its captions need at the font and style
// they have now (a skin's style sheet pads buttons), and moves the counters
// and the board below it.
void frmInfo::layOutLegend()
{
    int rowHeight = twipsToPixels(kLegendHeight);
    for (QPushButton *b : std::as_const(m_legend))
        rowHeight = qMax(rowHeight, b->sizeHint().height());
    for (int i = 0; i < m_legend.size(); ++i)
        m_legend.at(i)->setGeometry(twipsToPixels(kLegendStep * (i % kLegendColumns)), rowHeight * (i / kLegendColumns),
                                    twipsToPixels(kLegendWidth), rowHeight);
    const int rows = (int(m_legend.size()) + kLegendColumns - 1) / kLegendColumns;
    const int overflow = qMax(0, rowHeight * rows - twipsToPixels(kLegendBottom));
    if (overflow == m_legendOverflow)
        return;
    m_legendOverflow = overflow;
    for (const Counter &c : std::as_const(m_counters))
        c.label->move(c.label->x(), twipsToPixels(c.top) + overflow);
    for (int k = 0; k < m_rooms.size(); ++k)
        placeRoomButton(m_rooms.at(k), k);
    setHeightFor(roomCount());
}

// Gives the board exactly one button per room after the pattern; buttons
// that stay are painted afresh, as a board built anew would be.
void frmInfo::resizeBoard(int rooms)
{
    while (m_rooms.size() > rooms + 1) {
        QPushButton *b = m_rooms.takeLast();
        b->hide();
        b->setObjectName(QString());
        b->deleteLater();
    }
    for (int k = 1; k < m_rooms.size(); ++k)
        paint(m_rooms.at(k), patternColor(), black());
    while (m_rooms.size() < rooms + 1) {
        QPushButton *b = makeRoomButton(int(m_rooms.size()));
        paint(b, patternColor(), black());
        b->show();
        m_rooms.append(b);
    }
}

// Each button keeps its own colours under the skin: its own style sheet
// wins over the one the skin gives the window.
void frmInfo::paint(QPushButton *button, const QColor &back, const QColor &text)
{
    if (backColorOf(button) == back && button->property(kTextProperty).value<QColor>() == text)
        return;
    button->setProperty(kBackProperty, back);
    button->setProperty(kTextProperty, text);
    button->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1px solid #808080; padding: 0px; }")
            .arg(back.name(QColor::HexRgb), text.name(QColor::HexRgb)));
}

void frmInfo::paintLegend()
{
    const struct {
        const char *name;
        QColor back, text;
    } legend[] = {
        {"cmdAvail", availableColor(), black()},       {"cmdOccu", occupiedColor(), black()},
        {"cmdMaint", maintenanceColor(), black()},     {"cmdNotReady", notReadyColor(), black()},
        {"cmdReserved", reservedColor(), white()},     {"cmdExpChOut", occupiedColor(), white()},
    };
    for (const auto &l : legend)
        if (auto *b = findChild<QPushButton *>(QString::fromLatin1(l.name), Qt::FindDirectChildrenOnly))
            paint(b, l.back, l.text);
}

void frmInfo::setHeightFor(int rooms)
{
    const double twips = kButtonHeight * (rooms / double(kColumns) + 1) + kHeightBase;
    const int h = twipsToPixels(int(std::lround(twips))) + m_legendOverflow;
    if (h == height())
        return;
    setFixedHeight(h);
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->resize(size().grownBy(sub->contentsMargins()));
}

// ---- load and refresh ----

void frmInfo::load()
{
    // The board is built by the fill from the rooms there are now.
    repairFlags(conn());
    refreshSteps();
}

void frmInfo::Refresh()
{
    handler([this] {
        paintLegend();
        repairFlags(conn());
        refreshSteps();
    });
}

// Paints the board from the rooms (in Rocode order, so every button stays
// with its room on every engine), then height and counters.
void frmInfo::refreshSteps()
{
    Connection &c = conn();
    auto rs = queryOrFail(c, QStringLiteral("select Rocode, Roname, flag, rate1, lt1, status "
                                            "from roommast order by Rocode"));
    QList<Room> rooms;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        Room r;
        r.code = rs->value(0).toLongLong();
        r.name = textOf(rs->value(1));
        r.flag = rs->value(2);
        r.rate1 = rs->value(3);
        r.lt1 = rs->value(4);
        r.type = rs->value(5);
        rooms.append(r);
    }

    // The open stays by room; a room with several takes its first by key.
    struct Stay {
        QString name, city;
        QDate departure;
    };
    QHash<qint64, Stay> stays;
    auto open = queryOrFail(c, QStringLiteral("select roomno, cname, ccity, Coutdate from checkin "
                                              "where (status='' or status is null) order by roomno, CInCode"));
    for (open->moveFirst(); !open->eof(); open->moveNext()) {
        const qint64 room = open->value(0).toLongLong();
        if (!stays.contains(room))
            stays.insert(room, Stay{textOf(open->value(1)), textOf(open->value(2)),
                                    Connection::toDate(open->value(3))});
    }

    // Rooms added or deleted since the board was built: build it anew.
    bool same = rooms.size() == roomCount();
    for (int k = 0; same && k < rooms.size(); ++k)
        same = m_rooms.at(k + 1)->property("Tag").toString() == QString::number(rooms.at(k).code);
    if (!same)
        resizeBoard(int(rooms.size()));

    const QDate day = today();
    int occupied = 0;
    int ready = 0;
    for (int k = 1; k <= rooms.size(); ++k) {
        const Room &r = rooms.at(k - 1);
        QPushButton *b = m_rooms.at(k);
        QColor back = backColorOf(b);
        QColor text = black();
        b->setText(r.name);
        b->setProperty("Tag", QString::number(r.code));
        b->setVisible(true);
        const QString flag = r.flag.isNull() ? QString() : r.flag.toString();
        if (flag == QLatin1String("O")) {
            back = occupiedColor();
            auto it = stays.constFind(r.code);
            if (it != stays.constEnd()) {
                b->setToolTip(it->name + QStringLiteral(",  ") + it->city);
                if (it->departure.isValid() && it->departure == day)
                    text = white();
            }
            ++occupied;
        } else if (flag == QLatin1String("N")) {
            back = notReadyColor();
        } else if (flag == QLatin1String("M")) {
            back = maintenanceColor();
        } else if (flag == QLatin1String("R")) {
            back = reservedColor();
            text = white();
        } else if (flag.isEmpty()) {
            b->setToolTip(textOf(r.rate1) + QStringLiteral(",  ") + textOf(r.lt1) + QStringLiteral(",  ")
                          + textOf(r.type));
            back = availableColor();
            ++ready;
        }
        paint(b, back, text);
    }

    setHeightFor(int(rooms.size()));
    m_txtTotalRooms->setText(QString::number(rooms.size()));
    m_txtOccupied->setText(occupied ? QString::number(occupied) : QString());
    m_txtReadyRoom->setText(ready ? QString::number(ready) : QString());
    m_txtReservedToday->setText(pendingBookings(c, day));
    m_txtReservedTommorow->setText(pendingBookings(c, day.addDays(1)));
}

// ---- clicks ----

void frmInfo::RoomClick(int k)
{
    QPushButton *b = cmdRoom(k);
    if (!b)
        return;
    bool completed = false;
    handler([&] {
        auto ask = [](const QString &question) {
            return app().dialogs->msgBox(question, Msg::YesNo) == Msg::Yes;
        };
        auto setFlag = [&](const char *flag) {
            DbError e;
            if (!RoomFlags(conn()).set(qint64(Val(b->property("Tag").toString())), QString::fromLatin1(flag), &e))
                fail(e);
        };
        const QColor back = backColorOf(b);
        if (back == occupiedColor()) {
            // The room changes no flag here: check-out does. Check-out is
            // offered only to a user who may open it; any other is told so.
            if (app().windows().allows(kCheckOutWindow) && ask(kAskCheckOut))
                openCheckOut(b->text());
        } else if (back == availableColor()) {
            if (ask(kAskMaintenance)) {
                setFlag("M");
                paint(b, maintenanceColor(), black());
            } else if (ask(kAskReserved)) {
                setFlag("R");
                paint(b, reservedColor(), white());
            }
        } else if (back == notReadyColor() || back == maintenanceColor() || back == reservedColor()) {
            if (ask(kAskAvailable)) {
                setFlag("");
                paint(b, availableColor(), black());
            }
        }
        completed = true;
    });
    // A failed click skips the closing refresh.
    if (completed)
        Refresh();
}

void frmInfo::openCheckOut(const QString &roomName)
{
    WindowRegistry &windows = app().windows();
    QWidget *w = windows.take(kCheckOutWindow);
    if (!w && !windows.mayOpen(kCheckOutWindow))
        return;  // the registry said why
    if (!w)
        throw Failure{kCannotOpen, QStringLiteral("The check-out window cannot be opened.")};
    // The check-out window takes the room from its tag when it is activated.
    w->setProperty("Tag", roomName);
    windows.open(kCheckOutWindow);
}

// ---- frame and place ----

bool frmInfo::event(QEvent *e)
{
    if (e->type() == QEvent::ParentChange)
        setDialogFrame(this);
    const bool done = QWidget::event(e);
    if (e->type() == QEvent::StyleChange || e->type() == QEvent::FontChange || e->type() == QEvent::Show)
        layOutLegend();
    return done;
}

void frmInfo::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (!m_placed) {
        m_placed = true;
        placeWindow(this, twipsToPixels(kWindowLeft), twipsToPixels(kWindowTop));
    }
}
