#pragma once
// "Today" and "now" for the whole application. Windows read the date and
// time only through a Clock, so tests can fix them.

#include <QDate>
#include <QDateTime>
#include <QTime>

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }
    QDate today() const { return now().date(); }
    QTime time() const { return now().time(); }
};

// A clock that stands still at a set moment (tests, and replaying a day).
class FixedClock : public Clock {
public:
    explicit FixedClock(const QDateTime &at = QDateTime(QDate(2000, 1, 1), QTime(12, 0))) : m_at(at) {}
    QDateTime now() const override { return m_at; }
    void set(const QDateTime &at) { m_at = at; }
    void set(const QDate &d, const QTime &t) { m_at = QDateTime(d, t); }

private:
    QDateTime m_at;
};
