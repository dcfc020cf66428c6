#pragma once

// A loopback HTTP server for tests: it serves the fixtures it is given and
// logs every request line ("GET /a.html"), which is what tests check
// navigations against. It listens on 127.0.0.1 only, on a free port.

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <vector>

namespace testenv {

// True when some line of a request log contains text.
inline bool anyContains(const QStringList& log, const QString& text)
{
    for (const QString& line : log)
        if (line.contains(text))
            return true;
    return false;
}

class HttpServer {
public:
    HttpServer()
    {
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
                    *buffer += s->read(64 * 1024);
                    const qsizetype end = buffer->indexOf("\r\n\r\n");
                    if (end < 0) {
                        if (buffer->size() > 64 * 1024)
                            s->abort();
                        return;
                    }
                    answer(s, buffer->left(end + 2));
                    buffer->clear();
                });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        server_.listen(QHostAddress::LocalHost);
    }

    // Serves body at path ("/a.html"; the query is not part of the match).
    void serve(const QString& path, const QByteArray& body, const QByteArray& contentType = "text/html; charset=utf-8")
    {
        files_[path] = {body, contentType};
    }
    // The same, as an answer a browser may keep in its cache for an hour
    // (every other answer is never stored).
    void serveCacheable(const QString& path, const QByteArray& body)
    {
        serve(path, body);
        cacheable_.insert(path);
    }

    // The same, as a file to be saved under fileName
    // ("Content-Disposition: attachment").
    void serveAttachment(const QString& path, const QByteArray& body, const QByteArray& fileName)
    {
        serve(path, body, "application/octet-stream");
        attachments_[path] = fileName;
    }

    // Requests for path get no answer until releaseHeld(): a page waiting
    // on one does not finish loading.
    void hold(const QString& path) { held_.insert(path); }
    void releaseHeld()
    {
        held_.clear();
        const auto waiting = std::move(waiting_);
        waiting_.clear();
        for (const auto& [socket, requestLine] : waiting)
            if (socket)
                answer(socket, requestLine, false);
    }

    // Requests for path that do not send the cookie ("name=value") are
    // answered with status ("403 Forbidden"), or with nothing at all, the
    // connection left open, when status is empty: a file only the page's
    // own requests open.
    void requireCookie(const QString& path, const QByteArray& cookie, const QByteArray& status)
    {
        cookies_[path] = {cookie, status};
    }

    // Answers a request for path with a redirect to location.
    void redirect(const QString& path, const QByteArray& location, const QByteArray& status = "302 Found")
    {
        redirects_[path] = {location, status};
    }

    QUrl url(const QString& pathAndQuery = QStringLiteral("/")) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(pathAndQuery));
    }
    QString address(const QString& pathAndQuery = QStringLiteral("/")) const { return url(pathAndQuery).toString(); }
    quint16 port() const { return server_.serverPort(); }

    // Every request line received, in order ("GET /a.html?x=1").
    const QStringList& log() const { return log_; }
    // Requests whose target's path is path (any query), icons never counted
    // unless asked for.
    int requestsFor(const QString& path) const
    {
        int n = 0;
        for (const QString& line : log_) {
            const QString target = line.section(QLatin1Char(' '), 1, 1);
            if (target.section(QLatin1Char('?'), 0, 0) == path)
                ++n;
        }
        return n;
    }
    // Requests other than for the site icon.
    int pageRequests() const { return log_.size() - requestsFor(QStringLiteral("/favicon.ico")); }
    // True when some request's target contains text.
    bool requested(const QString& text) const { return anyContains(log_, text); }

private:
    // The value of a field of a request's head; empty when it has none.
    static QByteArray fieldOf(const QByteArray& head, const QByteArray& name)
    {
        for (const QByteArray& line : head.split('\n').mid(1))
            if (line.toLower().startsWith(QByteArray(name.toLower() + ':')))
                return line.mid(name.size() + 1).trimmed();
        return {};
    }

    // head: the request line and its fields, each line ending in CRLF.
    void answer(QTcpSocket* s, const QByteArray& head, bool logged = true)
    {
        const QByteArray requestLine = head.left(head.indexOf("\r\n"));
        const QString line = QString::fromLatin1(requestLine);
        if (logged)
            log_ << line.section(QLatin1Char(' '), 0, 1);
        const QString target = line.section(QLatin1Char(' '), 1, 1);
        if (held_.contains(target.section(QLatin1Char('?'), 0, 0))) {
            waiting_.push_back({s, head});
            return;
        }
        if (const auto c = cookies_.constFind(target.section(QLatin1Char('?'), 0, 0)); c != cookies_.constEnd()) {
            const QList<QByteArray> sent = fieldOf(head, "Cookie").split(';');
            const bool has = std::any_of(sent.begin(), sent.end(), [&](const QByteArray& v) { return v.trimmed() == c->first; });
            if (!has && c->second.isEmpty())
                return;
            if (!has) {
                s->write("HTTP/1.1 " + c->second + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                s->disconnectFromHost();
                return;
            }
        }
        if (const auto r = redirects_.constFind(target.section(QLatin1Char('?'), 0, 0)); r != redirects_.constEnd()) {
            s->write("HTTP/1.1 " + r->second + "\r\nLocation: " + r->first
                     + "\r\nCache-Control: no-store\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            s->disconnectFromHost();
            return;
        }
        const auto it = files_.constFind(target.section(QLatin1Char('?'), 0, 0));
        QByteArray status = "200 OK";
        QByteArray body;
        QByteArray type = "text/html; charset=utf-8";
        if (it == files_.constEnd()) {
            status = "404 Not Found";
            body = "<html><head><title>404</title></head><body>not found</body></html>";
        } else {
            body = it->first;
            type = it->second;
        }
        const QString path = target.section(QLatin1Char('?'), 0, 0);
        const QByteArray cache = cacheable_.contains(path) ? "max-age=3600" : "no-store";
        const QByteArray disposition = attachments_.contains(path)
                                           ? "\r\nContent-Disposition: attachment; filename=\"" + attachments_[path] + "\""
                                           : QByteArray();
        s->write("HTTP/1.1 " + status + "\r\nContent-Type: " + type + disposition + "\r\nCache-Control: " + cache
                 + "\r\nContent-Length: "
                 + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        s->disconnectFromHost();
    }

    QTcpServer server_;
    QMap<QString, std::pair<QByteArray, QByteArray>> files_;
    QSet<QString> cacheable_;
    QMap<QString, QByteArray> attachments_;
    QMap<QString, std::pair<QByteArray, QByteArray>> redirects_; // location, status
    QMap<QString, std::pair<QByteArray, QByteArray>> cookies_;   // cookie required, status without it
    QStringList log_;
    QSet<QString> held_;
    std::vector<std::pair<QPointer<QTcpSocket>, QByteArray>> waiting_;
};

} // namespace testenv
