#pragma once
// What the undone check-out of a stay leaves for its next check-out, so that
// the same check-out gives the same bill: read from the latest copy of the
// bill in the archive (DelCheckOut, the highest UndoNo) and from the
// debtors' allocations (rcpt1).

#include <QString>
#include <QtGlobal>
#include <optional>

class Connection;

struct UndoneBill {
    // The undone bill's number, as archived (0: no archived copy).
    qint64 billNo = 0;
    // The last-day percentage the undone bill was posted with: as the undo
    // kept it (LastDayPct), else worked out from its last room line and the
    // full tariff of that day in force now; none when the copy has no room
    // line or the day's tariff is 0.
    std::optional<double> lastDayPercent;
    // Allocation lines naming the undone bill (its archived number and the
    // stay): the bill must come back under that number, whatever number
    // the undo left on the stay.
    int allocations = 0;

    // The last-day percentage box's text after a recount that offered the
    // box or not and gave `counted`: the undone bill's percentage while the
    // box is offered.
    QString lastDayText(bool offered, const QString &counted) const;
};

class UndoneBillReader {
public:
    // For the stay `stayKey`, from its latest archived copy. False with
    // *error on a database error.
    static bool Read(Connection &conn, qint64 stayKey, UndoneBill *out, QString *error = nullptr);

    // Inside the undo's transaction, once the bill is archived under
    // `undoNo`: keeps with the copy the percentage its last room day was
    // billed at, worked out against the tariff in force when the stay was
    // closed (a closed stay takes no tariff change). False with *error on a
    // database error.
    static bool KeepLastDayPercent(Connection &conn, qint64 stayKey, qint64 undoNo, QString *error = nullptr);

    // The percentage p, with the fewest decimals (at most 4), for which
    // tariff × p / 100 to the paisa is the amount; none when the tariff is
    // not above 0 or no such p exists.
    static std::optional<double> LastDayPercent(double amount, double tariff);
};
