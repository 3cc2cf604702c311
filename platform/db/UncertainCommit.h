#pragma once
// A save or delete whose commit went unanswered while the company database
// could not be reached (DbError::commitUncertain): the window holds it with
// the words for what it wrote, and before the user's next save or delete
// looks whether it was saved, so that the same change is never written
// twice and the user is told which it was.

#include "db/Connection.h"
#include "db/DbError.h"

#include <QString>

class UncertainCommit {
public:
    enum class Fate { None, Saved, NotSaved, Unknown };

    // Holds `error` when it is an uncertain commit (true), to be told as
    // `savedText` ("It was saved as receipt 526.") if it was saved.
    bool hold(const DbError &error, const QString &savedText);
    bool isHeld() const { return m_error.commitUncertain(); }
    // Forgets the held change (the typing it belonged to was dropped).
    void drop() { m_error = DbError(); }

    // Looks whether the held change was saved: None when nothing is held;
    // Saved (*message the saved text) and NotSaved ("It was not saved: your
    // typing is kept.") end the hold; Unknown keeps it, *message saying why
    // it cannot be told yet.
    Fate settle(Connection &connection, QString *message);

    static QString notSavedText() { return QStringLiteral("It was not saved: your typing is kept."); }

private:
    DbError m_error;
    QString m_savedText;
};
