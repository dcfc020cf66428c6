#include "platform/web/pagework.h"

#include "platform/base/textfile.h"

#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageRanges>
#include <QPageSize>
#include <QPointer>
#include <QPrinter>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <utility>

namespace platform::browser::pagework {

namespace {

enum class Kind { Pdf, Printer, Save };

struct Job {
    Kind kind = Kind::Pdf;
    QString path; // the file written; for a printer, the file it prints to (if any)
    std::shared_ptr<QPrinter> printer;
    QPointer<QWebEngineDownloadRequest> download;
    QDateTime began; // when the engine was asked; set once the work runs
};

Unfinished unfinishedOf(const Job& job)
{
    if (job.kind == Kind::Printer && job.path.isEmpty())
        return {true, job.printer ? job.printer->printerName() : QString()};
    return {false, job.path};
}

// The work of every page, keyed by the page's view.
class Keeper : public QObject {
public:
    static Keeper& instance()
    {
        // Lives as long as the process: its pages may outlive every window.
        static Keeper* keeper = new Keeper;
        return *keeper;
    }

    Teller teller;

    void add(QWebEngineView* view, std::shared_ptr<Job> job)
    {
        if (!view || !view->page()) {
            QTimer::singleShot(0, this, [this, job] { tell(*job); });
            return;
        }
        Work& w = work_[view];
        w.view = view;
        w.jobs.push_back(job);
        // A view destroyed by another hand ends its page's work unfinished.
        if (watched_.insert(view).second)
            QObject::connect(view, &QObject::destroyed, this, [this, view] {
                watched_.erase(view);
                drop(view);
            });
        if (w.jobs.size() == 1)
            start(view, std::move(job));
    }

    bool busy(const QWebEngineView* view) const
    {
        const auto it = work_.find(view);
        return it != work_.end() && !it->second.jobs.empty();
    }

    int pending() const
    {
        int n = 0;
        for (const auto& [view, w] : work_)
            n += static_cast<int>(w.jobs.size());
        return n;
    }

    void letGo(QWebEngineView* view)
    {
        const auto it = work_.find(view);
        if (it == work_.end()) {
            view->deleteLater();
            return;
        }
        it->second.letGo = true;
        // Out of the window, which may be destroyed before the work ends.
        view->hide();
        view->setParent(nullptr);
    }

    bool waitForAll(int ms)
    {
        if (pending() == 0)
            return true;
        QEventLoop loop;
        idle_ = [&loop] { loop.quit(); };
        QTimer::singleShot(std::max(0, ms), &loop, &QEventLoop::quit);
        loop.exec();
        idle_ = nullptr;
        return pending() == 0;
    }

    void giveUp()
    {
        std::vector<std::shared_ptr<Job>> jobs;
        for (auto& [view, w] : work_)
            jobs.insert(jobs.end(), w.jobs.begin(), w.jobs.end());
        work_.clear();
        // A save is the engine's download: cancelled, and its end awaited
        // a little, so the engine takes away what it wrote.
        bool cancelled = false;
        for (const auto& job : jobs)
            if (job->download && !job->download->isFinished()) {
                job->download->cancel();
                cancelled = true;
            }
        if (cancelled) {
            QEventLoop loop;
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, &loop, [&loop, &jobs] {
                if (std::none_of(jobs.begin(), jobs.end(),
                                 [](const auto& j) { return j->download && !j->download->isFinished(); }))
                    loop.quit();
            });
            poll.start(20);
            QTimer::singleShot(2000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        for (const auto& job : jobs) {
            // A file the unfinished work began is not left half written. A
            // PDF file is written only whole, in one go.
            if (job->began.isValid() && job->kind != Kind::Pdf && !job->path.isEmpty()) {
                const QFileInfo file(job->path);
                if (file.exists() && file.lastModified() >= job->began.addSecs(-1))
                    QFile::remove(job->path);
            }
            tell(*job);
        }
    }

private:
    struct Work {
        QPointer<QWebEngineView> view;
        std::deque<std::shared_ptr<Job>> jobs; // the first runs, the others wait their turn
        bool letGo = false;
    };

    void start(QWebEngineView* view, std::shared_ptr<Job> job)
    {
        QWebEnginePage* page = view->page();
        job->began = QDateTime::currentDateTime();
        const QPointer<QWebEngineView> guarded(view);
        // The engine's answers come inside its own calls: the work ends
        // from the event loop.
        const auto ended = [this, guarded, job](bool ok) {
            QTimer::singleShot(0, this, [this, guarded, job, ok] { finish(guarded, job, ok); });
        };
        switch (job->kind) {
        case Kind::Pdf:
            page->printToPdf(
                [this, guarded, job](const QByteArray& pdf) {
                    QTimer::singleShot(0, this, [this, guarded, job, pdf] {
                        finish(guarded, job, !pdf.isEmpty() && textfile::writeAtomically(job->path, pdf));
                    });
                },
                QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()), QPageRanges());
            break;
        case Kind::Printer:
            QObject::connect(view, &QWebEngineView::printFinished, this, ended, Qt::SingleShotConnection);
            view->print(job->printer.get());
            break;
        case Kind::Save:
            followDownloadsOf(page->profile());
            page->save(job->path, QWebEngineDownloadRequest::SingleHtmlSaveFormat);
            break;
        }
    }

    // A save is a download of the engine's, which the page's profile offers.
    void followDownloadsOf(QWebEngineProfile* profile)
    {
        if (!profiles_.insert(profile).second)
            return;
        QObject::connect(profile, &QObject::destroyed, this, [this, profile] { profiles_.erase(profile); });
        QObject::connect(profile, &QWebEngineProfile::downloadRequested, this, [this](QWebEngineDownloadRequest* d) {
            if (!d->isSavePageDownload())
                return;
            for (auto& [view, w] : work_) {
                if (w.jobs.empty() || !w.view || w.view->page() != d->page())
                    continue;
                const std::shared_ptr<Job> job = w.jobs.front();
                if (job->kind != Kind::Save || job->download)
                    continue;
                job->download = d;
                const QPointer<QWebEngineView> guarded(w.view);
                QObject::connect(d, &QWebEngineDownloadRequest::isFinishedChanged, this, [this, guarded, job] {
                    QTimer::singleShot(0, this, [this, guarded, job] {
                        // The engine counts a page with nothing to save as
                        // saved: only a file there is.
                        const bool saved = job->download
                                           && job->download->state() == QWebEngineDownloadRequest::DownloadCompleted
                                           && QFileInfo::exists(job->path);
                        finish(guarded, job, saved);
                    });
                });
                return;
            }
        });
    }

    void finish(const QPointer<QWebEngineView>& view, const std::shared_ptr<Job>& job, bool ok)
    {
        const auto it = std::find_if(work_.begin(), work_.end(), [&job](const auto& entry) {
            return !entry.second.jobs.empty() && entry.second.jobs.front() == job;
        });
        // Given up, or ended already.
        if (it == work_.end())
            return;
        Work& w = it->second;
        w.jobs.pop_front();
        if (!w.jobs.empty() && view) {
            start(view, w.jobs.front());
        } else if (w.jobs.empty()) {
            const QPointer<QWebEngineView> kept = w.view;
            const bool letGo = w.letGo;
            work_.erase(it);
            // The engine has finished with the page: a view let go goes
            // now, from the event loop, outside every call of the engine.
            if (letGo && kept)
                delete kept.data();
        }
        if (!ok)
            tell(*job);
        if (idle_ && pending() == 0)
            idle_();
    }

    void drop(const QWebEngineView* view)
    {
        const auto it = work_.find(view);
        if (it == work_.end())
            return;
        const std::deque<std::shared_ptr<Job>> jobs = std::move(it->second.jobs);
        work_.erase(it);
        // Told from the event loop: the view is being destroyed now.
        for (const auto& job : jobs)
            QTimer::singleShot(0, this, [this, job] { tell(*job); });
        if (idle_ && pending() == 0)
            idle_();
    }

    void tell(const Job& job) const
    {
        if (teller)
            teller(unfinishedOf(job));
    }

    std::map<const QWebEngineView*, Work> work_;
    std::set<QWebEngineProfile*> profiles_;
    std::set<const QWebEngineView*> watched_;
    std::function<void()> idle_;
};

} // namespace

void setTeller(Teller teller)
{
    Keeper::instance().teller = std::move(teller);
}

void printToPdf(QWebEngineView* view, const QString& path)
{
    auto job = std::make_shared<Job>();
    job->kind = Kind::Pdf;
    job->path = path;
    Keeper::instance().add(view, std::move(job));
}

void printOn(QWebEngineView* view, std::shared_ptr<QPrinter> printer)
{
    auto job = std::make_shared<Job>();
    job->kind = Kind::Printer;
    job->path = printer->outputFileName();
    job->printer = std::move(printer);
    Keeper::instance().add(view, std::move(job));
}

void save(QWebEngineView* view, const QString& path)
{
    auto job = std::make_shared<Job>();
    job->kind = Kind::Save;
    job->path = path;
    Keeper::instance().add(view, std::move(job));
}

bool busy(const QWebEngineView* view)
{
    return Keeper::instance().busy(view);
}

int pending()
{
    return Keeper::instance().pending();
}

void letGo(QWebEngineView* view)
{
    if (view)
        Keeper::instance().letGo(view);
}

bool waitForAll(int ms)
{
    return Keeper::instance().waitForAll(ms);
}

void giveUp()
{
    Keeper::instance().giveUp();
}

} // namespace platform::browser::pagework
