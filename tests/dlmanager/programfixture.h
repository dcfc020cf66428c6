#pragma once

// The download manager program run as the browser starts it: a program
// folder of the test's own, list files in the user's Data folder, runs and
// their logs and pages.

#include "dlmanager/partialfile.h"
#include "dlmanager/runstate.h"
#include "platform/base/registry.h"

#include "datafolder.h"
#include "nginxserver.h"
#include "testenv.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <sys/xattr.h>

namespace dltest {

namespace reg = platform::registry;

inline const QString kStage = QStringLiteral(Z5_STAGE_DIR);
inline const QString kExe = kStage + QStringLiteral("/Tool/Z5DownLoad.exe");

inline QByteArray randomBytes(qint64 size, uint64_t seed)
{
    QByteArray b(size, Qt::Uninitialized);
    std::mt19937_64 gen(seed);
    auto* p = reinterpret_cast<uint64_t*>(b.data());
    for (qint64 i = 0; i < size / 8; ++i)
        p[i] = gen();
    for (qint64 i = size / 8 * 8; i < size; ++i)
        b[i] = static_cast<char>(gen());
    return b;
}

inline QByteArray sha256(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result().toHex();
}

inline QByteArray sha256Of(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// The user's proxy: 127.0.0.1 at port, with these exceptions.
inline void setProxy(quint16 port, const QString& exceptions)
{
    const QString key = QStringLiteral("Software\\Keldo\\Z5 Browser\\Proxy");
    reg::writeValue(reg::Hive::CurrentUser, key, QStringLiteral("Check1"), reg::Value::string(QStringLiteral("1")));
    reg::writeValue(reg::Hive::CurrentUser, key, QStringLiteral("Address1"), reg::Value::string(QStringLiteral("127.0.0.1")));
    reg::writeValue(reg::Hive::CurrentUser, key, QStringLiteral("Port1"), reg::Value::string(QString::number(port)));
    reg::writeValue(reg::Hive::CurrentUser, key, QStringLiteral("Exception"), reg::Value::string(exceptions));
}

class Z5DownLoadProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        prog = testenv::freshDir(QStringLiteral("Z5"));
        testenv::freshDataFolder();
        QDir().mkpath(prog + QStringLiteral("/Language"));
        QFile::copy(kStage + QStringLiteral("/Language/English.ini"), prog + QStringLiteral("/Language/English.ini"));
        testenv::writeFile(prog + QStringLiteral("/Z5.exe"), "");
        reg::writeValue(reg::Hive::LocalMachine, QStringLiteral("Software\\Keldo\\Z5 Browser"),
                        QStringLiteral("Z5_APPLICATIONPATH"), reg::Value::string(prog));
        root = testenv::freshDir(QStringLiteral("www"));
        target = testenv::freshDir(QStringLiteral("target"));
    }

    void TearDown() override
    {
        if (process && process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(5000);
        }
    }

    QString data(const QString& name) const { return testenv::dataFile(name); }

    // The list file as the browser writes it: kind, index, delay, options,
    // four empty lines, then the item lines.
    void writeList(const QString& name, const QStringList& items, const QString& options = QStringLiteral("101000"))
    {
        QByteArray text = "6\r\n1\r\n0\r\n" + options.toUtf8() + "\r\n\r\n\r\n\r\n\r\n";
        for (const QString& item : items)
            text += item.toUtf8() + "\r\n";
        ASSERT_TRUE(testenv::writeFile(data(name + QStringLiteral(".Z5P")), text));
    }

    QProcess* start(const QString& argument) { return start(QStringList{argument}); }
    QProcess* start(const QStringList& arguments) { return startProgram(kExe, arguments); }
    // Starts program; inChild runs in the new process just before it.
    QProcess* startProgram(const QString& program, const QStringList& arguments,
                           const std::function<void()>& inChild = {},
                           QProcess::ProcessChannelMode channels = QProcess::ForwardedChannels)
    {
        process = std::make_unique<QProcess>();
        process->setProcessChannelMode(channels);
        if (inChild)
            process->setChildProcessModifier(inChild);
        process->start(program, arguments);
        process->waitForStarted(5000);
        return process.get();
    }

    // Runs a list to its end; true when the program ended by itself in time.
    bool runList(const QString& name, const QString& flag = QStringLiteral("0"), int ms = 60000)
    {
        QProcess* p = start(name + QStringLiteral("||||||||||") + flag);
        return p->waitForFinished(ms) && p->exitStatus() == QProcess::NormalExit;
    }

    QStringList logRows(const QString& name) const
    {
        return QString::fromUtf8(testenv::readFile(data(name + QStringLiteral(".LOG")))).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    QString page(const QString& file) const { return QString::fromUtf8(testenv::readFile(data(file))); }

    // A partial file as the list's item on that line of the list file (9 for
    // the first) would have left it, fetched with that validator and total.
    bool plantOwnPartial(const QString& list, int line, const QString& url, const QString& finalPath, const QByteArray& bytes,
                         const QByteArray& validator, qint64 total)
    {
        RunState run;
        run.ListBase = data(list);
        run.ItemLine = line;
        run.ItemURL = url;
        const QByteArray path = QFile::encodeName(finalPath + QStringLiteral("~~~"));
        const auto set = [&](const char* name, const QByteArray& value) {
            return ::setxattr(path.constData(), name, value.constData(), static_cast<size_t>(value.size()), 0) == 0;
        };
        return testenv::writeFile(finalPath + QStringLiteral("~~~"), bytes) &&
               set(kPartialOwnerAttribute, PartialOwnerTag(run, finalPath)) && set(kPartialValidatorAttribute, validator) &&
               set(kPartialTotalAttribute, QByteArray::number(total));
    }

    QString item(const QString& name, const QString& url, const QString& folder) const
    {
        return name + QLatin1Char(',') + url + QStringLiteral(",,") + folder + QLatin1Char(',');
    }

    QString prog, root, target;
    testenv::NginxServer nginx;
    std::unique_ptr<QProcess> process;
};

} // namespace dltest
