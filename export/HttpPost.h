#pragma once
// One HTTP POST on a connection of its own, written to the connection once
// and never sent again, whatever becomes of the connection. (Qt's network
// access manager sends a request again when the server closes the
// connection before answering; for a voucher that would hand the
// accounting package a second copy.)

#include <QByteArray>
#include <QString>
#include <QUrl>

struct HttpPostResult {
    enum Outcome {
        Answered,  // a whole response came back: body holds its body
        NotSent,   // no connection was made: nothing reached the server
        Broken,    // the connection closed or failed before a whole response
        TimedOut,  // no whole response within the time limit
    };
    Outcome outcome = NotSent;
    // Every byte of the request was handed to the connection: the server
    // may have taken it even when no answer came.
    bool delivered = false;
    // For NotSent and Broken: the failure's number (as QNetworkReply
    // numbers them: 1 refused, 2 closed, 3 host not found, 99 other) and
    // the platform's description.
    int errorNumber = 0;
    QString errorText;
    QByteArray body;
};

// Posts `body` to `url` (plain HTTP) with the given content type and waits,
// holding back user input, until the response is complete, the connection
// fails, or `timeoutMs` have passed. The HTTP status is not looked at.
HttpPostResult HttpPostOnce(const QUrl &url, const QByteArray &contentType, const QByteArray &body, int timeoutMs);
