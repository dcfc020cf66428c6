// The Net path of the background fetcher: a file over the slot's socket
// (WSBACK), a page, a script link or a file the socket could not get
// through the slot's hidden browser (WBBACK), and the fetched picture
// copied into the list's target folder as the list's options say.

#include "downloads/backgroundfetcher.h"

#include "contracts/services.h"
#include "core/fileclasses.h"
#include "core/globals.h"
#include "core/imagetype.h"
#include "core/language.h"
#include "core/unhiddenname.h"
#include "core/urlcracker.h"
#include "downloads/fetchsocket.h"
#include "downloads/hiddenpage.h"
#include "downloads/pagepictures.h"
#include "platform/base/apptimer.h"
#include "platform/win/listrows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUrl>

#include <cstdio>
#include <unistd.h>

namespace browser = platform::browser;

namespace {

bool isNumeric(const QString& tag)
{
    bool ok = false;
    tag.toInt(&ok);
    return ok && !tag.isEmpty();
}

// Digit position of the image list's download options is "1" / not "0".
std::optional<int16_t> optionDigit(int16_t position)
{
    return GetOptionDigit(ListDownloadOptions[ListKindIndex(ListKind::Image)], position);
}

// The same page, whatever form its address was written in.
bool sameAddress(const QString& a, const QString& b)
{
    return QUrl(a).adjusted(QUrl::NormalizePathSegments) == QUrl(b).adjusted(QUrl::NormalizePathSegments);
}

// The name of a fetched file whose own name leaves nothing: an "anomaly"
// name of its picture's type.
QString anomalyName(const QString& path)
{
    QFile file(path);
    const std::optional<ImageType> type = file.open(QIODevice::ReadOnly) ? ReadImageType(file.handle()) : std::nullopt;
    return type ? QStringLiteral("anomaly0.") + type->extension : QStringLiteral("anomaly0");
}

} // namespace

// ---- Slots, sockets and browsers ----

void BackgroundFetcher::setSocketTimeouts(int connectMs, int idleMs)
{
    socketConnectMs_ = connectMs;
    socketIdleMs_ = idleMs;
    for (auto& socket : WSBACK_)
        if (socket)
            socket->setTimeouts(connectMs, idleMs);
}

FetchSocket& BackgroundFetcher::WSBACK(int slot)
{
    auto& socket = WSBACK_[static_cast<size_t>(slot)];
    if (!socket) {
        socket = std::make_unique<FetchSocket>();
        socket->setTimeouts(socketConnectMs_, socketIdleMs_);
        FetchSocket::Events& e = socket->events();
        e.totalChanged = [this, slot] {
            slots_[slot].total =
                static_cast<int32_t>(std::min<qint64>(WSBACK_[static_cast<size_t>(slot)]->total(), INT32_MAX));
            SetFetchProgressMax();
        };
        e.receivedChanged = [this, slot] {
            slots_[slot].received =
                static_cast<int32_t>(std::min<qint64>(WSBACK_[static_cast<size_t>(slot)]->received(), INT32_MAX));
            UpdateFetchProgress();
        };
        e.finished = [this, slot](bool failed) { FinishFetchSlot(static_cast<int16_t>(slot), failed); };
    }
    return *socket;
}

HiddenPage& BackgroundFetcher::WBBACK(int index)
{
    auto& page = WBBACK_[static_cast<size_t>(index)];
    if (!page) {
        page = std::make_unique<HiddenPage>();
        HiddenPage::Events& e = page->events();
        const auto i = static_cast<int16_t>(index);
        e.beforeNavigate2 = [this, i](browser::NavigationRequest& r) { WBBACK_BeforeNavigate2(i, r); };
        e.newWindow2 = [this, i] { return WBBACK_NewWindow2(i); };
        e.documentComplete = [this, i](const QString& url) { WBBACK_DocumentComplete(i, url); };
        e.navigateError = [this, i](const QString& url) { WBBACK_NavigateError(i, url); };
        e.progressChange = [this, i](int progress, int progressMax) { WBBACK_ProgressChange(i, progress, progressMax); };
    }
    return *page;
}

int16_t BackgroundFetcher::slotOfBrowser(int16_t index) const
{
    const int perView = std::max<int>(1, imagesPerView());
    return static_cast<int16_t>(index < perView ? index : index - perView);
}

bool BackgroundFetcher::slotWorking(int16_t slot) const
{
    return slot >= 0 && slot < kNetSlots && isNumeric(slots_[slot].tag);
}

void BackgroundFetcher::closeNetTransfers(int slot)
{
    if (slot < 0 || slot >= kNetSlots)
        return;
    const auto s = static_cast<size_t>(slot);
    if (WSBACK_[s])
        WSBACK_[s]->Close();
    if (pictures_[s])
        pictures_[s]->abort();
    slots_[slot].partialPath.clear();
    const int perView = std::max<int>(1, imagesPerView());
    for (int index : {slot, slot + perView}) {
        if (index < kBrowsers && WBBACK_[static_cast<size_t>(index)])
            WBBACK_[static_cast<size_t>(index)]->Stop();
    }
}

// ---- The socket path ----

void BackgroundFetcher::ReadFetchProxy()
{
    const ProxySetting proxy = ReadProxySetting();
    fetchProxy_ = proxy;
    FetchUseProxy = proxy.enabled;
    if (FetchUseProxy) {
        FetchConnectHost = proxy.host;
        FetchConnectPort = proxy.port ? QString::number(proxy.port) : QString();
    }
}

QString BackgroundFetcher::CrackFetchUrl(int16_t slot)
{
    if (slot < 0 || slot >= kNetSlots)
        return {};
    FetchSlot& record = slots_[slot];
    record.givenAddress = record.address;
    clsWinInet cracker;
    if (!cracker.CrackUrl(record.address))
        return {};
    const QString name = cracker.URLFileName();
    if (name.isEmpty() || !IsFileLink(name) || !PagePictures::IsPlainFileName(name))
        return {};
    const QUrl url(record.address);
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return {};
    FetchSocketTarget& t = record.target;
    t.host = cracker.HostName();
    t.secure = scheme == QLatin1String("https");
    t.port = static_cast<quint16>(url.port(t.secure ? 443 : 80));
    t.defaultPort = url.port() < 0 || t.port == (t.secure ? 443 : 80);
    t.pathAndQuery = url.path(QUrl::FullyEncoded).isEmpty() ? QStringLiteral("/") : url.path(QUrl::FullyEncoded);
    if (url.hasQuery())
        t.pathAndQuery += QLatin1Char('?') + url.query(QUrl::FullyEncoded);
    t.absoluteAddress = url.adjusted(QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString(QUrl::FullyEncoded);
    t.referer = record.referrer;
    record.name = name;
    record.address = cracker.HostName() + cracker.URLPath();
    return name.mid(1);
}

void BackgroundFetcher::RunFetchSlot(int16_t slot, FetchRoute route)
{
    if (route == FetchRoute::Socket)
        ConnectFetchSocket(slot);
    else
        NavigateFetchBrowser(slot);
}

void BackgroundFetcher::ConnectFetchSocket(int16_t slot)
{
    FetchSlot& record = slots_[slot];
    QString name = record.name;
    name.replace(QLatin1String("%20"), QLatin1String(" "));
    record.tempPath = FetchTempStem(settings_.tempPagePrefix, slot) + name;
    // The exceptions as read with the proxy; working offline as it is now.
    ProxySetting proxy = fetchProxy_;
    proxy.offline = ReadWorkOffline();
    proxy.enabled = FetchUseProxy;
    if (FetchUseProxy) {
        proxy.host = FetchConnectHost;
        const int port = FetchConnectPort.toInt();
        proxy.port = port > 0 && port < 65536 ? static_cast<quint16>(port) : 0;
    } else {
        FetchConnectHost = record.target.host;
        FetchConnectPort = QString::number(record.target.port);
    }
    record.partialPath.clear();
    WSBACK(slot).ConnectFetchSocket(record.target, record.tempPath, proxy);
}

void BackgroundFetcher::FinishFetchSlot(int16_t slot, bool failed)
{
    FetchSlot& record = slots_[slot];
    const FetchSocket& socket = WSBACK(slot);
    if (!socket.note().isEmpty())
        std::fprintf(stderr, "Z5: fetch slot %d: %s\n", slot, qPrintable(socket.note()));
    if (!failed) {
        CopyFetchedFile(slot);
        return;
    }
    if (!socket.failure().isEmpty())
        std::fprintf(stderr, "Z5: fetch slot %d: %s\n", slot, qPrintable(socket.failure()));
    // A kept part is never taken for the picture.
    if (socket.partial())
        record.partialPath = socket.tempPath();
    record.mode = FetchMode::File;
    RunFetchSlot(slot, FetchRoute::Browser);
}

void BackgroundFetcher::CopyFetchedFile(int16_t slot)
{
    if (viewerFetch_.stopped || slot < 0 || slot >= kNetSlots)
        return;
    const FetchSlot& record = slots_[slot];
    const QString& itemName = record.name;
    const qsizetype dot = itemName.indexOf(QLatin1Char('.'));
    const QString stem = dot < 0 ? QString() : itemName.left(dot + 1);
    QString chosen;
    qint64 chosenSize = -1;
    for (const QString& path : FetchTempFiles(settings_.tempPagePrefix, slot)) {
        if (path == record.partialPath)
            continue;
        const QString name = QFileInfo(path).fileName();
        if (!stem.isEmpty() && name.contains(stem, Qt::CaseInsensitive)) {
            chosen = path;
            break;
        }
        const qint64 size = QFileInfo(path).size();
        if (chosen.isEmpty() || size > chosenSize) {
            chosen = path;
            chosenSize = size;
        }
    }
    if (chosen.isEmpty()) {
        WriteFetchResultPage(slot, QString(), resizeImages());
        return;
    }
    RemoveFetchedListItem();
    WriteFetchResultPage(slot, chosen, resizeImages());
    if (optionDigit(1) != std::optional<int16_t>(0))
        return;
    const QString chosenName = QFileInfo(chosen).fileName();
    QString fileName = chosenName.mid(chosenName.indexOf(QLatin1String("~~~")) + 3);
    if (optionDigit(5) == std::optional<int16_t>(1)) {
        QString address = record.address;
        const qsizetype slashes = address.lastIndexOf(QLatin1String("//"));
        if (slashes >= 0)
            address = address.mid(slashes + 1);
        address = address.left(address.lastIndexOf(QLatin1Char('/')) + 1);
        address.replace(QLatin1Char('/'), QLatin1Char('-'));
        fileName = address + fileName;
    }
    // The name the address or the page chose never makes a hidden file.
    fileName = UnhiddenFileName(fileName);
    if (fileName.isEmpty())
        fileName = anomalyName(chosen);
    CopyIntoTargetFolder(chosen, record.targetFolder, fileName,
                         optionDigit(6) == std::optional<int16_t>(1));
}

bool CopyIntoTargetFolder(const QString& source, const QString& folder, const QString& fileName, bool replace)
{
    // Only into an absolute folder, under one plain name.
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder) || !PagePictures::IsPlainFileName(fileName))
        return false;
    const QString target = QDir(folder).filePath(fileName);
    if (!replace && QFileInfo::exists(target))
        return false;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // Written beside the target, then renamed over it: the target is always whole.
    QTemporaryFile out(QDir(folder).filePath(QStringLiteral(".z5copy-XXXXXX")));
    if (!out.open())
        return false;
    QByteArray chunk;
    while (!(chunk = in.read(256 * 1024)).isEmpty()) {
        if (out.write(chunk) != chunk.size())
            return false;
    }
    if (in.error() != QFileDevice::NoError || !out.flush())
        return false;
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    if (!replace) {
        // Never over a file that appeared meanwhile.
        if (::link(QFile::encodeName(out.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
            return false;
        return true;
    }
    if (::rename(QFile::encodeName(out.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
        return false;
    out.setAutoRemove(false);
    return true;
}

void BackgroundFetcher::RemoveFetchedListItem()
{
    if (optionDigit(4) != std::optional<int16_t>(1))
        return;
    IListsService& lists = services_.Lists();
    if (imagesPerView() == 1) {
        // The list's count follows its rows.
        platform::forms::ListRows* rows = lists.ListItems(ListKind::Image);
        const int32_t current = lists.ListCurrentItem(ListKind::Image);
        if (rows && current >= 1 && current <= rows->count() && rows->remove(current))
            lists.MakeCurrentItem(ListKind::Image, current - 1);
    }
    lists.ShowListCount(false);
}

// ---- The hidden browsers ----

void BackgroundFetcher::NavigateFetchBrowser(int16_t slot)
{
    const FetchSlot& record = slots_[slot];
    // A file address the socket got first was rewritten; the browser loads it as it was given.
    const QString& address = record.givenAddress.isEmpty() ? record.address : record.givenAddress;
    WBBACK(slot).Navigate2(address);
}

void BackgroundFetcher::OpenFetchPageForClick(int16_t slot)
{
    if (!slotWorking(slot))
        return;
    FetchSlot& record = slots_[slot];
    record.mode = FetchMode::ClickPage;
    WBBACK(slot).Navigate2(record.referrer);
}

void BackgroundFetcher::WBBACK_BeforeNavigate2(int16_t index, browser::NavigationRequest& r)
{
    if (r.url.startsWith(QLatin1String("res://"), Qt::CaseInsensitive) || !slotWorking(slotOfBrowser(index)))
        r.cancel = true;
}

HiddenPage* BackgroundFetcher::WBBACK_NewWindow2(int16_t index)
{
    const int perView = std::max<int>(1, imagesPerView());
    if (!slotWorking(slotOfBrowser(index)) || index >= perView)
        return nullptr;
    HiddenPage& companion = WBBACK(index + perView);
    companion.Visible = true;
    return &companion;
}

void BackgroundFetcher::WBBACK_DocumentComplete(int16_t index, const QString& url)
{
    const int16_t slot = slotOfBrowser(index);
    if (!slotWorking(slot) || viewerFetch_.stopped)
        return;
    FetchSlot& record = slots_[slot];
    if (record.mode == FetchMode::ClickPage) {
        const uint64_t generation = record.generation;
        ClickLinkByText(slot, [this, slot, index, url, generation](int result) {
            FetchSlot& clicked = slots_[slot];
            if (result != 0 || clicked.generation != generation || viewerFetch_.stopped)
                return;
            clicked.mode = FetchMode::Clicked;
            if (!sameAddress(url, clicked.referrer))
                DownloadPageImages(index);
        });
        return;
    }
    if (!sameAddress(url, record.referrer))
        DownloadPageImages(index);
}

void BackgroundFetcher::ClickLinkByText(int16_t slot, std::function<void(int)> done)
{
    ClickPageLink(WBBACK(slot), slots_[slot].address, std::move(done));
}

void BackgroundFetcher::DownloadPageImages(int16_t index)
{
    if (services_.Lists().ListPlayStateOf(ListKind::Image) != ListPlayState::Playing)
        return;
    const int16_t slot = slotOfBrowser(index);
    const FetchSlot& record = slots_[slot];
    auto& pictures = pictures_[static_cast<size_t>(slot)];
    if (!pictures)
        pictures = std::make_unique<PagePictures>();
    HiddenPage& page = WBBACK(index);
    PagePicturesJob job;
    job.prefix = FetchTempStem(settings_.tempPagePrefix, slot);
    job.itemName = record.name;
    job.itemAddress = record.address;
    job.pageUrl = page.url().toString(QUrl::FullyEncoded);
    job.proxy = ReadProxySetting();
    const uint64_t generation = record.generation;
    pictures->start(page, job, [this, slot, generation](PagePictures::Result result) {
        if (slots_[slot].generation != generation)
            return;
        const FetchMode mode = slots_[slot].mode;
        switch (result) {
        case PagePictures::Result::Matched:
            CopyFetchedFile(slot);
            return;
        case PagePictures::Result::NoPicture:
            if (mode == FetchMode::File || mode == FetchMode::Page) {
                OpenFetchPageForClick(slot);
                return;
            }
            [[fallthrough]];
        case PagePictures::Result::NoMatch:
        case PagePictures::Result::Failed:
            if (mode == FetchMode::Page) {
                CopyFetchedFile(slot);
            } else if (mode == FetchMode::Clicked) {
                const int perView = std::max<int>(1, imagesPerView());
                const HiddenPage* companion = WBBACK_[static_cast<size_t>(slot + perView)].get();
                if (WBBACK(slot).readyState() == browser::ReadyComplete &&
                    (!companion || companion->readyState() == browser::ReadyComplete))
                    CopyFetchedFile(slot);
            }
            return;
        }
    });
}

void BackgroundFetcher::WBBACK_ProgressChange(int16_t index, int progress, int progressMax)
{
    const int16_t slot = slotOfBrowser(index);
    if (!slotWorking(slot) || viewerFetch_.stopped || !viewerFetch_.active || busyProgress_)
        return;
    FetchSlot& record = slots_[slot];
    if (record.mode == FetchMode::ClickPage)
        return;
    busyProgress_ = true;
    progress = std::min(progress, progressMax);
    if (progressMax > record.total) {
        record.total = progressMax;
        SetFetchProgressMax();
    }
    if (progress > record.received) {
        record.received = progress;
        UpdateFetchProgress();
    }
    busyProgress_ = false;
}

void BackgroundFetcher::WBBACK_NavigateError(int16_t index, const QString&)
{
    const int16_t slot = slotOfBrowser(index);
    if (slotWorking(slot) && !viewerFetch_.stopped)
        PauseOnFetchError(slot);
}

void BackgroundFetcher::PauseOnFetchError(int16_t slot)
{
    WriteFetchResultPage(slot, QString(), resizeImages());
    if (optionDigit(3) != std::optional<int16_t>(0)) {
        services_.Lists().ShowListCount(true);
        services_.Media().PauseList(0, ListKind::Image);
        services_.Tabs().SetStatusMessage(GetLangString(QStringLiteral("MESSAGE"), QStringLiteral("9050"),
                                                        QStringLiteral("Paused on error")),
                                          -1, -1);
    } else {
        controls_.imageShowTimer.setEnabled(true);
    }
}
