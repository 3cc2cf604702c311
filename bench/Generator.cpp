/*
 * Simulates a hotel's front desk over a run of days against one database connection, going through
 * the same stores and window flows the application uses. run writes the masters in one
 * transaction, then runs the m_steps list for each day in a fixed order. The steps share m_open
 * (stays in house), m_roomBusy, m_debtorBills and m_counts. A refusal from a store is counted and
 * the day goes on; a failure stops the run with a message naming the step and the day. Receipt
 * decisions draw from m_receiptRng and all others from m_rng.
 */
#include "bench/Generator.h"

#include "bench/BenchTarget.h"
#include "bench/CheckInFlow.h"
#include "bench/CheckOutFlow.h"
#include "checkout/StayDays.h"
#include "convert/Convert.h"
#include "frontdesk/StayStore.h"
#include "money/Money.h"
#include "postings/ChargeStore.h"
#include "postings/ItemSlip.h"
#include "postings/TariffChange.h"
#include "receipts/ReceiptStore.h"
#include "receipts/UndoCheckOut.h"
#include "rules/LuxuryTax.h"

#include <QStringList>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <unistd.h>

namespace {

// One room group: its name, and rate1 to rate3 and rateex as written to each room of the group.
struct GroupRow {
    const char *name;
    double rate1, rate2, rate3, rateex;
};
// A group's code is its index plus one. tariffChanges takes rate1 of the room's group as its base.
const GroupRow Groups[] = {{"STANDARD", 1200, 1600, 2000, 300},
                           {"DELUXE", 2400, 3000, 3600, 500},
                           {"SUITE", 4800, 5600, 6400, 800}};

// The item-wise slips' items and their rates; the saree's and the socks'
// fractions of a rupee give slips whose tax falls below the paisa.
struct ItemRow {
    const char *name;
    double rate;
};
const ItemRow Items[] = {{"SHIRT", 40}, {"TROUSER", 50}, {"SAREE", 120.50}, {"SUIT", 250},
                         {"TOWEL", 20}, {"DRESS", 90},   {"JACKET", 150},   {"SOCKS", 10.25}};

// Heads above the fixed ones (0 to 5).
const char *const ExtraHeads[] = {"MINI BAR", "TRANSPORT", "BUSINESS CENTRE"};

// A name pairs index % 16 with (index / 16) % 12, giving 192 combinations before they repeat.
const char *const FirstNames[] = {"ARJUN", "MEERA", "RAVI", "ANITA", "JOHN", "SARA", "VIKRAM", "LEELA",
                                  "OMAR", "NINA", "PAUL", "ASHA", "KIRAN", "DEV", "RITA", "SAM"};
const char *const LastNames[] = {"MENON", "RAO", "SHARMA", "PATEL", "NAIR", "SMITH", "KHAN", "IYER",
                                 "DAS", "JOSEPH", "GUPTA", "PILLAI"};
const char *const Cities[] = {"KOCHI", "CHENNAI", "MUMBAI", "DELHI", "PUNE", "LONDON", "DUBAI"};

// Returns false and passes the database's description on when exec reports a negative result.
bool step(Connection &conn, const QString &sql, const QVariantList &params, QString *error)
{
    DbError e;
    if (conn.exec(sql, params, &e) < 0) {
        *error = e.description;
        return false;
    }
    return true;
}

}  // namespace

// Both generators follow from the seed. m_receiptRng's seed is XORed with a fixed constant, so its
// stream differs from m_rng's.
Generator::Generator(Connection &connection, const GenerateOptions &options)
    : m_conn(connection), m_opt(options), m_rng(options.seed), m_receiptRng(options.seed ^ 0x5ec0ffee1234ULL)
{
    // The day's order: guests leave in the morning, new guests arrive, the
    // open stays run up charges and tariff changes and pay advances, and the
    // stays of one day leave in the evening. A cash guest settles the bill
    // at check-out; the credit debtors pay their bills at the end of a week.
    m_steps = {
        {QStringLiteral("housekeeping"),
         [this](const QDate &, QString *error) {
             // Without RoomStatusAv a check-out leaves its room "not ready";
             // housekeeping readies it for the next morning.
             if (app().options.roomStatusAv)
                 return true;
             // Clears every room still flagged 'N' before the day's departures and arrivals.
             return step(m_conn, QStringLiteral("update roommast set flag = '' where flag = 'N'"), {}, error);
         }},
        {QStringLiteral("departures"), [this](const QDate &d, QString *e) { return departures(d, false, e); }},
        {QStringLiteral("arrivals"), [this](const QDate &d, QString *e) { return arrivals(d, e); }},
        {QStringLiteral("advance receipts"), [this](const QDate &d, QString *e) { return advanceReceipts(d, e); }},
        {QStringLiteral("charges"), [this](const QDate &d, QString *e) { return charges(d, e); }},
        {QStringLiteral("tariff changes"), [this](const QDate &d, QString *e) { return tariffChanges(d, e); }},
        {QStringLiteral("same-day departures"), [this](const QDate &d, QString *e) { return departures(d, true, e); }},
        {QStringLiteral("debtor receipts"), [this](const QDate &d, QString *e) { return debtorReceipts(d, e); }},
    };
}

// Draws from the inclusive range by modulo, e.g. uniform(1, 7) yields 1 to 7. hi must not be below
// lo.
int Generator::uniform(int lo, int hi)
{
    return lo + int(m_rng() % quint64(hi - lo + 1));
}

double Generator::chance()
{
    // The top 53 bits divided by 2^53 give an exactly representable double in [0, 1).
    return double(m_rng() >> 11) / double(quint64(1) << 53);
}

int Generator::receiptUniform(int lo, int hi)
{
    return lo + int(m_receiptRng() % quint64(hi - lo + 1));
}

double Generator::receiptChance()
{
    return double(m_receiptRng() >> 11) / double(quint64(1) << 53);
}

// Works to the minute, e.g. 06:00 to 21:30 picks a minute from 360 to 1290. When to is not after
// from, from itself is returned.
QTime Generator::timeBetween(const QTime &from, const QTime &to)
{
    const int a = from.hour() * 60 + from.minute(), b = to.hour() * 60 + to.minute();
    const int m = b > a ? uniform(a, b) : a;
    return QTime(m / 60, m % 60);
}

// The stay goes back into m_open with tomorrow as its planned day. Its room stays busy, and the
// next morning's departures try it again.
bool Generator::keepOpen(OpenStay &stay, const QDate &day, const QString &message)
{
    // A refused check-out: the guest stays another day.
    refused(message);
    stay.plannedOut = day.addDays(1);
    m_open.push_back(stay);
    return true;
}

void Generator::refused(const QString &message)
{
    ++m_counts.refused;
    m_counts.lastRefusal = message;
}

bool Generator::run(QString *error)
{
    // The clock starts before the masters, so the rate shown by progress includes them.
    m_startMs = nowMs();
    if (!writeMasters(error))
        return false;
    if (!m_opt.logFile.isEmpty()) {
        // Written beside the log's name, which it takes when complete.
        m_log = std::make_unique<QSaveFile>(m_opt.logFile);
        if (!m_log->open(QIODevice::WriteOnly | QIODevice::Text)) {
            *error = QStringLiteral("cannot write %1").arg(m_opt.logFile);
            return false;
        }
        m_logOut = std::make_unique<QTextStream>(m_log.get());
        *m_logOut << "key,regno,billno,coutdate,couttime,advance,daysbox,lastday,redo\n";
    }
    // Every step runs for each day in m_steps order, and the first failing step's error is
    // prefixed with its name and the ISO day.
    for (int i = 0; i < m_opt.days; ++i) {
        const QDate day = m_opt.start.addDays(i);
        for (const DayStep &s : m_steps)
            if (!s.run(day, error)) {
                *error = QStringLiteral("%1 on %2: %3").arg(s.name, day.toString(Qt::ISODate), *error);
                return false;
            }
        m_daysDone = i + 1;
        progress(false);
    }
    // The text stream is flushed and checked, then the file is flushed and committed. A log that
    // is not committed is discarded and never takes the log's name.
    if (m_logOut) {
        m_logOut->flush();
        if (m_logOut->status() != QTextStream::Ok || !m_log->flush() || !m_log->commit()) {
            *error = QStringLiteral("cannot write %1: %2").arg(m_opt.logFile, m_log->errorString());
            return false;
        }
    }
    progress(true);
    return true;
}

// Prints at most once a second unless final. On a terminal, a leading carriage return rewrites one
// line and trailing spaces blank what remains of a longer earlier line.
void Generator::progress(bool final)
{
    const double now = nowMs();
    if (!m_opt.progress || (!final && now - m_lastProgress < 1000))
        return;
    m_lastProgress = now;
    const double seconds = (now - m_startMs) / 1000.0;
    // Item-wise slips are already counted in charges, and bookings are not writes of their own.
    const qint64 writes = m_counts.stays + m_counts.charges + m_counts.bills + m_counts.tariffChanges
                          + m_counts.advances + m_counts.settlements + m_counts.debtorReceipts;
    std::fprintf(stderr, "%sday %d/%d  stays %lld  charges %lld  bills %lld  %.0f writes/s%s",
                 isatty(2) ? "\r" : "", m_daysDone, m_opt.days, m_counts.stays, m_counts.charges, m_counts.bills,
                 seconds > 0 ? writes / seconds : 0.0, isatty(2) && !final ? "   " : "\n");
    std::fflush(stderr);
}

// ---- masters: room groups, rooms, slabs, heads and tax rows, debtors, guests, items ----

bool Generator::writeMasters(QString *error)
{
    // Masters are typed once by the hotel in its master windows; they have no
    // classes of their own, so they are written here in one transaction.
    Transaction tx(m_conn);
    if (!tx.isActive()) {
        *error = tx.error().description;
        return false;
    }
    for (int g = 0; g < 3; ++g)
        if (!step(m_conn, QStringLiteral("insert into rgroup (Rgcode, Rgname) values (?, ?)"),
                  {g + 1, QString::fromLatin1(Groups[g].name)}, error))
            return false;
    // One floor per 50 rooms, at least one. Rooms are dealt across the floors in turn: with 120
    // rooms there are 3 floors, and rooms 0 to 3 are named 101, 201, 301 and 102.
    const int floors = std::max(1, (m_opt.rooms + 49) / 50);
    for (int r = 0; r < m_opt.rooms; ++r) {
        // Mostly standard rooms, some deluxe, a few suites.
        const int g = r % 10 < 6 ? 0 : r % 10 < 9 ? 1 : 2;
        const GroupRow &row = Groups[g];
        const QString name = QString::number((r % floors + 1) * 100 + r / floors + 1);
        m_roomNames.push_back(name);
        m_roomGroup.push_back(g + 1);
        // lt1 to lt3 are 5, 10 and 10 percent of the group's three rates. Every room has capacity
        // 2 and an empty flag.
        if (!step(m_conn,
                  QStringLiteral("insert into roommast (Rocode, Roname, Rgroup, rate1, rate2, rate3, lt1, lt2, lt3, "
                                 "rateex, capacity, flag) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 2, '')"),
                  {r + 1, name, g + 1, row.rate1, row.rate2, row.rate3, row.rate1 * 0.05, row.rate2 * 0.1,
                   row.rate3 * 0.1, row.rateex},
                  error))
            return false;
    }
    // Every room starts free. arrivals, checkOut and the redo path are what change this.
    m_roomBusy.assign(size_t(m_opt.rooms), false);
    // Luxury tax by slabs of the tariff per person.
    const double slabs[][3] = {{0, 999, 0}, {1000, 1999, 5}, {2000, 2999, 10}, {3000, 999999, 12.5}};
    for (const auto &s : slabs)
        if (!step(m_conn, QStringLiteral("insert into ltrate (frate, srate, ltperc) values (?, ?, ?)"),
                  {s[0], s[1], s[2]}, error))
            return false;
    // Service tax above a daily minimum on a rebated share, and its two cesses.
    if (!step(m_conn, QStringLiteral("update achead set minamt = 1000, rebper = 50, taxper = 10.3 where Accode = -1"),
              {}, error)
        || !step(m_conn, QStringLiteral("update achead set taxper = 2 where Accode = -2"), {}, error)
        || !step(m_conn, QStringLiteral("update achead set taxper = 1 where Accode = -3"), {}, error))
        return false;
    // The added heads take codes 6, 7 and 8.
    for (int h = 0; h < 3; ++h)
        if (!step(m_conn, QStringLiteral("insert into achead (Accode, Acname, minamt, rebper, taxper) values (?, ?, 0, 0, 0)"),
                  {6 + h, QString::fromLatin1(ExtraHeads[h])}, error))
            return false;
    // Debtors (companies with a discount); cash and the card parties are fixed rows.
    m_debtors = std::max(5, m_opt.rooms / 10);
    for (int c = 1; c <= m_debtors; ++c)
        if (!step(m_conn,
                  QStringLiteral("insert into customer (Cucode, Cuname, addr, Disc, FDisc) values (?, ?, ?, ?, 0)"),
                  {c, QStringLiteral("DEBTOR %1 PVT LTD").arg(c), QString::fromLatin1(Cities[c % 7]),
                   double((c % 4) * 5)},
                  error))
            return false;
    // At least 50 guests, otherwise four per room.
    m_guests = std::max(50, m_opt.rooms * 4);
    for (int g = 0; g < m_guests; ++g)
        if (!step(m_conn, QStringLiteral("insert into guest (CuName, addr) values (?, ?)"),
                  {QStringLiteral("%1 %2").arg(QString::fromLatin1(FirstNames[g % 16]),
                                               QString::fromLatin1(LastNames[(g / 16) % 12])),
                   QString::fromLatin1(Cities[g % 7])},
                  error))
            return false;
    m_items = int(std::size(Items));
    for (int i = 0; i < m_items; ++i)
        if (!step(m_conn, QStringLiteral("insert into LItem (lcode, lname, rate, PRate) values (?, ?, ?, ?)"),
                  {i + 1, QString::fromLatin1(Items[i].name), Items[i].rate, Items[i].rate * 1.5}, error))
            return false;
    DbError e;
    if (!tx.commit(&e)) {
        *error = e.description;
        return false;
    }
    return true;
}

// ---- arrivals ----

bool Generator::arrivals(const QDate &day, QString *error)
{
    // Occupied rooms are counted and the free ones listed, so arrivals only ever fill free rooms.
    int occupied = 0;
    std::vector<int> free;
    for (int r = 0; r < m_opt.rooms; ++r) {
        if (m_roomBusy[size_t(r)])
            ++occupied;
        else
            free.push_back(r);
    }
    // About 80 % occupancy, a little more at week-ends.
    const double weekend = day.dayOfWeek() >= 5 ? 0.08 : 0.0;
    // Example: 100 rooms on a weekday with chance() 0.5 gives int(100 * 0.78 + 0.5) = 78. Day 5
    // and above (Friday to Sunday) adds 8 points. When occupancy is already above the target, the
    // count is negative and no one arrives.
    const int target = int(m_opt.rooms * (0.74 + weekend + 0.08 * chance()) + 0.5);
    int arrivals = std::min<int>(target - occupied, int(free.size()));
    while (arrivals-- > 0) {
        // Each picked room is removed from the free list, so no room is given twice in one day.
        const size_t pick = size_t(uniform(0, int(free.size()) - 1));
        const int room = free[pick];
        free.erase(free.begin() + long(pick));
        // One arrival in five comes from a booking.
        if (!checkIn(day, room, chance() < 0.2, error))
            return false;
        progress(false);
    }
    return true;
}

bool Generator::checkIn(const QDate &day, int room, bool fromBooking, QString *error)
{
    OpenStay s;
    s.room = room;
    s.cdate = day;
    s.ctime = timeBetween(QTime(6, 0), QTime(21, 30));
    const double len = chance();
    // About 8 % leave the same day, 62 % stay 1 to 7 nights, 26 % stay 8 to 21 nights and 4 % stay
    // 32 to 45 nights.
    const int nights = len < 0.08 ? 0 : len < 0.70 ? uniform(1, 7) : len < 0.96 ? uniform(8, 21) : uniform(32, 45);
    s.plannedOut = day.addDays(nights);
    // A same-day stay arriving after 19:00 gets a new time between 08:00 and 18:00.
    if (nights == 0 && s.ctime > QTime(19, 0))
        s.ctime = timeBetween(QTime(8, 0), QTime(18, 0));
    // Each chance() is a fresh draw: 3 persons with 0.1, 2 with 0.9 × 0.55 = 0.495, and 1 with
    // 0.405.
    s.persons = chance() < 0.1 ? 3 : chance() < 0.55 ? 2 : 1;
    // 55 % pay cash (0), 20 % pay by card (70 % of those -1, otherwise -2), and 25 % belong to a
    // debtor and take its discount.
    const double who = chance();
    double discount = 0;
    if (who < 0.55) {
        s.customer = 0;  // cash
    } else if (who < 0.75) {
        s.customer = chance() < 0.7 ? -1 : -2;  // credit or debit card
    } else {
        const int d = uniform(1, m_debtors);
        s.customer = d;
        discount = double((d % 4) * 5);
    }
    // A guest without a discount still gets 10 % one time in ten.
    if (discount == 0 && chance() < 0.1)
        discount = 10;
    // A stay of three or more nights gets a tariff change with chance 0.125, on a day strictly
    // between arrival and planned departure.
    if (nights >= 3 && chance() < 0.05 * 2.5)
        s.changeDay = day.addDays(uniform(1, nights - 1));

    const int guest = uniform(0, m_guests - 1);
    CheckInRequest r;
    r.fromBooking = fromBooking;
    r.rocode = room + 1;
    r.roomName = m_roomNames[size_t(room)];
    r.roomGroup = m_roomGroup[size_t(room)];
    r.day = day;
    r.time = s.ctime;
    r.plannedOut = s.plannedOut;
    r.persons = s.persons;
    r.discount = discount;
    r.customer = s.customer;
    r.cname = QStringLiteral("%1 %2").arg(QString::fromLatin1(FirstNames[guest % 16]),
                                          QString::fromLatin1(LastNames[(guest / 16) % 12]));
    r.cadd = QStringLiteral("%1 MAIN ROAD").arg(guest + 1);
    r.ccity = QString::fromLatin1(Cities[guest % 7]);
    const CheckInOutcome result = CheckInAsWindow(m_conn, r);
    if (result.kind == CheckInOutcome::Failed) {
        *error = result.message;
        return false;
    }
    // A booking is counted even when the check-in is then refused.
    m_counts.bookings += result.booked ? 1 : 0;
    if (result.kind == CheckInOutcome::Refused) {
        refused(result.message);
        return true;
    }
    // Only a check-in that was not refused opens the stay and takes the room. The registration
    // number is the stay key's digits.
    s.key = result.key;
    s.regNo = QString::number(result.key);
    m_roomBusy[size_t(room)] = true;
    m_open.push_back(s);
    ++m_counts.stays;
    return true;
}

// ---- charges and tariff changes ----

bool Generator::charges(const QDate &day, QString *error)
{
    // Runs after the day's arrivals and morning departures, so it covers stays arriving today but
    // not those that left this morning. Each stay gets 0 to 7 postings, one in ten of them an
    // item-wise slip.
    for (const OpenStay &s : m_open) {
        const int n = uniform(0, 7);
        for (int i = 0; i < n; ++i) {
            // From arrival time on the arrival day, otherwise from 06:00. Postings run until
            // 23:00, or until one hour after arrival for a stay that arrives and leaves today. The
            // guard keeps the end from falling before the start.
            const QTime from = s.cdate == day ? s.ctime : QTime(6, 0);
            const QTime to = s.plannedOut == day && s.cdate == day ? from.addSecs(3600) : QTime(23, 0);
            const QTime at = timeBetween(from, to < from ? from : to);
            if (!(chance() < 0.1 ? postItemSlip(s, day, at, error) : postCharge(s, day, at, error)))
                return false;
        }
        progress(false);
    }
    return true;
}

bool Generator::postCharge(const OpenStay &s, const QDate &day, const QTime &time, QString *error)
{
    // Accounts 0 to 5 and the heads above; telephone and restaurant most often.
    static const int accounts[] = {1, 1, 1, 2, 2, 2, 2, 3, 4, 4, 5, 0, 6, 6, 7, 8};
    const int account = accounts[uniform(0, 15)];
    // Account 1 charges are multiples of 1.5 from 1.5 to 600. All others are multiples of 10 from
    // 50 to 3000.
    const double amount = account == 1 ? uniform(1, 400) * 1.5 : uniform(5, 300) * 10.0;
    // Saved as the charge-slip window saves a new slip.
    ChargeStore::Charge c;
    // The number follows the charges saved so far. A refusal leaves the count alone, so the next
    // charge reuses it, and item slips also advance the count.
    c.vouchNo = QString::number(m_counts.charges + 1);
    c.date = day;
    c.time = time;
    c.stay = s.key;
    c.room = s.room + 1;
    c.account = account;
    c.amount = amount;
    c.remark = QString();
    const ChargeStore::Result saved = ChargeStore(m_conn, day).add(c);
    if (saved.outcome == ChargeStore::Outcome::Failed) {
        *error = saved.message;
        return false;
    }
    if (!saved.saved()) {
        refused(saved.message);
        return true;
    }
    ++m_counts.charges;
    return true;
}

bool Generator::postItemSlip(const OpenStay &s, const QDate &day, const QTime &time, QString *error)
{
    ItemSlipHeader h;
    // Item slips are numbered "L" plus one more than the slips saved so far.
    h.vouchNo = QStringLiteral("L%1").arg(m_counts.itemSlips + 1);
    h.tdate = day;
    h.today = day;
    h.ttime = time;
    h.roomNo = s.room + 1;
    h.regNo = s.key;
    // Half the slips carry 5 % tax and half none; all post to account 3.
    h.taxPercent = chance() < 0.5 ? 0 : 5;
    h.account = 3;
    h.hasAccount = true;
    QList<ItemSlipLine> lines;
    const int n = uniform(1, 4);
    for (int i = 0; i < n; ++i) {
        const int item = uniform(0, m_items - 1);
        ItemSlipLine l;
        l.itemText = QString::fromLatin1(Items[item].name).toLower();
        l.qty = uniform(1, 5);
        l.rate = Items[item].rate;
        // Example: 3 SAREE gives 3 × 120.50 = 361.50.
        l.amount = l.qty * l.rate;
        lines.push_back(l);
    }
    ItemSlip slip(m_conn);
    ItemSlipSaved saved;
    DbError e;
    // Any outcome other than Done or Failed counts as a refusal.
    switch (slip.Save(h, {}, lines, &saved, {}, &e)) {
    case ItemSlip::Outcome::Done:
        ++m_counts.charges;
        ++m_counts.itemSlips;
        return true;
    case ItemSlip::Outcome::Failed:
        *error = e.description;
        return false;
    default:
        refused(QStringLiteral("item-wise slip refused"));
        return true;
    }
}

bool Generator::tariffChanges(const QDate &day, QString *error)
{
    for (const OpenStay &s : m_open) {
        // Only stays whose drawn change day is today are changed.
        if (s.changeDay != day)
            continue;
        // As the tariff-change window: the tax comes from the typed tariff and
        // persons; the save refuses a stay no longer open.
        const double base = Groups[m_roomGroup[size_t(s.room)] - 1].rate1;
        // 90 % or 125 % of the group's rate1, e.g. a deluxe room's 2400 becomes 2160 or 3000.
        const double tariff = base * (chance() < 0.5 ? 0.9 : 1.25);
        QString taxText;
        // The tax is worked out from the tariff and persons as text, as the window types them. If
        // that fails, a tax of 0 is used.
        if (!TariffChange::LuxuryTaxText(m_conn, NumText(tariff), QString::number(s.persons), &taxText))
            taxText = QStringLiteral("0");
        TariffChange::Values v;
        v.date = day;
        v.stay = s.key;
        v.persons = s.persons;
        v.tariff = tariff;
        v.lTax = Val(taxText);
        v.eBed = 0.0;
        v.remark = QStringLiteral("GENERATED");
        const TariffChange::Result saved = TariffChange::Add(m_conn, v, day);
        if (saved.outcome == TariffChange::Outcome::Failed) {
            *error = saved.message;
            return false;
        }
        if (!saved.saved()) {
            refused(saved.message);
            continue;
        }
        ++m_counts.tariffChanges;
    }
    return true;
}

// ---- departures ----

bool Generator::departures(const QDate &day, bool sameDay, QString *error)
{
    // The morning call (sameDay false) takes stays due today that arrived earlier. The evening
    // call takes those that also arrived today.
    std::vector<OpenStay> keep;
    keep.reserve(m_open.size());
    std::vector<OpenStay> leaving;
    for (OpenStay &s : m_open) {
        if (s.plannedOut == day && (s.cdate == day) == sameDay)
            leaving.push_back(s);
        else
            keep.push_back(s);
    }
    // m_open is replaced before any check-out, so keepOpen's refused stays join the new list with
    // tomorrow as their day.
    m_open.swap(keep);
    for (OpenStay &s : leaving) {
        QTime at;
        // A same-day guest leaves between 30 minutes after arrival and the later of one hour after
        // or 23:00. Other guests leave in the morning (07:00 to 11:59) six times in ten, otherwise
        // 12:01 to 18:00.
        if (sameDay)
            at = timeBetween(s.ctime.addSecs(1800), std::max(s.ctime.addSecs(3600), QTime(23, 0)));
        else if (chance() < 0.6)
            at = timeBetween(QTime(7, 0), QTime(11, 59));
        else
            at = timeBetween(QTime(12, 1), QTime(18, 0));
        if (!checkOut(s, day, at, error))
            return false;
        progress(false);
    }
    return true;
}

bool Generator::checkOut(OpenStay &s, const QDate &day, const QTime &time, QString *error)
{
    // The clerk's own changes: another last-day percentage where it is
    // offered, or a same-day stay given 0 days.
    const auto clerk = [&](const StayDaysResult &counted, BillWindowInputs &in) {
        if (counted.offerLastDay && chance() < 0.4)
            in.lastDayText = chance() < 0.5 ? QStringLiteral("50") : QStringLiteral("75");
        if (s.cdate == day && chance() < 0.5)
            in.daysText = QStringLiteral("0");
    };
    const CheckOutOutcome done = CheckOutAsWindow(m_conn, {s.key, s.cdate, s.ctime, s.customer}, day, time, clerk);
    if (done.kind == CheckOutOutcome::Failed) {
        *error = done.message;
        return false;
    }
    // On a refusal the room stays busy and the stay remains open until tomorrow.
    if (done.kind == CheckOutOutcome::Refused)
        return keepOpen(s, day, done.message);
    ++m_counts.bills;
    m_roomBusy[size_t(s.room)] = false;
    // Writes one CSV line per posted bill, in the header's column order, with redo as 1 or 0.
    const auto logLine = [&](const CheckOutOutcome &posted, bool redo) {
        if (m_logOut)
            *m_logOut << s.key << ',' << s.regNo << ',' << posted.billNo << ',' << day.toString(Qt::ISODate) << ','
                      << time.toString(QStringLiteral("HH:mm")) << ',' << posted.window.advanceText << ','
                      << posted.window.daysText << ',' << posted.window.lastDayText << ',' << (redo ? 1 : 0) << '\n';
    };
    logLine(done, false);
    // 99 % of check-outs go straight on to receipts; the rest are undone and made again.
    if (chance() >= 0.01)
        return afterCheckOut(s, done.billNo, day, time, error);
    // A few check-outs are undone (as the undo window does) and made again
    // at once: the lookup brings the undone bill's number, date and time back.
    UndoRequest undo;
    undo.stayKey = s.key;
    undo.billNoText = QString::number(done.billNo);
    undo.checkOutDate = FormatDate(day);
    undo.checkOutTime = FormatTime(time);
    undo.userId = QStringLiteral("VELMAR");
    undo.now = QDateTime(day, time);
    const UndoResult undone = UndoCheckOut::Run(m_conn, undo);
    // If the undo does not go through, it counts as refused and the first bill stands.
    if (undone.outcome != UndoResult::Undone) {
        refused(undone.message);
        return afterCheckOut(s, done.billNo, day, time, error);
    }
    // The redo has no clerk changes and passes the undone bill's number.
    const CheckOutOutcome again =
        CheckOutAsWindow(m_conn, {s.key, s.cdate, s.ctime, s.customer}, day, time, {}, done.billNo);
    if (again.kind == CheckOutOutcome::Failed) {
        *error = again.message;
        return false;
    }
    // The bill count and busy room are put back because the stay remains open.
    if (again.kind == CheckOutOutcome::Refused) {
        --m_counts.bills;
        m_roomBusy[size_t(s.room)] = true;
        return keepOpen(s, day, again.message);
    }
    ++m_counts.redone;
    logLine(again, true);
    return afterCheckOut(s, again.billNo, day, time, error);
}

// ---- receipts ----

namespace {

// A receipt is cash exactly when it is received as customer 0. from is stored as its debtor.
ReceiptStore::Receipt singleReceipt(const QDate &day, const QTime &time, qint64 stay, double amount, qint64 receivedAs,
                                    qint64 from, const QString &remark)
{
    // As the receipt window saves it: no typed number (the key's digits).
    ReceiptStore::Receipt r;
    r.date = day;
    r.time = time;
    r.stay = stay;
    r.amount = amount;
    r.remark = remark;
    r.customer = receivedAs;
    r.debtor = from;
    r.cash = receivedAs == 0;
    return r;
}

// Caps at 23:59 so a late time never wraps past midnight, e.g. 23:50 plus 20 minutes gives 23:59.
QTime minutesAfter(const QTime &t, int minutes)
{
    const int m = std::min(t.hour() * 60 + t.minute() + minutes, 23 * 60 + 59);
    return QTime(m / 60, m % 60);
}

}  // namespace

bool Generator::advanceReceipts(const QDate &day, QString *error)
{
    // Cash and card guests leave an advance at arrival, and now and then
    // during a long stay; the debtors' guests pay nothing in advance.
    ReceiptStore store(m_conn);
    for (const OpenStay &s : m_open) {
        // A stay whose customer is unset, or is a debtor (above zero), takes no advance.
        if (!s.customer || *s.customer > 0)
            continue;
        const bool arriving = s.cdate == day;
        // On the arrival day an advance comes with chance 0.35, on later days 0.03.
        if (receiptChance() >= (arriving ? 0.35 : 0.03))
            continue;
        const QTime at = arriving ? minutesAfter(s.ctime, receiptUniform(2, 20))
                                  : QTime(receiptUniform(8, 20), receiptUniform(0, 59));
        const ReceiptStore::Result r = store.add(singleReceipt(
            day, at, s.key, receiptUniform(2, 20) * 250.0, *s.customer, *s.customer, QStringLiteral("ADVANCE")));
        if (r.outcome == ReceiptStore::Outcome::Failed) {
            *error = r.message;
            return false;
        }
        if (!r.saved()) {
            refused(r.message);
            continue;
        }
        ++m_counts.advances;
    }
    return true;
}

bool Generator::afterCheckOut(const OpenStay &s, qint64 billNo, const QDate &day, const QTime &time, QString *error)
{
    if (!s.customer)
        return true;
    // Debtor bills are queued in check-out order, which is what makes debtorReceipts take the
    // oldest first.
    if (*s.customer > 0) {
        // A credit debtor's bill waits for the debtor's receipt.
        m_debtorBills.push_back({billNo, s.key, *s.customer});
        return true;
    }
    // Most cash guests settle what is due at the desk: the receipt names
    // the bill's stay, as the window does after the bill number's lookup.
    if (*s.customer != 0 || receiptChance() >= 0.9)
        return true;
    ReceiptStore store(m_conn);
    double due = 0;
    DbError e;
    if (!store.billDue(billNo, s.key, &due, &e)) {
        *error = e.description;
        return false;
    }
    // A bill already covered, e.g. by advances, gets no settlement receipt.
    if (due <= 0)
        return true;
    const ReceiptStore::Result r = store.add(
        singleReceipt(day, minutesAfter(time, receiptUniform(1, 10)), s.key, due, 0, 0, QStringLiteral("SETTLEMENT")));
    if (r.outcome == ReceiptStore::Outcome::Failed) {
        *error = r.message;
        return false;
    }
    if (!r.saved()) {
        refused(r.message);
        return true;
    }
    ++m_counts.settlements;
    return true;
}

bool Generator::debtorReceipts(const QDate &day, QString *error)
{
    // At the end of each week some debtors pay their pending bills, oldest
    // first, several in one receipt, as the debtor receipt window takes
    // them: each bill's due as a line, the amount received their total.
    if (m_opt.start.daysTo(day) % 7 != 6 || m_debtorBills.empty())
        return true;
    ReceiptStore store(m_conn);
    std::vector<DebtorBill> waiting;
    // Each debtor's bills are collected in queue order, oldest first.
    for (qint64 debtor = 1; debtor <= m_debtors; ++debtor) {
        std::vector<DebtorBill> mine;
        for (const DebtorBill &b : m_debtorBills)
            if (b.debtor == debtor)
                mine.push_back(b);
        if (mine.empty())
            continue;
        // A debtor pays this week with chance 0.6; otherwise all its bills keep waiting.
        if (receiptChance() >= 0.6) {
            waiting.insert(waiting.end(), mine.begin(), mine.end());
            continue;
        }
        // Takes 2 to 6 of the oldest bills, or all of them if fewer.
        const size_t take = std::min(mine.size(), size_t(receiptUniform(2, 6)));
        QList<ReceiptStore::Allocation> lines;
        double total = 0;
        for (size_t i = 0; i < take; ++i) {
            double due = 0;
            DbError e;
            if (!store.billDue(mine[i].billNo, mine[i].stay, &due, &e)) {
                *error = e.description;
                return false;
            }
            // A taken bill with nothing due gets no line, and it does not go back into the queue.
            if (due <= 0)
                continue;
            lines.append({double(mine[i].billNo), double(mine[i].stay), due});
            total += due;
        }
        // Only bills beyond the taken ones go back into the queue.
        waiting.insert(waiting.end(), mine.begin() + long(take), mine.end());
        if (lines.isEmpty())
            continue;
        ReceiptStore::DebtorHeader h;
        h.date = day;
        h.time = QTime(receiptUniform(10, 17), receiptUniform(0, 59));
        h.customer = qint64(0);
        h.debtor = debtor;
        // Each line is a due to the paisa; the amount is their sum.
        h.amount = RoundPaisa(total);
        h.remark = QStringLiteral("BILLS %1").arg(lines.size());
        const ReceiptStore::Result r = store.addDebtorReceipt(h, lines);
        if (r.outcome == ReceiptStore::Outcome::Failed) {
            *error = r.message;
            return false;
        }
        if (!r.saved()) {
            refused(r.message);
            continue;
        }
        ++m_counts.debtorReceipts;
        m_counts.allocations += lines.size();
    }
    // The rebuilt queue keeps the waiting bills and drops those taken this week.
    m_debtorBills.swap(waiting);
    return true;
}
