#include "downloads/backgroundfetcher.h"

#include "contracts/services.h"
#include "core/fileclasses.h"
#include "core/imageinfo.h"
#include "downloads/fetchresultpage.h"
#include "downloads/hiddenpage.h"
#include "downloads/pagepictures.h"
#include "platform/base/paths.h"
#include "platform/win/ibrowser.h"
#include "platform/win/listrows.h"
#include "platform/win/progressbar.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <QUrl>

namespace {

// A local item's file: an absolute path, or a "file:" address.
QString localPathOf(const QString& item)
{
    if (item.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return QUrl(item).toLocalFile();
    return platform::paths::toLocal(item);
}

} // namespace

BackgroundFetcher::BackgroundFetcher(FetcherControls controls, FetcherSettings settings, ServiceSet& services)
    : controls_(controls), settings_(settings), services_(services)
{
}

BackgroundFetcher::~BackgroundFetcher() = default;

int BackgroundFetcher::imagesPerView() const
{
    return services_.Media().ImagesPerView();
}

bool BackgroundFetcher::resizeImages() const
{
    return services_.Media().AutoImageResize();
}

std::optional<QString> BackgroundFetcher::SlotAddress(int16_t slot) const
{
    if (!FetchSlots::validSlot(slot))
        return std::nullopt;
    return slots_[slot].address;
}

void BackgroundFetcher::PrepareFetchSlots()
{
    const platform::forms::ListRows* rows = services_.Lists().ListItems(ListKind::Image);
    bool onTheNet = false;
    for (int i = 1; rows && i <= rows->count() && !onTheNet; ++i)
        onTheNet = !IsLocalItem(rows->column(i, 1));
    if (!onTheNet)
        return;
    ReadFetchProxy();
}

void BackgroundFetcher::StartFetchSlot(int16_t slot, int32_t itemIndex)
{
    if (!FetchSlots::validSlot(slot))
        return;
    FetchSlot& record = slots_[slot];
    record.total = 0;
    record.received = 0;
    ++record.generation;
    // The row's first four columns: name, address, referrer, target folder.
    const platform::forms::ListRows* rows = services_.Lists().ListItems(ListKind::Image);
    const auto column = [&](int c) { return rows ? rows->column(itemIndex, c) : QString(); };
    record.name = column(0);
    record.address = column(1);
    record.referrer = column(2);
    record.targetFolder = column(3);
    record.tag = QString::number(slot);

    const QString& address = record.address;
    if (IsLocalItem(address)) {
        WriteFetchResultPage(slot, localPathOf(address), resizeImages());
        return;
    }
    closeNetTransfers(slot);
    DeleteFetchTempFiles(settings_.tempPagePrefix, slot);
    if (address.contains(QLatin1String("javascript"), Qt::CaseInsensitive)) {
        OpenFetchPageForClick(slot);
        return;
    }
    if (!CrackFetchUrl(slot).isEmpty()) {
        record.mode = FetchMode::File;
        RunFetchSlot(slot, FetchRoute::Socket);
    } else {
        record.mode = FetchMode::Page;
        RunFetchSlot(slot, FetchRoute::Browser);
    }
}

void BackgroundFetcher::StopAllFetches()
{
    viewerFetch_.stopped = true;
    ResetFetchProgress();
    const int inUse = std::max<int>(1, imagesPerView());
    for (int i = 0; i < inUse && i < FetchSlots::Count; ++i) {
        ++slots_[i].generation;
        closeNetTransfers(i);
        DeleteFetchTempFiles(settings_.tempPagePrefix, i);
    }
}

void BackgroundFetcher::BeginViewerFetch(bool newPage)
{
    if (newPage) {
        viewerFetch_.imagesLoaded = 0;
        viewerFetch_.emptyCells = 0;
    }
    viewerFetch_.active = true;
    viewerFetch_.stopped = false;
}

void BackgroundFetcher::CountEmptyViewerCell()
{
    ++viewerFetch_.emptyCells;
}

bool BackgroundFetcher::CountViewerImageIn()
{
    const int perView = imagesPerView();
    if (perView > 1) {
        ++viewerFetch_.imagesLoaded;
        if (viewerFetch_.imagesLoaded < perView)
            return false;
    }
    return true;
}

void BackgroundFetcher::ResetFetchProgress()
{
    viewerFetch_.active = false;
    controls_.progressBar.setValue(0);
    FetchProgressMax = 0;
}

void BackgroundFetcher::SetFetchProgressMax()
{
    if (viewerFetch_.stopped)
        return;
    platform::forms::ProgressBar& bar = controls_.progressBar;
    const int perView = imagesPerView();
    if (perView < 2) {
        bar.setMaximum(slots_[0].total);
        return;
    }
    int64_t sum = 0;
    for (int i = 0; i < perView && i < FetchSlots::Count; ++i)
        sum += slots_[i].total;
    if (sum > FetchProgressMax) {
        FetchProgressMax = static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX));
        bar.setMaximum(FetchProgressMax);
    }
}

void BackgroundFetcher::UpdateFetchProgress()
{
    if (viewerFetch_.stopped)
        return;
    platform::forms::ProgressBar& bar = controls_.progressBar;
    const int perView = imagesPerView();
    if (perView < 2) {
        bar.setValue(slots_[0].received);
        return;
    }
    int64_t sum = 0;
    for (int i = 0; i < perView && i < FetchSlots::Count; ++i)
        sum += slots_[i].received;
    if (sum <= bar.maximum())
        bar.setValue(static_cast<int>(sum));
}

void BackgroundFetcher::WriteFetchResultPage(int16_t slot, const QString& path, bool resize)
{
    if (viewerFetch_.stopped || !FetchSlots::validSlot(slot))
        return;
    clsGetInfo info;
    int width = 0;
    int height = 0;
    if (!path.isEmpty()) {
        info.FileName = path;
        info.GetImageFileInfo();
        if (info.HasInfo) {
            width = info.Width;
            height = info.Height;
        } else {
            // A type the header reader does not know (TIFF, say): the
            // picture's reader gives its size without decoding it.
            const QSize size = QImageReader(path).size();
            if (size.isValid() && !size.isEmpty()) {
                width = size.width();
                height = size.height();
            }
        }
    }
    const bool known = width > 0 && height > 0;
    IMediaService& viewer = services_.Media();
    ITabsService& tabs = services_.Tabs();
    if (settings_.showImageInfo != 0)
        tabs.SetStatusMessage(FetchInfoLine(slot, path, QFileInfo(path).size(), known, height, width,
                                            info.HasInfo ? info.Depth : 0),
                              -1, -1);
    if (!resize) {
        viewer.HideImageViewer();
        const QString page = FetchResultPagePath(settings_.tempPagePrefix, slot);
        QSaveFile out(page);
        bool written = false;
        if (!settings_.tempPagePrefix.isEmpty() && out.open(QIODevice::WriteOnly)) {
            out.write(FetchResultPageHtml(path).toUtf8());
            written = out.commit();
        }
        if (written) {
            const int16_t browser = services_.Lists().ListViewerBrowser(ListKind::Image);
            if (platform::browser::IBrowser* b = tabs.Browser(browser)) {
                resultPages_[browser] = page;
                b->navigate2(QUrl::fromLocalFile(page).toString(QUrl::FullyEncoded));
            }
        }
    } else if (known) {
        viewer.ShowViewerImage(slot, path, width, height);
    } else {
        viewer.ClearViewerImage(slot);
    }
    viewer.OnViewerImagesLoaded();
}

void BackgroundFetcher::ResultPageLoaded(int16_t browserIndex, const QString& url)
{
    const auto sent = resultPages_.find(browserIndex);
    if (sent == resultPages_.end() || !QUrl(url).isLocalFile())
        return;
    const QString page = QFileInfo(sent->second).canonicalFilePath();
    if (page.isEmpty() || QFileInfo(QUrl(url).toLocalFile()).canonicalFilePath() == page) {
        QFile::remove(page);
        resultPages_.erase(sent);
    }
}
