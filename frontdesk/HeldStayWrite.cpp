/*
 * Adds stay-specific work to HeldCommit: hold words the message and keeps the failed result, and
 * settle redoes the outside work from that kept result.
 */
#include "frontdesk/HeldStayWrite.h"

void HeldStayWrite::hold(const StoreResult &result, Write write)
{
    const QString saved = write == Write::Save ? QStringLiteral("It was saved as stay %1.").arg(result.cinCode)
                                               : QStringLiteral("Stay %1 was deleted.").arg(result.cinCode);
    // m_result is replaced only when HeldCommit actually holds the write.
    if (m_held.hold(result.error, write, result.cinCode, saved))
        m_result = result;
}

HeldStayWrite::Next HeldStayWrite::settle(Connection &connection, Write write, qint64 key, QString *warning)
{
    // warning must not be null; it is cleared first, so any outcome but Saved leaves it empty.
    warning->clear();
    const Next next = m_held.settle(connection, write, key);
    if (next == Next::Saved)
        *warning = StayStore(connection).redoOutside(m_result);
    return next;
}
