#pragma once

// What the other subsystems ask of the browser's side of the downloads and
// of the background fetcher.

#include "contracts/listkind.h"

#include <QString>

#include <cstdint>
#include <optional>

class IDownloadsService {
public:
    virtual ~IDownloadsService() = default;

    // A command address ("EVENT:Z5_...") that a user's click on a local
    // program page sent; the tab browser it came from and the address of
    // that browser's page when it was sent.
    virtual void HandlePageEvent(const QString& url, int16_t browserIndex, const QString& pageUrl) = 0;
    // Hands the list to the download manager: all items from startIndex on,
    // or the selected ones.
    virtual void StartListDownload(ListKind kind, bool all, int32_t startIndex) = 0;
    virtual void ShowDownloadSetup(ListKind kind) = 0;
    virtual void ClearDownloadStatusList() = 0;
    // The status poll took the download manager's answer to the list's
    // pause: the list may be resumed.
    virtual void ListPauseAcknowledged(const QString& listName) = 0;

    // ---- The background fetcher ----
    // Prepares the background fetching of the current list.
    virtual void PrepareFetchSlots() = 0;
    // Slot 0-8 fetches row itemIndex of the image list into its viewer cell.
    virtual void StartFetchSlot(int16_t slot, int32_t itemIndex) = 0;
    // The progress bar back to 0.
    virtual void ResetFetchProgress() = 0;
    virtual void StopAllFetches() = 0;
    // The lists' play step fetches the viewer's next item, or with newPage
    // its next page of items, whose cells are counted in from none: the
    // progress bar follows the fetch and a stop is over.
    virtual void BeginViewerFetch(bool newPage) = 0;
    // A cell of the viewer's page gets no item: the list ended before it.
    virtual void CountEmptyViewerCell() = 0;
    // One more cell of the viewer's page is in (its picture or nothing);
    // true once all are, at once with one image a page.
    virtual bool CountViewerImageIn() = 0;
    // The cells of the viewer's page that got no item.
    virtual int16_t EmptyViewerCells() const = 0;
    // A tab browser's page has loaded: a page the fetcher wrote for it to
    // show is not needed any more.
    virtual void TabPageLoaded(int16_t browserIndex, const QString& url) = 0;
    // The address slot's record holds: its item's, rewritten to host and
    // path once a file's address is cracked ("" before its first item);
    // nothing for a number that is no slot.
    virtual std::optional<QString> FetchSlotAddress(int16_t slot) const = 0;
};
