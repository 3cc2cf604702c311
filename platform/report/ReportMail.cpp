#include "ReportMail.h"

#include "Report.h"

#include <QDir>

ReportMailResult emailReport(Report &report, int format, const QString &programFolder,
                             const QString &to, const QString &cc, const QString &subject,
                             const QString &message, const SendMail &sender)
{
    ReportMailResult result;
    const bool rtf = format == 0;
    result.attachmentPath = QDir(programFolder).filePath(rtf ? QStringLiteral("Ledger.rtf")
                                                             : QStringLiteral("Ledger.pdf"));
    QString error;
    const bool exported = rtf ? report.exportRtf(result.attachmentPath, &error)
                              : report.exportPdf(result.attachmentPath, &error);
    if (!exported) {
        result.error = QStringLiteral("The report could not be exported: ") + error;
        return result;
    }
    MailMessage m;
    m.to = to;
    m.cc = cc;
    m.subject = subject;
    m.date = report.printDateTime();
    m.body = message;
    m.attachmentPath = result.attachmentPath;
    m.contentType = rtf ? QStringLiteral("application/rtf") : QStringLiteral("application/pdf");
    const MailResult sent = sender.send(m);
    if (!sent.ok) {
        result.error = sent.error;
        return result;
    }
    result.ok = true;
    return result;
}
