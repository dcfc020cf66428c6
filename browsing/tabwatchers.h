#pragma once

// Watchers the housekeeping tick runs over the tabs: duplicate popups of a
// burst are closed, the download status page of the current tab follows the
// files the download manager rewrites (and is looked at, so that a frame
// that missed its reload gets it again), and a page whose script moved or
// sized its window gets its scroll bars back.

#include "browsing/tabbrowsing.h"
#include "mainwindow/explorerstate.h"

#include <QDeadlineTimer>
#include <QString>
#include <QUrl>

#include <array>
#include <memory>

class TabWatchers {
public:
    // The downloads are told of a pause the download manager answered.
    TabWatchers(ExplorerState& state, TabBrowsing& tabs, const ServiceSet& services);

    void CloseDuplicatePopupTabs();
    void RefreshDownloadStatusFrames();
    // The next poll reloads every frame whose file is there.
    void ReloadStatusFramesAtNextPoll() { frameStamps_ = {}; }
    void FixScrollOfCurrentPage();

    // The stamp of a status frame file: modification time to the
    // nanosecond and size, "" for a missing file.
    static QString FileStamp(const QString& localPath);

    // How long a frame's reload may take before what the frame shows is
    // compared with what it was asked to load.
    int frameLoadMs = 1000;

private:
    IBrowser* currentBrowser() const;
    // The local path of the browser's page when it is a page of the Data
    // folder, else "".
    static QString statusPageOf(IBrowser& b);
    // Asks the page which writing of each frame file it shows; one look at
    // a time.
    void lookAtShownFrames(IBrowser& b, const QString& page);
    void takeShownFrames(const QString& page, const QString& json);
    // True when frame k shows the file by the page's own address (no stamp)
    // loaded after the stamp asked was taken.
    bool showsPlainLoadOfAsked(int k, const QUrl& shown) const;

    ExplorerState& st_;
    TabBrowsing& tabs_;
    const ServiceSet& services_;
    // The stamps last seen of the shown status page's frame files F1 to F3
    // (entries 1 to 3).
    std::array<QString, 4> frameStamps_{};
    // The burst being waited for: looks taken since the tab count last changed.
    int burstLooks_ = 0;
    int burstTabCount_ = -1;
    // When each frame was last asked to reload, and when the next look at
    // the frames may be taken.
    std::array<QDeadlineTimer, 4> frameAsked_{};
    // How many times in a row each frame was asked for the same file.
    std::array<int, 4> frameTries_{};
    // A frame the page had not made yet when it was asked to reload loads
    // its file by the page's own address, later: it shows the writing of
    // the stamp taken then, unless the stamp has changed since.
    struct PlainLoad {
        QString file;
        QString stamp;
    };
    std::array<PlainLoad, 4> plainLoads_{};
    QDeadlineTimer lookDue_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
