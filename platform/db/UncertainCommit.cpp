/*
 * Holds an uncertain commit's error and its saved text until settle asks the connection what
 * became of it. Saved and NotSaved clear the hold through drop, while Unknown keeps it for the
 * next call.
 */
#include "db/UncertainCommit.h"

bool UncertainCommit::hold(const DbError &error, const QString &savedText)
{
    if (!error.commitUncertain())
        return false;
    m_error = error;
    m_savedText = savedText;
    return true;
}

UncertainCommit::Fate UncertainCommit::settle(Connection &connection, QString *message)
{
    if (!isHeld())
        return Fate::None;
    // When the fate stays Unknown, this error's description becomes the message.
    DbError e;
    switch (connection.commitFate(m_error, &e)) {
    case Connection::CommitFate::Saved:
        drop();
        *message = m_savedText;
        return Fate::Saved;
    case Connection::CommitFate::NotSaved:
        drop();
        *message = notSavedText();
        return Fate::NotSaved;
    case Connection::CommitFate::Unknown:
        break;
    }
    *message = e.description;
    return Fate::Unknown;
}
