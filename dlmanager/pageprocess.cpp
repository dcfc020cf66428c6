#include "dlmanager/pageprocess.h"

#include "dlmanager/downloadhelpers.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

PageProcess::PageProcess(QString program, QObject* parent) : QObject(parent), program_(std::move(program))
{
    endLimit_.setSingleShot(true);
    QObject::connect(&endLimit_, &QTimer::timeout, this, [this] {
        if (process_)
            process_->kill();
    });
}

PageProcess::~PageProcess()
{
    if (process_) {
        process_->disconnect(this);
        process_->kill();
        process_->waitForFinished(1000);
    }
}

qint64 PageProcess::processId() const
{
    return process_ ? process_->processId() : 0;
}

bool PageProcess::startProcess()
{
    if (process_)
        return true;
    brokenReason_.clear();
    inbox_.clear();
    process_ = std::make_unique<QProcess>();
    // Its standard output is the channel; what it reports goes where ours does.
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(process_.get(), &QProcess::readyReadStandardOutput, this, [this] { readMessages(); });
    QObject::connect(process_.get(), &QProcess::finished, this, [this] { processEnded(); });
    QObject::connect(process_.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            brokenReason_ = process_->errorString();
            processEnded();
        }
    });
    process_->start(program_, {QString::fromLatin1(kPageProcessArgument), QString::number(::getpid())});
    return process_ != nullptr;
}

void PageProcess::send(const pagechannel::Message& message)
{
    if (process_)
        process_->write(pagechannel::encode(message));
}

void PageProcess::StartPageDownload(RunState& run, std::function<void()> ended)
{
    Stop();
    run_ = &run;
    ended_ = std::move(ended);
    fileReason_ = run.ItemKind == ItemFileRetriedAsPage ? run.StatusText : QString();
    if (!startProcess())
        return; // the item failed with the reason
    started_ = pagechannel::Message{};
    started_.kind = pagechannel::Kind::Start;
    started_.serial = serial_;
    started_.run = run;
    send(started_);
    // What the item says first is shown at once: the page process may take
    // a moment to start.
    run.ItemNote.clear();
    run.JobState = JobConnecting;
    run.StatusText = ExternalText("9962", "Connecting to") + QStringLiteral(": ") + run.ItemURL;
}

void PageProcess::Stop()
{
    ++serial_;
    ended_ = nullptr;
    if (process_ && process_->state() != QProcess::NotRunning) {
        pagechannel::Message m;
        m.kind = pagechannel::Kind::Stop;
        m.serial = serial_;
        send(m);
    }
}

void PageProcess::readMessages()
{
    if (!process_)
        return;
    inbox_ += process_->readAllStandardOutput();
    bool broken = false;
    while (const std::optional<pagechannel::Message> m = pagechannel::take(inbox_, broken)) {
        if (m->kind == pagechannel::Kind::Broken) {
            brokenReason_ = m->text;
            continue;
        }
        // Whatever concerns an item that is over (stopped, or ended by the
        // page process going away) is dropped.
        if (m->serial != serial_ || !ended_ || !run_)
            continue;
        if (m->kind == pagechannel::Kind::Spent) {
            runInFreshProcess();
            return;
        }
        m->item.applyTo(*run_);
        if (m->kind == pagechannel::Kind::File) {
            endItem([this](std::function<void()> ended) {
                if (startFileDownload)
                    startFileDownload(std::move(ended));
            });
        } else if (m->kind == pagechannel::Kind::Ended) {
            endItem([](std::function<void()> ended) { ended(); });
        }
        if (!process_)
            return;
    }
    if (broken) {
        // Not a page process talking: it is ended, and so is its item.
        brokenReason_ = QStringLiteral("the page browser sent what it should not");
        process_->kill();
    }
}

void PageProcess::runInFreshProcess()
{
    // The spent process ends once its input is closed, or is killed.
    QProcess* spent = process_.release();
    spent->disconnect(this);
    spent->setParent(this);
    QObject::connect(spent, &QProcess::finished, spent, &QObject::deleteLater);
    QTimer::singleShot(kEndTimeLimitMs, spent, [spent] { spent->kill(); });
    spent->closeWriteChannel();
    inbox_.clear();
    if (startProcess())
        send(started_);
}

void PageProcess::endItem(const std::function<void(std::function<void()>)>& next)
{
    std::function<void()> ended = std::move(ended_);
    ended_ = nullptr;
    next(std::move(ended));
}

void PageProcess::failItem(const QString& reason)
{
    if (!ended_ || !run_)
        return;
    run_->JobState = JobFailed;
    run_->StatusText = fileReason_.isEmpty() ? ExternalText("9970", "Error:") + QLatin1Char(' ') + reason : fileReason_;
    // The run goes on from the event loop, as after any item.
    QTimer::singleShot(0, this, [this, serial = serial_] {
        if (serial == serial_ && ended_)
            endItem([](std::function<void()> ended) { ended(); });
    });
}

void PageProcess::processEnded()
{
    if (!process_)
        return;
    // The process object goes once its own signal is over.
    QProcess* ended = process_.release();
    ended->disconnect(this);
    ended->deleteLater();
    endLimit_.stop();
    inbox_.clear();
    failItem(brokenReason_.isEmpty() ? QStringLiteral("the page browser ended unexpectedly") : brokenReason_);
    if (finished_)
        QTimer::singleShot(0, this, std::exchange(finished_, nullptr));
}

void PageProcess::finish(std::function<void()> done)
{
    Stop();
    finished_ = std::move(done);
    if (!process_) {
        QTimer::singleShot(0, this, std::exchange(finished_, nullptr));
        return;
    }
    // The end of its input tells the page process to end.
    process_->closeWriteChannel();
    endLimit_.start(kEndTimeLimitMs);
}

int RunPageProcess(int argc, char** argv)
{
    if (argc != 3)
        return 1;
    // The page process never outlives the program that started it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (QByteArray(argv[2]) != QByteArray::number(static_cast<qint64>(::getppid())))
        return 1;
    // The channel moves off the standard descriptors, and nothing the
    // engine or a library prints can reach it.
    const int inFd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
    const int outFd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (inFd < 0 || outFd < 0)
        return 1;
    const int nullFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (nullFd >= 0) {
        ::dup2(nullFd, STDIN_FILENO);
        ::close(nullFd);
    }
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    ::signal(SIGPIPE, SIG_IGN);

    // The module lives beside the program folder's shared libraries, one
    // folder up from the program.
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QString module = QFileInfo(program).path() + QStringLiteral("/../libz5dlpages.so");
    void* handle = ::dlopen(QFile::encodeName(module).constData(), RTLD_NOW | RTLD_LOCAL);
    const auto run = handle ? reinterpret_cast<pagechannel::RunPageItemsFunction>(::dlsym(handle, pagechannel::kRunPageItemsSymbol)) : nullptr;
    if (!run) {
        pagechannel::Message m;
        m.kind = pagechannel::Kind::Broken;
        m.text = handle ? QStringLiteral("the browser module has no entry point") : QString::fromLocal8Bit(::dlerror());
        const QByteArray bytes = pagechannel::encode(m);
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t n = ::write(outFd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += n;
        }
        return 1;
    }
    return run(argv[0], inFd, outFd);
}
