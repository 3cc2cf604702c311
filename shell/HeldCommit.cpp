/*
 * Keeps one unanswered commit with its kind and row, and turns UncertainCommit's verdict into the
 * window's next step.
 */
#include "shell/HeldCommit.h"

#include "dialogs/Dialogs.h"
#include "shell/AppContext.h"
#include "shell/ErrorBox.h"

bool HeldCommit::hold(const DbError &error, Write write, qint64 key, const QString &savedText)
{
    // Kind and key are recorded only when UncertainCommit takes the error as unanswered.
    if (!m_commit.hold(error, savedText))
        return false;
    m_write = write;
    m_key = key;
    return true;
}

HeldCommit::Next HeldCommit::settle(Connection &connection, Write write, qint64 key)
{
    if (!m_commit.isHeld())
        return Next::Go;
    // A held save matches any later save, but a held delete matches only a delete of the same key;
    // e.g. a held delete of row 7 is dropped when row 9 is deleted.
    if (m_write != write || (write == Write::Delete && m_key != key)) {
        m_commit.drop();
        return Next::Go;
    }
    QString message;
    switch (m_commit.settle(connection, &message)) {
    case UncertainCommit::Fate::Saved:
        app().dialogs->msgBox(message, Msg::OkOnly, QString());
        return Next::Saved;
    case UncertainCommit::Fate::NotSaved:
        // A delete not done is done now, as the user asked again.
        if (write == Write::Delete)
            return Next::Go;
        app().dialogs->msgBox(message, Msg::OkOnly, QString());
        return Next::Stop;
    case UncertainCommit::Fate::Unknown:
        ShowErrorBox(message);
        return Next::Stop;
    case UncertainCommit::Fate::None:
        break;
    }
    return Next::Go;
}

void HeldCommit::drop(Write write)
{
    if (isHeld(write))
        m_commit.drop();
}
