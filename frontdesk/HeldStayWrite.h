#pragma once
// A stay's save or delete whose commit went unanswered, held by the window
// that wrote it (HeldCommit) with what the write did outside the database:
// a write found saved gets its line request and composite photo again
// (StayStore::redoOutside).

#include "frontdesk/StayStore.h"
#include "shell/HeldCommit.h"

class HeldStayWrite {
public:
    using Write = HeldCommit::Write;
    using Next = HeldCommit::Next;

    // After a failed write of a stay: held when its commit went unanswered,
    // told as "It was saved as stay 45." or "Stay 45 was deleted.".
    void hold(const StoreResult &result, Write write);
    // As HeldCommit::settle; a write found saved is done outside the
    // database again, *warning saying what of it failed (else empty).
    Next settle(Connection &connection, Write write, qint64 key, QString *warning);
    qint64 key() const { return m_held.key(); }
    void drop(Write write) { m_held.drop(write); }

private:
    HeldCommit m_held;
    StoreResult m_result;
};
