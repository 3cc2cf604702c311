#pragma once
// A window's save or delete whose commit went unanswered (UncertainCommit),
// with the row it wrote. Before the window's next save, or its next delete
// of that row, the user is told whether it was saved, so that pressing the
// button again never writes the same change twice:
//
//     switch (m_held.settle(*conn, HeldCommit::Write::Save)) {
//     case HeldCommit::Next::Saved: showSaved(m_held.key()); return true;
//     case HeldCommit::Next::Stop: return false;
//     case HeldCommit::Next::Go: break;
//     }
//     ... the save ...
//     if (!saved) m_held.hold(error, HeldCommit::Write::Save, key, "It was saved as stay 45.");

#include "db/UncertainCommit.h"

class HeldCommit {
public:
    enum class Write { Save, Delete };
    // What the window does after settle().
    enum class Next {
        Go,     // write now: nothing of it was held, or a delete held was not done
        Saved,  // the held write was saved, the user was told: the window shows row key()
        Stop    // a save held was not saved (the typing is kept), or nobody can tell yet: the user was told
    };

    // After a failed save or delete of row `key`: holds it (true) when its
    // commit went unanswered, to be told as `savedText` if it was saved.
    bool hold(const DbError &error, Write write, qint64 key, const QString &savedText);
    // Before a save (`write` Save), or before the delete of row `key`:
    // settles a write of that kind held. A held write of the other kind or
    // another row is let go (the connection still asks before its next
    // transaction, so it is not written twice either).
    Next settle(Connection &connection, Write write, qint64 key = 0);

    bool isHeld(Write write) const { return m_commit.isHeld() && m_write == write; }
    qint64 key() const { return m_key; }
    // Lets a held write of that kind go (the typing it belonged to was dropped).
    void drop(Write write);

private:
    UncertainCommit m_commit;
    Write m_write = Write::Save;
    qint64 m_key = 0;
};
