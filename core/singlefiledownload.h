#pragma once

// The download manager's single-file form: Tool/Z5DownLoad.exe fetches one
// address into one target path, given as its one argument
// "<address>|||||<target>". The media player hands a playing Net item over
// this way, and the tab browsers a file a page asks to download.
//
// The form tells its starter how it ended: it exits with kSingleFileSaved
// once the file is in place, else with kSingleFileFailed after writing why
// as one line on its standard output. It gives a server
// kSingleFileAnswerWaitSetting seconds (a setting of the user's, default
// kSingleFileAnswerWaitDefault) to begin its answer, and a body that stops
// moving ends it too, so no run outlives a server that went quiet.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

inline constexpr int kSingleFileSaved = 0;
inline constexpr int kSingleFileFailed = 1;
inline constexpr const char* kSingleFileAnswerWaitSetting = "DOWNLOADANSWERWAIT";
inline constexpr int kSingleFileAnswerWaitDefault = 60;
inline constexpr int kSingleFileAnswerWaitMost = 3600;

// One plain file name: not empty, not "." or "..", no "/" and no control
// character.
bool IsPlainFileName(const QString& name);

// The name a handed-over file is saved under: the first of the names chosen
// for it (an answer's, a row's, an address's) that is one plain file name
// once its leading dots are dropped, else "download".
QString SingleFileName(const QStringList& chosen);

// The path of the plain file name inside the absolute folder; nullopt when
// the folder is not absolute or the name is not plain.
std::optional<QString> TargetInFolder(const QString& folder, const QString& name);

// The download manager of the program folder.
QString SingleFileDownloadProgram();
// Its argument for the address and the target path.
QStringList SingleFileDownloadArguments(const QString& address, const QString& target);

class QProcess;

// Starts program with arguments on process and waits for it to have
// started; false when it did not.
bool StartSingleFileProcess(QProcess& process, const QString& program, const QStringList& arguments);

// The runs of the single-file form one part of the program started, each
// followed to its end: the end is told (saved, or why not) and the run's
// target is free again. Runs still going when this goes are let go, not
// ended: the download manager finishes them on its own.
class SingleFileRuns {
public:
    struct End {
        QString target;
        bool saved = false;
        QString why; // "" when the run gave no reason
    };
    using Starter = std::function<bool(QProcess& process, const QString& program, const QStringList& arguments)>;

    // The most of a run's standard output kept for its reason.
    static constexpr qsizetype kReasonBytes = 4096;
    // The most characters of a reason shown.
    static constexpr qsizetype kReasonChars = 300;

    SingleFileRuns() = default;
    ~SingleFileRuns();
    SingleFileRuns(const SingleFileRuns&) = delete;
    SingleFileRuns& operator=(const SingleFileRuns&) = delete;

    // Starts the download manager fetching address into target; false when
    // it did not start.
    bool start(const QString& address, const QString& target);
    bool runs(const QString& target) const { return runs_.contains(target); }
    qsizetype count() const { return runs_.size(); }

    // How a run is started (a seam for tests).
    Starter startProcess = StartSingleFileProcess;
    // Told once for each run that ended, from the event loop.
    std::function<void(const End&)> ended;

private:
    void finished(const QString& target, QProcess* process, bool normal, int code);

    // The context of every connection to the runs' processes.
    std::unique_ptr<QObject> guard_ = std::make_unique<QObject>();
    QHash<QString, QProcess*> runs_;
    QHash<QProcess*, QByteArray> output_;
};

// The status line of a run's end: "<name> was saved in <folder>", or
// "<name> was not downloaded: <why>", the reason on one line of printable
// characters.
QString SingleFileEndText(const SingleFileRuns::End& end);
