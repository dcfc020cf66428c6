#pragma once

// A loopback HTTP server that answers each request with a script of its
// own: pieces written one at a time with a pause between them, then the
// connection closed, reset or left open.

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <sys/socket.h>

struct Answer {
    QList<QByteArray> pieces;
    bool closeAfter = true;
    int pauseMs = 1;
    bool resetAfter = false; // a reset instead of an orderly close
};

// The answer of a server whose file fails as it is fetched, by the
// request's path: "/stalls..." sends the head and the first 64 KiB and then
// nothing, the connection left open; any other path sends the head and the
// first third in pieces of pieceSize, 100 ms apart, and closes. A request
// for the rest (with a Range) is closed at once, unanswered.
inline Answer failingFileAnswer(const QByteArray& request, const QByteArray& bytes, const QByteArray& type,
                                qsizetype pieceSize)
{
    Answer a;
    if (request.contains("\r\nRange:"))
        return a;
    a.pieces << "HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: " + QByteArray::number(bytes.size())
                    + "\r\nConnection: close\r\n\r\n";
    if (request.startsWith("GET /stalls")) {
        a.pieces << bytes.left(65536);
        a.closeAfter = false;
        return a;
    }
    const qsizetype third = bytes.size() / 3;
    for (qsizetype at = 0; at < third; at += pieceSize)
        a.pieces << bytes.mid(at, std::min(pieceSize, third - at));
    a.pauseMs = 100;
    return a;
}

class ScriptedServer : public QObject {
public:
    // answerFor gets the request number (from 0) and the request's head.
    explicit ScriptedServer(std::function<Answer(int, const QByteArray&)> answerFor) : answerFor_(std::move(answerFor))
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                auto request = std::make_shared<QByteArray>();
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, request] {
                    if (request->contains("\r\n\r\n"))
                        return;
                    *request += s->readAll();
                    if (request->contains("\r\n\r\n")) {
                        requests.append(*request);
                        sockets_.append(s);
                        play(s, answerFor_(static_cast<int>(requests.size()) - 1, *request), 0);
                    }
                });
            }
        });
    }
    quint16 port() const { return server_.serverPort(); }
    QString url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path); }
    QList<QByteArray> requests;

    // Plays more of the answer to request n (from 0), whose script left
    // the connection open; nothing if the client has closed it.
    void answerLater(int n, const Answer& answer)
    {
        if (n >= 0 && n < sockets_.size() && sockets_[n] && sockets_[n]->state() == QAbstractSocket::ConnectedState)
            play(sockets_[n], answer, 0);
    }

private:
    void play(QTcpSocket* s, Answer answer, qsizetype index)
    {
        if (index >= answer.pieces.size()) {
            if (answer.resetAfter) {
                const linger hard{1, 0};
                ::setsockopt(static_cast<int>(s->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
                s->abort();
            } else if (answer.closeAfter) {
                s->disconnectFromHost();
            }
            return;
        }
        s->write(answer.pieces[index]);
        s->flush();
        QTimer::singleShot(answer.pauseMs, s, [this, s, answer, index] { play(s, answer, index + 1); });
    }

    QTcpServer server_;
    QList<QPointer<QTcpSocket>> sockets_; // of each request, in order
    std::function<Answer(int, const QByteArray&)> answerFor_;
};
