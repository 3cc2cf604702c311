#pragma once
// A plain-text mail message with at most one attached file, written out as
// MIME for a sendmail-compatible program.

#include <QByteArray>
#include <QDateTime>
#include <QString>

struct MailMessage {
    QString from;            // optional; the mail program fills in the sender when empty
    QString to;              // recipients as typed: separated by ',' or ';'
    QString cc;
    QString subject;
    QString body;            // plain text
    QString attachmentPath;  // file to attach; empty: no attachment
    QString attachmentName;  // name shown in the message; empty: the file's own name
    QString contentType;     // empty: chosen from the file's suffix
    QDateTime date;          // the "Date:" header (the sender's Clock); invalid: the mail program dates it

    // Builds the MIME text. Fails (returns an empty array and sets *error) when the
    // attachment cannot be read.
    QByteArray toMime(QString *error = nullptr) const;
};

// Content type for an attachment's file name: application/pdf, application/rtf,
// text/plain, otherwise application/octet-stream.
QString mailContentTypeFor(const QString &fileName);

// RFC 2047 form of a header value: words with non-ASCII characters become
// "=?UTF-8?B?...?=" words; ASCII text is kept. Line breaks are removed, so a
// value can never start a header of its own.
QByteArray mailEncodeHeader(const QString &value);

// Recipient list as a header value: ';' separators become ',', blanks trimmed.
QString mailAddressList(const QString &typed);

// Base64 in lines of 76 characters, each ended by "\n".
QByteArray mailBase64Lines(const QByteArray &data);
