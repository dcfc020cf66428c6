#pragma once

// Page items in a second process of the program. The program itself runs
// its list in a plain (non-GUI) application, so a list of files never maps
// Qt's widget or drawing libraries; the first page item starts the page
// process, which makes the widget application the web engine needs, loads
// the hidden browser control's module (libz5dlpages.so beside the program
// folder's shared libraries) and runs the page items it is sent
// (pagechannel.h). The page process lives until the list run is over.

#include "dlmanager/pagechannel.h"
#include "dlmanager/pageitems.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class QProcess;

// The program's argument that makes it the page process, followed by the
// process id of the program that started it.
inline constexpr char kPageProcessArgument[] = "--z5-page-items";

class PageProcess : public QObject, public PageItems {
public:
    // How long the page process may take to end once the run is over.
    static constexpr int kEndTimeLimitMs = 15000;

    // program: the program file to start as the page process.
    explicit PageProcess(QString program, QObject* parent = nullptr);
    ~PageProcess() override;

    void StartPageDownload(RunState& run, std::function<void()> ended) override;
    void Stop() override;

    // Ends the page process (it drops any page and tears the engine down);
    // done runs once it has ended, or at once from the event loop when none
    // was started.
    void finish(std::function<void()> done);
    // The process id of the running page process, 0 when none runs.
    qint64 processId() const;

private:
    bool startProcess();
    void send(const pagechannel::Message& message);
    void readMessages();
    void processEnded();
    void failItem(const QString& reason);
    // The item goes to a new page process: the one that had pages of
    // elsewhere never loads one of this machine.
    void runInFreshProcess();
    void endItem(const std::function<void(std::function<void()>)>& next);

    QString program_;
    std::unique_ptr<QProcess> process_;
    QByteArray inbox_;
    // Why the page process cannot run pages, when it said so.
    QString brokenReason_;
    RunState* run_ = nullptr;
    pagechannel::Message started_; // the item in progress, as it was sent
    std::function<void()> ended_; // set while an item is in progress
    // The reason the file attempt of a retried file item gave.
    QString fileReason_;
    quint64 serial_ = 0;
    std::function<void()> finished_;
    QTimer endLimit_;
};

// The program as the page process (its argument is kPageProcessArgument):
// talks over its standard input and output with the program that started
// it, which it does not outlive. The process's exit code.
int RunPageProcess(int argc, char** argv);
