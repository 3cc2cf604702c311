#pragma once
// E-mail of a report: exported into a private temporary folder (never the
// program folder, which may be read-only), handed to the mail program, and
// removed once the mail program has taken the message.

#include "mail/SendMail.h"

#include <QString>

class Report;

struct ReportMailResult {
    bool ok = false;
    QString error;
    QString attachmentName;   // the attached file's name: "Ledger.rtf" or "Ledger.pdf"
};

// format 0: rich text, attached as "Ledger.rtf"; any other value: PDF,
// attached as "Ledger.pdf" (a PDF always travels under a .pdf name and type).
ReportMailResult emailReport(Report &report, int format, const QString &to, const QString &cc,
                             const QString &subject, const QString &message, const SendMail &sender = SendMail());
