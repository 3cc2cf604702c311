#pragma once
// Hands a MIME message to a sendmail-compatible program (recipients are read
// from the message's own headers).

#include "mail/MailMessage.h"

#include <QString>

struct MailResult {
    bool ok = false;
    QString error;   // why the message did not go, when !ok
};

class SendMail {
public:
    static QString defaultCommand() { return QStringLiteral("/usr/sbin/sendmail -t -i"); }

    SendMail() = default;
    explicit SendMail(const QString &command) : m_command(command) {}

    // Program and arguments, separated by blanks; an argument with blanks goes in double quotes.
    void setCommand(const QString &command) { m_command = command; }
    QString command() const { return m_command; }
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

    // Succeeds only when the program started, read the whole message and exited with 0.
    MailResult send(const MailMessage &message) const;

private:
    QString m_command = defaultCommand();
    int m_timeoutMs = 60000;
};
