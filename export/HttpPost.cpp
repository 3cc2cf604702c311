/*
 * Sends one HTTP POST over a raw TCP socket and reads the reply by hand. HttpPostOnce builds the
 * request text, connects, writes the request when the connection is made, and waits in a local
 * event loop. Socket signals feed the bytes to Response, and the first of a complete response, an
 * error, a disconnect or the timer ends the wait through a shared `done` flag. Response gathers
 * the raw bytes, finds the header block, skips interim 1xx answers, and then takes the body by
 * Content-Length, by chunks, or up to the close.
 */
#include "export/HttpPost.h"

#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>

namespace {

// Maps a socket error to the number that is reported. A timeout gives 4, and every error not
// listed here gives 99.
int errorNumber(QAbstractSocket::SocketError e)
{
    switch (e) {
    case QAbstractSocket::ConnectionRefusedError:
        return 1;
    case QAbstractSocket::RemoteHostClosedError:
        return 2;
    case QAbstractSocket::HostNotFoundError:
        return 3;
    case QAbstractSocket::SocketTimeoutError:
        return 4;
    default:
        return 99;
    }
}

// A response read as it arrives: the head (status line and headers), then
// the body by its Content-Length, in chunks, or up to the close.
class Response {
public:
    void add(const QByteArray &bytes) { m_raw += bytes; }

    // Whether the whole response is in; `closed`: the server closed the
    // connection (which ends a body of no stated length).
    bool complete(bool closed)
    {
        // This is called again each time bytes arrive, and the body is rebuilt from m_raw on every
        // call, so a partial answer simply returns false until more comes.
        if (!readHead())
            return false;
        if (m_chunked)
            return dechunk();
        if (m_length >= 0) {
            // With Content-Length 10 and only 6 body bytes buffered, this returns false and waits.
            if (m_raw.size() - m_bodyAt < m_length)
                return false;
            m_body = m_raw.mid(m_bodyAt, m_length);
            return true;
        }
        // With neither a length nor chunks, only the server's close marks the end of the body.
        if (!closed)
            return false;
        m_body = m_raw.mid(m_bodyAt);
        return true;
    }
    QByteArray body() const { return m_body; }

private:
    bool readHead()
    {
        // This loops because removing an interim head can leave the real head already waiting in
        // the buffer.
        while (m_bodyAt < 0) {
            const qsizetype end = m_raw.indexOf("\r\n\r\n");
            if (end < 0)
                return false;
            const QList<QByteArray> lines = m_raw.left(end).split('\n');
            // For "HTTP/1.1 100 Continue", splitting on spaces gives "100" as the second element.
            const QList<QByteArray> status = lines.value(0).trimmed().split(' ');
            // An interim answer (100 Continue) is followed by the real one.
            if (status.value(1).startsWith('1')) {
                m_raw.remove(0, end + 4);
                continue;
            }
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                // A line with no colon, or one that starts with a colon, has no header name and is
                // skipped.
                if (colon <= 0)
                    continue;
                const QByteArray name = lines[i].left(colon).trimmed().toLower();
                const QByteArray value = lines[i].mid(colon + 1).trimmed();
                if (name == "content-length") {
                    bool ok = false;
                    const qint64 n = value.toLongLong(&ok);
                    // A length that is not a number or is negative is stored as -1, so the body is
                    // then read up to the close.
                    m_length = ok && n >= 0 ? n : -1;
                } else if (name == "transfer-encoding" && value.toLower().contains("chunked")) {
                    m_chunked = true;
                }
            }
            // The body starts after the blank line. Once m_bodyAt is 0 or more, later calls skip
            // the head parsing.
            m_bodyAt = end + 4;
        }
        return true;
    }

    // Rebuilds the body from the first chunk on every call and succeeds only once the zero-size
    // chunk is seen. Any trailers after that chunk are not waited for.
    bool dechunk()
    {
        QByteArray body;
        qsizetype at = m_bodyAt;
        for (;;) {
            const qsizetype eol = m_raw.indexOf("\r\n", at);
            if (eol < 0)
                return false;
            bool ok = false;
            // The chunk size is hex with any ";extension" dropped, so "1a;x=y" gives 26.
            const qint64 size = m_raw.mid(at, eol - at).split(';').value(0).trimmed().toLongLong(&ok, 16);
            if (!ok || size < 0)
                return false;
            if (size == 0) {
                m_body = body;
                return true;
            }
            // The chunk's data and its closing CRLF must both be buffered: with the line ending at
            // 100 and a size of 26, 130 bytes are needed.
            if (m_raw.size() < eol + 2 + size + 2)
                return false;
            body += m_raw.mid(eol + 2, size);
            at = eol + 2 + size + 2;
        }
    }

    QByteArray m_raw, m_body;
    qsizetype m_bodyAt = -1;
    qint64 m_length = -1;
    bool m_chunked = false;
};

}  // namespace

HttpPostResult HttpPostOnce(const QUrl &url, const QByteArray &contentType, const QByteArray &body, int timeoutMs)
{
    HttpPostResult result;
    const QString host = url.host();
    // A URL without a port uses 80.
    const quint16 port = quint16(url.port(80));
    QByteArray path = url.path(QUrl::FullyEncoded).toLatin1();
    if (path.isEmpty())
        path = "/";
    if (url.hasQuery())
        path += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    // The Host header always carries the port. "Connection: close" asks the server to close after
    // its answer, which is what ends a body of no stated length.
    const QByteArray request = "POST " + path + " HTTP/1.1\r\nHost: " + host.toLatin1() + ':' + QByteArray::number(port)
                               + "\r\nContent-Type: " + contentType + "\r\nContent-Length: "
                               + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;

    QTcpSocket socket;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    Response response;
    bool connected = false, done = false;
    qint64 written = 0;
    // Only the first outcome counts. Signals that come after it are ignored, because every handler
    // checks `done`.
    const auto end = [&](HttpPostResult::Outcome outcome) {
        if (done)
            return;
        done = true;
        result.outcome = outcome;
        loop.quit();
    };
    const auto failed = [&](int number, const QString &text) {
        result.errorNumber = number;
        result.errorText = text;
        // Whether the connection was ever made decides between Broken and NotSent.
        end(connected ? HttpPostResult::Broken : HttpPostResult::NotSent);
    };
    // The request is written only here, once per connection, and nothing is ever written again.
    QObject::connect(&socket, &QTcpSocket::connected, &loop, [&] {
        connected = true;
        socket.write(request);
    });
    QObject::connect(&socket, &QTcpSocket::bytesWritten, &loop, [&](qint64 n) {
        written += n;
        // Written bytes are summed across signals; delivered turns true when the total reaches the
        // request's size.
        result.delivered = written >= request.size();
    });
    QObject::connect(&socket, &QTcpSocket::readyRead, &loop, [&] {
        response.add(socket.readAll());
        // Passing false means a body of no stated length is not yet taken as complete.
        if (response.complete(false))
            end(HttpPostResult::Answered);
    });
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, [&](QAbstractSocket::SocketError e) {
        if (done)
            return;
        response.add(socket.readAll());
        // A close by the server ends a body of no stated length.
        if (e == QAbstractSocket::RemoteHostClosedError && response.complete(true))
            return end(HttpPostResult::Answered);
        // This covers any other error, or a close that left the response incomplete.
        failed(errorNumber(e), socket.errorString());
    });
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, [&] {
        if (done)
            return;
        response.add(socket.readAll());
        if (response.complete(true))
            return end(HttpPostResult::Answered);
        failed(errorNumber(QAbstractSocket::RemoteHostClosedError), QStringLiteral("Connection closed"));
    });
    // The timer wins only if nothing has ended the wait before it fires.
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] { end(HttpPostResult::TimedOut); });

    limit.start(timeoutMs);
    socket.connectToHost(host, port);
    // An error raised inside connectToHost may already have ended things; a quit issued before
    // exec() would not stop the loop, so it is not entered.
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    limit.stop();
    // The body is copied only for a whole response; every other outcome leaves it empty.
    if (result.outcome == HttpPostResult::Answered)
        result.body = response.body();
    // Aborting drops the connection at once, without waiting for a graceful close.
    socket.abort();
    return result;
}
