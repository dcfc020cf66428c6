#include "downloads/downloadsservice.h"

DownloadsService::DownloadsService(const DownloadsWindowPieces& window, ServiceSet& services)
    : handOff_(window.handOff, services), status_(services, handOff_, window.showSidePane),
      fetcher_(window.fetcherControls, window.fetcherSettings, services)
{
}

void DownloadsService::HandlePageEvent(const QString& url, int16_t browserIndex, const QString& pageUrl)
{
    if (url.left(15).compare(QLatin1String("EVENT:Z5_DLSTAT"), Qt::CaseInsensitive) == 0)
        status_.HandleDownloadStatusEvent(url, browserIndex, pageUrl);
}

void DownloadsService::StartListDownload(ListKind kind, bool all, int32_t startIndex)
{
    handOff_.StartListDownload(kind, all, startIndex);
}

void DownloadsService::ShowDownloadSetup(ListKind kind)
{
    handOff_.ShowDownloadSetup(kind);
}

void DownloadsService::ClearDownloadStatusList()
{
    status_.ClearDownloadStatusList();
}

void DownloadsService::ListPauseAcknowledged(const QString& listName)
{
    status_.ListPauseAcknowledged(listName);
}

void DownloadsService::PrepareFetchSlots()
{
    fetcher_.PrepareFetchSlots();
}

void DownloadsService::StartFetchSlot(int16_t slot, int32_t itemIndex)
{
    fetcher_.StartFetchSlot(slot, itemIndex);
}

void DownloadsService::ResetFetchProgress()
{
    fetcher_.ResetFetchProgress();
}

void DownloadsService::StopAllFetches()
{
    fetcher_.StopAllFetches();
}

void DownloadsService::BeginViewerFetch(bool newPage)
{
    fetcher_.BeginViewerFetch(newPage);
}

void DownloadsService::CountEmptyViewerCell()
{
    fetcher_.CountEmptyViewerCell();
}

bool DownloadsService::CountViewerImageIn()
{
    return fetcher_.CountViewerImageIn();
}

int16_t DownloadsService::EmptyViewerCells() const
{
    return fetcher_.viewerFetch().emptyCells;
}

void DownloadsService::TabPageLoaded(int16_t browserIndex, const QString& url)
{
    fetcher_.ResultPageLoaded(browserIndex, url);
}

std::optional<QString> DownloadsService::FetchSlotAddress(int16_t slot) const
{
    return fetcher_.SlotAddress(slot);
}
