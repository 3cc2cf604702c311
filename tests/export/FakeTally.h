/*
 * Serves HTTP on a loopback port. It gathers each socket's bytes until the headers and the body
 * announced by Content-Length have arrived, then records the parsed request in requests. The
 * public switches then decide what happens: close without answering, stay silent, queue the answer
 * for release(), or send it after delayMs. The switches and reply are read when a request
 * completes, so tests set them before the request arrives.
 */
#pragma once
// A stand-in for the accounting package's HTTP import on a loopback port:
// records each request (method, path, headers, body) and answers with the
// scripted body, after an optional delay, when released (hold), not at
// all, or closes the connection without an answer (hangUp).

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

class FakeTally : public QObject {
public:
    struct Request {
        QByteArray method, path, body;
        QHash<QByteArray, QByteArray> headers;  // names in lower case
    };

    FakeTally()
    {
        // Listening with no port given lets the system pick a free one, which url() reports.
        // Sockets are parented to this object, so they end with it.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // Drains every pending connection on each signal, since one newConnection can stand
            // for several.
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                s->setParent(this);
                connect(s, &QTcpSocket::readyRead, this, [this, s] { read(s); });
            }
        });
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort())); }
    // A loopback address where nothing listens.
    static QUrl deadUrl()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        const quint16 port = probe.serverPort();
        probe.close();
        return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port));
    }

    // Starts equal to success(). read() takes it, with its length as Content-Length, when a
    // request completes.
    QByteArray reply = "<RESPONSE><CREATED>1</CREATED><ALTERED>0</ALTERED><ERRORS>0</ERRORS></RESPONSE>";
    bool answer = true;
    // hangUp wins over answer and hold: the request is recorded, then the connection is closed
    // with nothing written.
    bool hangUp = false;
    int delayMs = 0;
    // Held answers wait until release() sends them.
    bool hold = false;
    QList<Request> requests;

    void release()
    {
        // hold is cleared first so requests completing after release() are answered at once.
        // Queued answers go out in arrival order with no delay, skipping sockets already deleted,
        // which their QPointer reports as null.
        hold = false;
        for (const auto &[socket, response] : std::as_const(m_held))
            if (socket)
                respond(socket, response);
        m_held.clear();
    }

    static QByteArray success() { return "<RESPONSE><CREATED>1</CREATED><ALTERED>0</ALTERED><ERRORS>0</ERRORS></RESPONSE>"; }

private:
    void read(QTcpSocket *s)
    {
        QByteArray &buf = m_buffers[s];
        buf += s->readAll();
        // Until the first empty line arrives nothing is parsed and the bytes stay buffered for the
        // next readyRead.
        const int end = buf.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> lines = buf.left(end).split('\n');
        Request r;
        // A request line such as "POST / HTTP/1.1" splits into method "POST" and path "/". Lines
        // split on LF keep their CR, which trimmed() removes.
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        r.method = first.value(0);
        r.path = first.value(1);
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines[i].indexOf(':');
            if (colon > 0)
                r.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        // A missing Content-Length reads as 0, so such a request is complete at the headers. With
        // the blank line at offset 100 and a length of 20, the body needs 124 bytes in the buffer.
        const int length = r.headers.value("content-length").toInt();
        if (buf.size() < end + 4 + length)
            return;
        r.body = buf.mid(end + 4, length);
        // Dropping the buffer lets a later request on the same socket start from empty.
        m_buffers.remove(s);
        requests << r;
        if (hangUp) {
            s->disconnectFromHost();
            return;
        }
        if (!answer)
            return;
        const QByteArray response = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\nContent-Length: "
            + QByteArray::number(reply.size()) + "\r\n\r\n" + reply;
        if (hold)
            m_held.append({QPointer<QTcpSocket>(s), response});
        else
            QTimer::singleShot(delayMs, s, [s, response] { respond(s, response); });
    }

    static void respond(QTcpSocket *s, const QByteArray &response)
    {
        s->write(response);
        // disconnectFromHost lets the written bytes drain before closing, which together with
        // Connection: close marks the end of the answer.
        s->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<QPair<QPointer<QTcpSocket>, QByteArray>> m_held;
};
