/*
 * Pipes a message as MIME text into the standard input of an external mail program and judges the
 * send by how that program ends. send first checks for a To address and builds the MIME bytes. It
 * then splits the command into program and arguments, starts the process, writes the bytes, closes
 * its input and waits. Each failure returns early with its reason in MailResult.error, and ok is
 * set only at the very end.
 */
#include "mail/SendMail.h"

#include <QProcess>

MailResult SendMail::send(const MailMessage &message) const
{
    MailResult r;
    if (mailAddressList(message.to).isEmpty()) {
        r.error = QStringLiteral("No recipient: the mail has no To address.");
        return r;
    }
    QString error;
    const QByteArray mime = message.toMime(&error);
    if (mime.isEmpty()) {
        r.error = error;
        return r;
    }

    // splitCommand honours double quotes, so "/usr/sbin/sendmail -t -i" gives the program and two
    // arguments; a blank command gives an empty list.
    QStringList args = QProcess::splitCommand(m_command);
    if (args.isEmpty()) {
        r.error = QStringLiteral("No mail program is set.");
        return r;
    }
    const QString program = args.takeFirst();

    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(program, args);
    if (!p.waitForStarted(10000)) {
        r.error = QStringLiteral("The mail program \"%1\" could not be started: %2")
                      .arg(program, p.errorString());
        return r;
    }
    p.write(mime);
    // Closing the input lets the program see the end of the message; without it, a program that
    // reads to end of input would wait until the timeout.
    p.closeWriteChannel();
    if (!p.waitForFinished(m_timeoutMs)) {
        p.kill();
        p.waitForFinished(2000);
        r.error = QStringLiteral("The mail program \"%1\" did not finish in time.").arg(program);
        return r;
    }
    if (p.exitStatus() != QProcess::NormalExit) {
        r.error = QStringLiteral("The mail program \"%1\" stopped abnormally.").arg(program);
        return r;
    }
    if (p.exitCode() != 0) {
        // The reason comes from standard error, or from standard output when standard error is
        // empty.
        QString detail = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        if (detail.isEmpty())
            detail = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
        r.error = QStringLiteral("The mail program \"%1\" failed with exit code %2")
                      .arg(program)
                      .arg(p.exitCode());
        if (!detail.isEmpty())
            r.error += QStringLiteral(": ") + detail;
        return r;
    }
    r.ok = true;
    return r;
}
