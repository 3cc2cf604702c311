#pragma once
// Generates a hotel's days through the application's own widget-free
// classes, deterministic for a seed: masters once, then day by day the
// departures, arrivals (walk-ins and from bookings), charges (single and
// item-wise slips), tariff changes, advance receipts, the same-day
// departures in the evening (a cash guest settling the bill at once) and,
// once a week, the credit debtors' receipts over their pending bills. Each
// day runs a list of named steps (see steps()). The receipts draw from a
// random stream of their own, so the stays, charges and bills of a seed are
// the same with or without them.

#include "db/Connection.h"

#include <QDate>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QTextStream>
#include <QTime>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <vector>

struct GenerateOptions {
    int rooms = 30;
    int days = 28;
    quint64 seed = 1;
    QDate start = QDate(2026, 1, 1);
    QString logFile;        // --log: one CSV line per check-out
    bool progress = true;   // the progress line on stderr
};

struct GenerateCounts {
    qint64 stays = 0, bookings = 0, charges = 0, itemSlips = 0, tariffChanges = 0, bills = 0, redone = 0;
    qint64 advances = 0, settlements = 0, debtorReceipts = 0, allocations = 0;
    qint64 refused = 0;     // writes a class refused (message kept in lastRefusal)
    QString lastRefusal;
};

class Generator {
public:
    Generator(Connection &connection, const GenerateOptions &options);

    // The whole run; false with *error on a database error.
    bool run(QString *error);
    const GenerateCounts &counts() const { return m_counts; }
    int daysDone() const { return m_daysDone; }

    // A stay the generator keeps open, as the windows would find it.
    struct OpenStay {
        qint64 key = 0;
        QString regNo;
        int room = 0;        // index into the rooms (Rocode - 1)
        QDate cdate;
        QTime ctime;
        QDate plannedOut;
        int persons = 1;
        std::optional<qint64> customer;
        QDate changeDay;     // a tariff change on this day (invalid: none)
    };

    // One step of a day: its name and what it does on the day.
    struct DayStep {
        QString name;
        std::function<bool(const QDate &day, QString *error)> run;
    };
    std::vector<DayStep> &steps() { return m_steps; }

private:
    bool writeMasters(QString *error);
    bool departures(const QDate &day, bool sameDay, QString *error);
    bool arrivals(const QDate &day, QString *error);
    bool charges(const QDate &day, QString *error);
    bool tariffChanges(const QDate &day, QString *error);
    bool advanceReceipts(const QDate &day, QString *error);
    bool debtorReceipts(const QDate &day, QString *error);
    bool afterCheckOut(const OpenStay &stay, qint64 billNo, const QDate &day, const QTime &time, QString *error);

    bool checkIn(const QDate &day, int room, bool fromBooking, QString *error);
    bool checkOut(OpenStay &stay, const QDate &day, const QTime &time, QString *error);
    bool postCharge(const OpenStay &stay, const QDate &day, const QTime &time, QString *error);
    bool postItemSlip(const OpenStay &stay, const QDate &day, const QTime &time, QString *error);
    void refused(const QString &message);
    bool keepOpen(OpenStay &stay, const QDate &day, const QString &message);
    void progress(bool final);

    int uniform(int lo, int hi);   // inclusive
    double chance();               // [0, 1)
    int receiptUniform(int lo, int hi);   // the receipts' own stream
    double receiptChance();
    QTime timeBetween(const QTime &from, const QTime &to);

    Connection &m_conn;
    GenerateOptions m_opt;
    std::mt19937_64 m_rng;
    std::mt19937_64 m_receiptRng;
    // Checked-out bills of credit debtors not yet settled, oldest first.
    struct DebtorBill {
        qint64 billNo = 0, stay = 0, debtor = 0;
    };
    std::vector<DebtorBill> m_debtorBills;
    GenerateCounts m_counts;
    std::vector<DayStep> m_steps;
    std::vector<OpenStay> m_open;
    std::vector<bool> m_roomBusy;
    std::vector<QString> m_roomNames;
    std::vector<int> m_roomGroup;
    int m_guests = 0, m_debtors = 0, m_items = 0;
    int m_daysDone = 0;
    double m_startMs = 0, m_lastProgress = 0;
    std::unique_ptr<QSaveFile> m_log;
    std::unique_ptr<QTextStream> m_logOut;
};
