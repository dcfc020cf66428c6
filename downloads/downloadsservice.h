#pragma once

// The browser's side of the downloads for one window, served to the other
// subsystems as the downloads service: the download set-up of a list, the
// hand-off of a list to the download manager, the commands of its status
// page and Clear Status, and the background fetcher of the image viewer.

#include "contracts/downloads.h"
#include "downloads/backgroundfetcher.h"
#include "downloads/listhandoff.h"
#include "downloads/statuscommands.h"

class ServiceSet;

// The pieces of the window the downloads work on, each part its own.
struct DownloadsWindowPieces {
    HandOffWindow handOff;
    // Brings the lists pane out, for a list loaded back from its status page.
    std::function<void()> showSidePane;
    FetcherControls fetcherControls;
    FetcherSettings fetcherSettings;
};

class DownloadsService : public IDownloadsService {
public:
    DownloadsService(const DownloadsWindowPieces& window, ServiceSet& services);

    void HandlePageEvent(const QString& url, int16_t browserIndex, const QString& pageUrl) override;
    void StartListDownload(ListKind kind, bool all, int32_t startIndex) override;
    void ShowDownloadSetup(ListKind kind) override;
    void ClearDownloadStatusList() override;
    void ListPauseAcknowledged(const QString& listName) override;
    void PrepareFetchSlots() override;
    void StartFetchSlot(int16_t slot, int32_t itemIndex) override;
    void ResetFetchProgress() override;
    void StopAllFetches() override;
    void BeginViewerFetch(bool newPage) override;
    void CountEmptyViewerCell() override;
    bool CountViewerImageIn() override;
    int16_t EmptyViewerCells() const override;
    void TabPageLoaded(int16_t browserIndex, const QString& url) override;
    std::optional<QString> FetchSlotAddress(int16_t slot) const override;

    ListHandOff& handOff() { return handOff_; }
    StatusCommands& statusCommands() { return status_; }
    BackgroundFetcher& fetcher() { return fetcher_; }

private:
    ListHandOff handOff_;
    StatusCommands status_;
    BackgroundFetcher fetcher_;
};
