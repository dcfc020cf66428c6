#pragma once

// The download manager's hidden form and its browser control WBMain, on an
// off-the-record profile of its own (several lists run side by side, none
// keeps anything on disk). Built as a module of its own: loading it loads
// the web engine, and the engine starts with the first page.

#include "dlmanager/pagebrowser.h"
#include "platform/net/thismachineguard.h"
#include "platform/win/form.h"

#include <QPointer>

#include <memory>
#include <vector>

class QWebEngineProfile;
class QWebEngineDownloadRequest;

namespace platform::browser {
class Browser;
}

class frmDownload : public PageBrowser {
public:
    explicit frmDownload(const Settings& settings);
    ~frmDownload() override;

    void navigate2(const QString& url, Events events) override;
    void close() override;
    void imageSources(int max, std::function<void(std::optional<QStringList>)> done) override;

private:
    void createProfile();
    void dropControl();
    void downloadRequested(QWebEngineDownloadRequest* download);
    // A request of the page was refused: the item is told.
    void refused(const QString& url, const QString& why, bool topLevel);

    // How long a request waits for the lookup of a name not known yet.
    static constexpr int kLookupWaitMs = 5000;

    Settings settings_;
    platform::net::ThisMachineGuard guard_{kLookupWaitMs};
    platform::forms::Form form_;
    QWebEngineProfile* profile_ = nullptr;
    platform::browser::Browser* WBMain = nullptr;
    // Controls whose page may still be inside an engine call; deleted from
    // the event loop.
    std::vector<platform::browser::Browser*> dropped_;
    Events events_;
    QUrl lastLoad_; // the address the page's last load asked for
    std::shared_ptr<int> serial_ = std::make_shared<int>(0);
};
