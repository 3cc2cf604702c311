#include "checkout/BillEngine.h"

#include "convert/Convert.h"
#include "money/Money.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {

// A box that must hold a number: empty reads 0; anything but a plain
// decimal number is refused.
bool readAmount(const QString &text, double *value)
{
    static const QRegularExpression plain(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)\\s*$"));
    if (text.trimmed().isEmpty()) {
        *value = 0;
        return true;
    }
    if (!plain.match(text).hasMatch())
        return false;
    *value = Val(text);
    return true;
}

// What the bill works out before its first day.
struct Frame {
    BillWindowValues v;
    QTime hour;        // the hour a hotel day ends
    bool afterHour = false;  // the check-out time is later than the hour
    QDate end;         // E: the day after the last room day
    double p = 0;      // the last-day percentage
};

bool frame(const BillSnapshot &s, Frame *fr, QString *message)
{
    if (!s.stay.found) {
        *message = QStringLiteral("No open stay is loaded.");
        return false;
    }
    if (!BillEngine::ReadWindow(s.window, &fr->v, message))
        return false;
    const CheckOutHourSetting &setting = s.options.checkOutTime;
    fr->hour = setting.hourFor(fr->v.checkInTime);
    if (!fr->hour.isValid()) {
        *message = setting.fromCheckIn() ? QStringLiteral("Check-In Time is empty: the check-out hour cannot be taken from it.")
                           : QStringLiteral("The check-out hour \"%1\" of the settings (CheckOutTime) is not a time (hh:mm).")
                                 .arg(setting.text);
        return false;
    }
    if (!s.tax.complete()) {
        *message = QStringLiteral("The account heads -1, -2 and -3 (service tax and its cesses) must exist.");
        return false;
    }
    fr->afterHour = fr->v.checkOutTime > fr->hour;
    fr->end = fr->v.checkOutDate.addDays(fr->afterHour ? 1 : 0);
    // Same-day rule: a count of 0 bills one day, whatever the times.
    if (fr->v.days == 0)
        fr->end = fr->v.checkOutDate.addDays(1);
    fr->p = fr->v.lastDayPercent;
    return true;
}

// The tariff change in force on a day: the latest Fdate on or before it;
// of two on one date, the higher ID.
const BillTariffChange *changeInForce(const QList<BillTariffChange> &changes, const QDate &day)
{
    const BillTariffChange *best = nullptr;
    for (const BillTariffChange &c : changes) {
        if (!c.fdate.isValid() || c.fdate > day)
            continue;
        if (!best || c.fdate > best->fdate || (c.fdate == best->fdate && c.id > best->id))
            best = &c;
    }
    return best;
}

// One bill day's room values.
struct Day {
    QDate date;
    const BillTariffChange *change = nullptr;
    bool lastDay = false;   // D + 1 == E
    bool factor = false;    // last day with P >= 0
    double f = 1;
    double amount = 0;      // room line amount, before it is rounded for storing
    double ltax = 0;        // room line luxury tax, likewise
};

Day roomDay(const BillSnapshot &s, const Frame &fr, const QDate &d)
{
    Day day;
    day.date = d;
    day.change = changeInForce(s.changes, d);
    day.lastDay = d.addDays(1) == fr.end;
    day.factor = day.lastDay && fr.p >= 0;
    day.f = fr.p / 100;
    const double rate = day.change ? day.change->newTariff : s.stay.rate;
    const double lt = day.change ? day.change->newLtax : s.stay.lt;
    if (!day.factor) {
        day.amount = rate;
        day.ltax = lt;
    } else if (!s.options.taxOnPublish) {
        day.amount = rate * day.f;
        day.ltax = lt * day.f;
    } else {
        // Under TaxOnPublish a partly billed day keeps its luxury tax whole;
        // a percentage of 0 clears it.
        day.amount = rate * day.f;
        day.ltax = fr.p == 0 ? 0 : lt;
    }
    return day;
}

// Every charge of the stay dated d, whatever its account, in Tcode order.
QList<const BillCharge *> chargesOn(const BillSnapshot &s, const QDate &d)
{
    QList<const BillCharge *> list;
    for (const BillCharge &c : s.charges) {
        if (c.tdate.isValid() && c.tdate == d)
            list.append(&c);
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const BillCharge *a, const BillCharge *b) { return a->tcode < b->tcode; });
    return list;
}

// A charge's line: billed whether or not its account has a head.
BillLine chargeLine(const BillCharge &c)
{
    BillLine l;
    l.kind = BillLine::Charge;
    l.tcode = c.tcode;
    l.vouchNo = c.vouchNo;
    l.date = c.tdate;
    l.account = c.account;
    l.acname = c.hasHead ? c.headName : QString();
    l.amount = RoundPaisa(c.amount);
    return l;
}

// The published tariff behind a discounted amount; a discount of 100 (or a
// percentage that leads to it) has none, and the day bears no tax.
double grossUp(double amount, double discount)
{
    const double rest = 100 - discount;
    return rest == 0 ? 0 : amount * 100 / rest;
}

} // namespace

bool BillEngine::ReadWindow(const BillWindowInputs &in, BillWindowValues *out, QString *message)
{
    const auto refuse = [message](const QString &text) {
        *message = text;
        return false;
    };
    BillWindowValues v;
    v.checkInDate = DateFromText(in.checkInDate);
    if (!v.checkInDate.isValid())
        return refuse(QStringLiteral("Check-In Date \"%1\" is not a date (dd/mm/yyyy).").arg(in.checkInDate));
    if (!in.checkInTime.trimmed().isEmpty()) {
        v.checkInTime = TimeFromText(in.checkInTime);
        if (!v.checkInTime.isValid())
            return refuse(QStringLiteral("Check-In Time \"%1\" is not a time (hh:mm).").arg(in.checkInTime));
    }
    v.checkOutDate = DateFromText(in.checkOutDate);
    if (!v.checkOutDate.isValid())
        return refuse(QStringLiteral("Check-Out Date \"%1\" is not a date (dd/mm/yyyy).").arg(in.checkOutDate));
    v.checkOutTime = TimeFromText(in.checkOutTime);
    if (!v.checkOutTime.isValid())
        return refuse(QStringLiteral("Check-Out Time \"%1\" is not a time (hh:mm).").arg(in.checkOutTime));
    if (v.checkOutDate < v.checkInDate)
        return refuse(QStringLiteral("The check-out date %1 is before the check-in date %2.")
                          .arg(FormatDate(v.checkOutDate), FormatDate(v.checkInDate)));
    v.days = Val(in.daysText);
    if (!readAmount(in.lastDayText, &v.lastDayPercent))
        return refuse(QStringLiteral("Last Day Tr. % \"%1\" is not a number.").arg(in.lastDayText));
    if (!readAmount(in.advanceText, &v.advance))
        return refuse(QStringLiteral("Advance Amount \"%1\" is not a number.").arg(in.advanceText));
    *out = v;
    return true;
}

double BillPostingLines::total() const
{
    double sum = 0;
    for (const BillLine &l : lines)
        sum += l.total();
    return sum;
}

BillPostingLines BillEngine::RunPosting(const BillSnapshot &s)
{
    BillPostingLines out;
    Frame fr;
    if (!frame(s, &fr, &out.message))
        return out;
    out.values = fr.v;
    out.receipts = s.receipts;
    if (s.window.advanceFromReceipts)
        out.values.advance = s.receipts;
    out.days = fr.v.days == 0 ? 1 : static_cast<int>(RoundHalfAway(fr.v.days, 0));

    const HotelOptions &set = s.options;
    const BillTaxRates &tax = s.tax;
    out.wholeTax = set.roundSTax;
    const bool withExtraBed = set.staxOnExtBed;
    const double d0 = std::max(s.stay.disc, 0.0);

    QDate d = fr.v.checkInDate;
    for (; d < fr.end; d = d.addDays(1)) {
        const Day day = roomDay(s, fr, d);

        BillLine room;
        room.kind = BillLine::Room;
        room.vouchNo = QStringLiteral("Tariff");
        room.acname = QStringLiteral("Tariff");
        room.date = d;
        room.amount = RoundPaisa(day.amount);
        room.ltax = RoundPaisa(day.ltax);
        out.lines.append(room);

        // An extra-bed line of its own: under a tariff change always, with
        // the change's extra bed in full; otherwise when the stay has one.
        double eb;
        if (day.change)
            eb = day.change->newEbed;
        else
            eb = day.factor ? s.stay.eb * day.f : s.stay.eb;
        if (day.change || s.stay.eb > 0) {
            BillLine bed;
            bed.kind = BillLine::ExtraBed;
            bed.vouchNo = QStringLiteral("Extra Bed");
            bed.date = d;
            bed.account = 5;
            bed.acname = tax.extraBedName;
            bed.amount = RoundPaisa(eb);
            out.lines.append(bed);
        }

        // The day's tax, worked out from the amounts before they are rounded
        // for storing.
        double A = day.amount + (withExtraBed ? eb : 0);
        double B;
        if (!set.taxOnPublish) {
            B = A;
        } else {
            // Only a scaled last day without a change grosses up to the
            // stay's full published tariff.
            const double disc = !day.change && day.factor && fr.p > 0 ? 100 - fr.p / 100 * (100 - d0) : d0;
            B = grossUp(day.amount, disc);
        }
        // The day's extra-bed (account 5) and tariff (account 0) charges.
        double Xc = 0, tariffCharges = 0;
        for (const BillCharge *c : chargesOn(s, d)) {
            if (c->account == 5)
                Xc += c->amount;
            else if (c->account == 0)
                tariffCharges += c->amount;
        }
        if (!withExtraBed)
            Xc = 0;
        if (!set.taxOnPublish)
            B += Xc;
        A += tariffCharges;

        // The base meets the threshold as the bill would show it, to the
        // paisa: a published 1000 grossed back up to 999.9999999999999 is
        // 1000.
        if (RoundPaisa(B) >= tax.minAmount) {
            const double base = (Xc + A) * tax.taxableShare / 100 * tax.serviceRate / 100;
            double S, c2, c3;
            if (!set.roundSTax) {
                S = RoundPaisa(base);
                c2 = RoundPaisa(tax.educationRate * S / 100);
                c3 = RoundPaisa(tax.higherRate * S / 100);
            } else {
                // S is rounded first, the cesses rounded up from it.
                S = RoundWhole(base);
                c2 = RoundCess(tax.educationRate * S / 100);
                c3 = RoundCess(tax.higherRate * S / 100);
            }
            const double values[3] = {S, c2, c3};
            for (int i = 0; i < 3; ++i) {
                BillLine t;
                t.kind = BillLine::Tax;
                t.tcode = -(i + 1);
                t.account = -(i + 1);
                t.vouchNo = QStringLiteral("0");
                t.date = d;
                t.acname = tax.taxNames[i];
                t.amount = values[i];
                out.lines.append(t);
            }
        }

        for (const BillCharge *c : chargesOn(s, d))
            out.lines.append(chargeLine(*c));
    }

    // The check-out day's charges when the guest leaves by the hour; no tax.
    if (!fr.afterHour) {
        for (const BillCharge *c : chargesOn(s, d))
            out.lines.append(chargeLine(*c));
    }
    out.ok = true;
    return out;
}

BillPreview BillEngine::RunPreview(const BillSnapshot &snapshot)
{
    return Present(RunPosting(snapshot));
}

BillPreview BillEngine::Present(const BillPostingLines &bill)
{
    BillPreview out;
    out.ok = bill.ok;
    out.message = bill.message;
    out.bill = bill;
    if (!bill.ok)
        return out;
    for (const BillLine &l : bill.lines) {
        if (l.kind == BillLine::Tax) {
            out.serviceTaxTotal += l.amount;
            out.taxed = true;
            continue;
        }
        out.grandTotal += l.total();
        if (l.kind == BillLine::Charge && l.acname.startsWith(QStringLiteral("REST")))
            out.restaurantTotal += l.amount;
    }
    // Sums of values stored to the paisa, freed of the binary remainder.
    out.grandTotal = RoundPaisa(out.grandTotal);
    out.restaurantTotal = RoundPaisa(out.restaurantTotal);
    out.serviceTaxTotal = RoundPaisa(out.serviceTaxTotal);
    if (out.taxed)
        out.sTaxText = bill.wholeTax ? NumText(out.serviceTaxTotal)
                                     : FormatMoney(out.serviceTaxTotal, MoneyMask::TaxTotal);
    out.totAmtText = FormatMoney(out.grandTotal - bill.values.advance, MoneyMask::Amount);
    out.nTotText = NumText(Val(out.totAmtText) + Val(out.sTaxText));
    out.restAmtText = FormatMoney(out.restaurantTotal, MoneyMask::Amount);
    return out;
}

QString BillEngine::Difference(const BillPostingLines &shown, const BillPostingLines &now)
{
    QStringList what;
    const auto money = [](double x) { return FormatMoney(x, MoneyMask::Amount); };
    // The grand total as the window's box shows it.
    const QString before = Present(shown).nTotText, after = Present(now).nTotText;
    if (before != after)
        what << QStringLiteral("Total Amount with Service Tax %1 shown, %2 now").arg(before, after);
    if (shown.receipts != now.receipts)
        what << QStringLiteral("receipts %1 at the Preview, %2 now").arg(money(shown.receipts), money(now.receipts));
    else if (shown.values.advance != now.values.advance)
        what << QStringLiteral("Advance Amount %1 shown, %2 now")
                    .arg(money(shown.values.advance), money(now.values.advance));
    if (shown.days != now.days)
        what << QStringLiteral("days %1 shown, %2 now").arg(shown.days).arg(now.days);
    const auto out = [](const BillWindowValues &v) {
        return FormatDate(v.checkOutDate) + QLatin1Char(' ') + FormatTime(v.checkOutTime);
    };
    if (out(shown.values) != out(now.values))
        what << QStringLiteral("check-out %1 shown, %2 now").arg(out(shown.values), out(now.values));
    if (what.isEmpty() && shown.lines != now.lines)
        what << QStringLiteral("%1 lines shown, %2 now, not the same").arg(shown.lines.size()).arg(now.lines.size());
    return what.join(QStringLiteral("; "));
}

QString BillEngine::AdvanceNote(const BillPostingLines &bill)
{
    const double typed = RoundPaisa(bill.values.advance), receipts = RoundPaisa(bill.receipts);
    if (!bill.ok || typed == receipts)
        return QString();
    const auto money = [](double x) { return FormatMoney(x, MoneyMask::Amount); };
    return QStringLiteral("The stay's receipts come to %1, %2 %3 than the Advance Amount typed (%4).")
        .arg(money(receipts), money(std::abs(receipts - typed)),
             receipts > typed ? QStringLiteral("more") : QStringLiteral("less"), money(typed));
}

int BillEngine::OutOfPeriodCount(const BillSnapshot &snapshot, const BillWindowValues &values)
{
    int n = 0;
    for (const BillCharge &c : snapshot.charges) {
        if (c.tdate.isValid() && (c.tdate < values.checkInDate || c.tdate > values.checkOutDate))
            ++n;
    }
    return n;
}

QString BillEngine::OutOfPeriodMessage(int count)
{
    return QString::number(count) + QStringLiteral(" Transactions out of Check-In and Check-Out period");
}

QStringList BillEngine::GridTexts(const BillLine &row)
{
    const bool bed = row.kind == BillLine::ExtraBed;
    return {QString::number(row.kind == BillLine::Charge ? row.tcode : 0),
            row.vouchNo,
            FormatDate(row.date),
            row.acname,
            FormatMoney(bed ? 0.0 : row.amount, MoneyMask::Amount),
            FormatMoney(row.ltax, MoneyMask::Amount),
            FormatMoney(bed ? row.amount : 0.0, MoneyMask::Amount),
            FormatMoney(row.total(), MoneyMask::Amount)};
}
