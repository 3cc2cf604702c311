#pragma once
// E-mail of a report: exported into the program folder and handed to the mail program.

#include "SendMail.h"

#include <QString>

class Report;

struct ReportMailResult {
    bool ok = false;
    QString error;
    QString attachmentPath;   // the exported file
};

// format 0: rich text, exported as "Ledger.rtf"; any other value: PDF, exported
// as "Ledger.pdf" (a PDF always travels under a .pdf name and type).
ReportMailResult emailReport(Report &report, int format, const QString &programFolder,
                             const QString &to, const QString &cc, const QString &subject,
                             const QString &message, const SendMail &sender = SendMail());
