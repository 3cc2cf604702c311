/*
 * Exports a report into a temporary folder as RTF or PDF, then gives the mail sender a message
 * with that file attached and returns the outcome. Each step (folder, export, send) stops on
 * failure, fills result.error and returns with ok left false.
 */
#include "report/ReportMail.h"

#include "report/Report.h"

#include <QDir>
#include <QTemporaryDir>

ReportMailResult emailReport(Report &report, int format, const QString &to, const QString &cc,
                             const QString &subject, const QString &message, const SendMail &sender)
{
    ReportMailResult result;
    const bool rtf = format == 0;
    result.attachmentName = rtf ? QStringLiteral("Ledger.rtf") : QStringLiteral("Ledger.pdf");
    // Readable by this user only; removed with its file when this returns,
    // after the mail program has read the whole message.
    const QTemporaryDir folder(QDir(QDir::tempPath()).filePath(QStringLiteral("velmar-mail-XXXXXX")));
    if (!folder.isValid()) {
        result.error = QStringLiteral("The report could not be exported: no temporary folder could be made: ")
                       + folder.errorString();
        return result;
    }
    // The file takes the attachment's own name, so the mail shows "Ledger.rtf" or "Ledger.pdf".
    const QString path = folder.filePath(result.attachmentName);
    QString error;
    const bool exported = rtf ? report.exportRtf(path, &error) : report.exportPdf(path, &error);
    if (!exported) {
        result.error = QStringLiteral("The report could not be exported: ") + error;
        return result;
    }
    MailMessage m;
    m.to = to;
    m.cc = cc;
    m.subject = subject;
    // The message is dated with the report's print date and time, so it matches the printed pages.
    m.date = report.printDateTime();
    m.body = message;
    m.attachmentPath = path;
    m.contentType = rtf ? QStringLiteral("application/rtf") : QStringLiteral("application/pdf");
    const MailResult sent = sender.send(m);
    if (!sent.ok) {
        // The sender's reason passes through unchanged, without the export prefix.
        result.error = sent.error;
        return result;
    }
    result.ok = true;
    return result;
}
