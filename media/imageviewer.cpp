#include "media/imageviewer.h"

#include "contracts/services.h"
#include "mainwindow/controlindex.h"
#include "mainwindow/windowlayout.h"
#include "media/mediacontext.h"
#include "media/slideshows.h"
#include "platform/win/listrows.h"
#include "platform/win/twips.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QPainter>
#include <QThreadPool>

#include <cmath>

namespace forms = platform::forms;

namespace {

// The holder of the cells, over the viewer tab's pane.
constexpr int kViewerHolder = 4;
constexpr int kCells = 8;
constexpr double kMargin = 30;

int32_t roundEven(double v)
{
    // The current rounding mode is to the nearest, halves to the even one.
    return std::isfinite(v) ? static_cast<int32_t>(std::nearbyint(v)) : 0;
}

} // namespace

ImageViewer::ImageViewer(MediaContext& m, const ViewerWindow& window, SlideShows& slideShows)
    : WBIMGH(window.form, QStringLiteral("WBIMGH")), m_(m), w_(window), slideShows_(slideShows)
{
}

ImageViewer::~ImageViewer() = default;

void ImageViewer::ComputeCellRects(int imagesPerView, double W, double H, std::vector<CellRect>& cells)
{
    if (imagesPerView < 0)
        return;
    if (cells.size() < static_cast<size_t>(imagesPerView) + 1)
        cells.resize(static_cast<size_t>(imagesPerView) + 1);
    W = std::isfinite(W) ? std::max(0.0, W) : 0.0;
    H = std::isfinite(H) ? std::max(0.0, H) : 0.0;
    switch (imagesPerView) {
    case 1: cells[0] = {0, 0, roundEven(H), roundEven(W)}; break;
    case 2:
    case 4:
    case 6:
    case 8: {
        const int rows = imagesPerView == 2 ? 1 : 2;
        const int columns = imagesPerView == 2 ? 2 : imagesPerView / 2;
        const double cw = W / columns;
        const double ch = H / rows;
        int i = 0;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                cells[static_cast<size_t>(i++)] = {roundEven(c * cw), roundEven(r * ch), roundEven(ch), roundEven(cw)};
        break;
    }
    case 3: {
        const double hw = W / 2;
        const double hh = H / 2;
        cells[0] = {0, 0, roundEven(H), roundEven(hw)};
        cells[1] = {roundEven(hw), 0, roundEven(hh), roundEven(hw)};
        cells[2] = {roundEven(hw), roundEven(hh), roundEven(hh), roundEven(hw)};
        break;
    }
    default: break;
    }
}

QRectF ImageViewer::FitInCell(const CellRect& cell, double w, double h)
{
    const double ch = cell.Height;
    const double cw = cell.Width;
    if (!(ch > 0) || !(cw > 0) || !(h > 0) || !(w > 0) || !std::isfinite(w) || !std::isfinite(h))
        return {};
    if (h > ch) {
        w = ch / h * w;
        h = ch;
    }
    if (w > cw) {
        h = cw / w * h;
        w = cw;
    }
    const double left = cell.Left + (cw - w) / 2 + kMargin;
    const double top = cell.Top + kMargin;
    w -= 2 * kMargin;
    h -= 2 * kMargin;
    if (w <= 0 || h <= 0)
        return {};
    return {left, top, w, h};
}

forms::PictureBox& ImageViewer::holder()
{
    auto& holders = w_.holders;
    if (!holders.at(kViewerHolder)) {
        forms::PictureBox& h = *holders.create(kViewerHolder, &holders[picholder::Body]);
        h.setTabStop(false);
        h.setBackColor(QColor(0, 0, 0));
        h.setForeColor(QColor(0xC0, 0xC0, 0xC0));
        h.setVisible(false);
    }
    return holders[kViewerHolder];
}

forms::Image& ImageViewer::cell(int i)
{
    if (!WBIMGH.at(i)) {
        forms::Image& c = *WBIMGH.create(i, &holder());
        c.setStretch(true);
        c.setVisible(false);
    }
    return WBIMGH[i];
}

void ImageViewer::LayoutImageViewer()
{
    const WindowLayout& layout = w_.layout;
    for (int i = 0; i < kCells; ++i)
        cell(i).setVisible(false);
    ITabsService& tabs = m_.services.Tabs();
    const int pane =
        layout.PaneCount() == 1 ? 0 : tabs.TabOfBrowser(m_.services.Lists().ListViewerBrowser(ListKind::Image));
    PaneRect r;
    if (pane >= 0 && pane < layout.PaneRects().size())
        r = layout.PaneRects()[pane];
    if (layout.PaneCount() == 1 && (r.Width <= 0 || r.Height <= 0)) {
        // Single view before the panes were first placed: the whole body.
        r.Width = roundEven(w_.holders[picholder::Body].width());
        r.Height = roundEven(w_.holders[picholder::Body].height());
    }
    forms::PictureBox& h = holder();
    h.move(r.Left, r.Top, std::max(0, r.Width), std::max(0, r.Height));
    h.setVisible(true);
    h.zOrder(0);
    w_.raiseSplitBars();
    const QSize pixels(std::max(0, forms::toPixelsX(r.Width)), std::max(0, forms::toPixelsY(r.Height)));
    frames_ = QPixmap(pixels.isEmpty() ? QSize(1, 1) : pixels);
    frames_.fill(Qt::black);
    ComputeCellRects(imagesPerView_, r.Width, r.Height, ViewerCellRects);
    if (imagesPerView_ >= 2 && imagesPerView_ <= 8 && imagesPerView_ != 5 && imagesPerView_ != 7)
        for (int i = 0; i < imagesPerView_; ++i)
            DrawViewerCellFrame(i);
    h.setPicture(frames_);
}

void ImageViewer::DrawViewerCellFrame(int i)
{
    if (i < 0 || static_cast<size_t>(i) >= ViewerCellRects.size() || frames_.isNull())
        return;
    const CellRect& c = ViewerCellRects[static_cast<size_t>(i)];
    QPainter p(&frames_);
    p.setPen(QPen(holder().foreColor(), 1));
    p.setBrush(Qt::NoBrush);
    const int x = forms::toPixelsX(c.Left);
    const int y = forms::toPixelsY(c.Top);
    const int w = forms::toPixelsX(c.Width);
    const int h = forms::toPixelsY(c.Height);
    if (w > 0 && h > 0)
        p.drawRect(x, y, w - 1, h - 1);
}

void ImageViewer::placeCellPicture(int i, bool decode)
{
    forms::Image& c = cell(i);
    const CellPicture& pic = pictures_[static_cast<size_t>(i)];
    const QRectF r = static_cast<size_t>(i) < ViewerCellRects.size()
                         ? FitInCell(ViewerCellRects[static_cast<size_t>(i)], pic.width, pic.height)
                         : QRectF();
    const QSize size(forms::toPixelsX(r.width()), forms::toPixelsY(r.height()));
    c.setVisible(false);
    if (pic.path.isEmpty() || r.isEmpty() || size.width() <= 0 || size.height() <= 0)
        return;
    if (!decode && c.picture().size() == size) {
        c.move(r.left(), r.top(), r.width(), r.height());
        c.setVisible(true);
        return;
    }
    const uint64_t count = ++decodes_[static_cast<size_t>(i)];
    const std::weak_ptr<int> alive = alive_;
    QThreadPool::globalInstance()->start([this, alive, i, count, r, size, path = pic.path] {
        // Decoded at the size it shows, never larger.
        QImageReader reader(path);
        reader.setScaledSize(size);
        QImage image = reader.read();
        // Back on the UI thread, where the viewer also ends.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, alive, i, count, r, image = std::move(image)] {
                if (alive.expired() || decodes_[static_cast<size_t>(i)] != count)
                    return;
                forms::Image& shown = cell(i);
                if (image.isNull()) {
                    shown.setPicture(QPixmap());
                    return;
                }
                shown.setPicture(QPixmap::fromImage(image));
                shown.move(r.left(), r.top(), r.width(), r.height());
                shown.setVisible(true);
            },
            Qt::QueuedConnection);
    });
}

void ImageViewer::FitViewerImages()
{
    for (int i = 0; i < imagesPerView_ && i < kCells; ++i)
        placeCellPicture(i, false);
}

void ImageViewer::RelayoutImageViewer()
{
    LayoutImageViewer();
    FitViewerImages();
}

void ImageViewer::ClearViewerImages()
{
    for (int i = std::min<int>(imagesPerView_, kCells) - 1; i >= 0; --i)
        ClearViewerImage(i);
}

void ImageViewer::ClearViewerImage(int i)
{
    if (i < 0 || i >= kCells)
        return;
    pictures_[static_cast<size_t>(i)] = {};
    ++decodes_[static_cast<size_t>(i)];
    forms::Image& c = cell(i);
    c.setPicture(QPixmap());
    c.setTag(QString());
    c.setVisible(false);
}

void ImageViewer::HideImageViewer()
{
    holder().setVisible(false);
}

void ImageViewer::ShowViewerImage(int i, const QString& path, int widthPx, int heightPx)
{
    if (i < 0 || i >= kCells)
        return;
    holder().setVisible(true);
    CellPicture& pic = pictures_[static_cast<size_t>(i)];
    pic.path = path;
    pic.width = static_cast<double>(widthPx) * forms::twipsPerPixelX();
    pic.height = static_cast<double>(heightPx) * forms::twipsPerPixelY();
    cell(i).setTag(QString::number(roundEven(pic.height)));
    placeCellPicture(i, true);
}

bool ImageViewer::OnViewerImagesLoaded()
{
    IDownloadsService& fetcher = m_.services.Downloads();
    if (!fetcher.CountViewerImageIn())
        return false;
    fetcher.ResetFetchProgress();
    IListsService& lists = m_.services.Lists();
    if (lists.ListPlayStateOf(ListKind::Image) != ListPlayState::Playing)
        return true;
    if (lists.ListCurrentItem(ListKind::Image) <= lists.ListItemCount(ListKind::Image)) {
        slideShows_.SetTimerEnabled(ListKind::Image, true);
        return true;
    }
    for (int j = 1; j <= fetcher.EmptyViewerCells(); ++j)
        ClearViewerImage(imagesPerView_ - j);
    lists.ShowListCount(true);
    slideShows_.Pause(ListKind::Image);
    return true;
}

void ImageViewer::PlayImageListStep()
{
    ITabsService& tabs = m_.services.Tabs();
    IListsService& lists = m_.services.Lists();
    // Several images a page are always fitted into their cells.
    if (imagesPerView_ > 1)
        autoImageResize_ = true;
    tabs.ShowImageViewerTab();
    if (imagesPerView_ < 2) {
        // A single image fitted into the pane takes cell 0 over all of it.
        if (autoImageResize_)
            LayoutImageViewer();
        lists.NextImageListItem();
    } else {
        const int s = w_.layout.PaneCount() - 1;
        const int32_t item = lists.ListCurrentItem(ListKind::Image);
        const platform::forms::ListRows* rows = lists.ListItems(ListKind::Image);
        const QString current = rows ? rows->column(item, 1) : QString();
        const std::optional<QString> last = m_.services.Downloads().FetchSlotAddress(static_cast<int16_t>(s));
        if (s < 0 || !last || *last == current)
            lists.MakeCurrentItem(ListKind::Image, item + 1);
        m_.services.Downloads().ResetFetchProgress();
        lists.ShowImageListItem();
    }
    tabs.UpdateTabTitle(tabs.CurrentTab() - w_.tabButtonOffset);
}

void ImageViewer::StopImageList()
{
    ITabsService& tabs = m_.services.Tabs();
    IListsService& lists = m_.services.Lists();
    if (w_.holders.at(kViewerHolder))
        holder().setVisible(false);
    const int16_t viewer = lists.ListViewerBrowser(ListKind::Image);
    if (viewer >= 0) {
        tabs.SetViewKind(viewer, TabViewKind::WebPage);
        tabs.UpdateTabTitle(tabs.TabOfBrowser(viewer) - w_.tabButtonOffset);
    }
    lists.MarkViewerGone(ListKind::Image);
    slideShows_.SetTimerEnabled(ListKind::Image, false);
    m_.services.Downloads().StopAllFetches();
    ClearViewerImages();
    imagesPerView_ = 1;
    lists.MarkPlayerClosed(ListKind::Image);
    if (lists.CurrentListKind() == ListKind::Image)
        m_.refreshControls();
}
