#pragma once

// An nginx of the test's own on a free loopback port, serving a folder with
// a configuration written for the test, stopped by its process id. Tests
// that use it link Qt6::Network.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

#include <csignal>
#include <memory>
#include <sys/types.h>
#include <sys/wait.h>

#include "testenv.h"

namespace testenv {

// A self-signed certificate for 127.0.0.1: folder/cert.pem and folder/key.pem.
inline bool makeCertificate(const QString& folder)
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                   QStringLiteral("-nodes"), QStringLiteral("-keyout"), folder + QStringLiteral("/key.pem"), QStringLiteral("-out"),
                   folder + QStringLiteral("/cert.pem"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
    return openssl.waitForFinished(30000) && openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0;
}

class NginxServer {
public:
    ~NginxServer() { stop(); }

    // From the next start on, the server listens on [::1] as well, at the
    // same port.
    void alsoOnIPv6Loopback() { ipv6_ = true; }

    // Serves root; serverLines go inside the server block ("limit_rate 1m;"),
    // listenOptions after the listen address ("ssl").
    bool start(const QString& root, const QString& serverLines = QString(), const QString& listenOptions = QString())
    {
        stop();
        dir_ = freshDir(QStringLiteral("nginx-%1").arg(++instances_));
        QTcpServer probe, probe6, barrierProbe;
        if (!probe.listen(QHostAddress::LocalHost, 0) || !barrierProbe.listen(QHostAddress::LocalHost, 0))
            return false;
        port_ = probe.serverPort();
        barrierPort_ = barrierProbe.serverPort();
        if (ipv6_ && !probe6.listen(QHostAddress::LocalHostIPv6, port_))
            return false;
        probe.close();
        probe6.close();
        barrierProbe.close();
        const QString listen6 = ipv6_ ? QStringLiteral("    listen [::1]:%1 %2;\n").arg(port_).arg(listenOptions) : QString();
        const QString conf = QStringLiteral(
            "daemon off;\nmaster_process off;\nworker_processes 1;\npid %1/nginx.pid;\nerror_log %1/error.log warn;\n"
            "events { worker_connections 64; }\n"
            "http {\n"
            "  log_format t '$request|$status|$http_range|$http_if_range|$body_bytes_sent';\n"
            "  access_log %1/access.log t;\n"
            "  client_body_temp_path %1/body; proxy_temp_path %1/proxy; fastcgi_temp_path %1/fastcgi;\n"
            "  uwsgi_temp_path %1/uwsgi; scgi_temp_path %1/scgi;\n"
            "  default_type application/octet-stream;\n  sendfile on;\n"
            "  server {\n    listen 127.0.0.1:%2 %5;\n%6    root %3;\n%4\n  }\n"
            "  server {\n    listen 127.0.0.1:%7;\n    access_log off;\n    location / { return 204; }\n  }\n}\n")
                                 .arg(dir_)
                                 .arg(port_)
                                 .arg(root, serverLines, listenOptions, listen6, QString::number(barrierPort_));
        if (!writeFile(dir_ + QStringLiteral("/nginx.conf"), conf.toUtf8()))
            return false;
        process_ = std::make_unique<QProcess>();
        process_->setProcessChannelMode(QProcess::ForwardedChannels);
        process_->start(QStringLiteral("/usr/sbin/nginx"),
                        {QStringLiteral("-p"), dir_, QStringLiteral("-e"), dir_ + QStringLiteral("/error.log"),
                         QStringLiteral("-c"), dir_ + QStringLiteral("/nginx.conf")});
        if (!process_->waitForStarted(5000))
            return false;
        return waitFor([this] {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, port_);
            return s.waitForConnected(100);
        }, 5000);
    }

    void stop()
    {
        if (!process_)
            return;
        const qint64 pid = process_->processId();
        if (pid > 0 && process_->state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(pid), SIGTERM);
            if (!process_->waitForFinished(5000)) {
                ::kill(static_cast<pid_t>(pid), SIGKILL);
                process_->waitForFinished(5000);
            }
        }
        process_.reset();
    }

    quint16 port() const { return port_; }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
    // One line per request: request|status|range|if-range|body bytes. nginx
    // writes a request's line once it has sent the answer, which may be
    // after its client has read it; a request of its own to a second,
    // unlogged port of the same single worker comes after every answer
    // sent before, so the log read then holds each of them.
    QStringList accessLog() const
    {
        if (process_ && process_->state() == QProcess::Running) {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, barrierPort_);
            if (s.waitForConnected(5000)) {
                s.write("GET / HTTP/1.0\r\n\r\n");
                while (s.state() == QAbstractSocket::ConnectedState && s.waitForReadyRead(5000))
                    s.readAll();
            }
        }
        return QString::fromUtf8(readFile(dir_ + QStringLiteral("/access.log"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    static inline int instances_ = 0;
    bool ipv6_ = false;
    QString dir_;
    quint16 port_ = 0;
    quint16 barrierPort_ = 0;
    std::unique_ptr<QProcess> process_;
};

// A field of the head a server at the port answers a HEAD of path with
// ("" when it gives none).
inline QByteArray headField(quint16 port, const QString& path, const QByteArray& name)
{
    QTcpSocket s;
    s.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!s.waitForConnected(5000))
        return {};
    s.write("HEAD " + path.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    QByteArray head;
    while (!head.contains("\r\n\r\n") && s.waitForReadyRead(5000))
        head += s.readAll();
    for (const QByteArray& line : head.split('\n'))
        if (line.toLower().startsWith(QByteArray(name.toLower() + ':')))
            return line.mid(name.size() + 1).trimmed();
    return {};
}

} // namespace testenv
