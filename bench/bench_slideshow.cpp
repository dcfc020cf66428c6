// A page of eight 12-megapixel pictures in the image viewer: from the step
// that shows the page until all eight cells are painted, against the floor
// of decoding the same eight files at full size. JPEG (goal: at most
// 150 ms) and PNG (reported). Medians of several runs. The short form shows
// 400 x 300 pictures, once.

#include "app/browserprogram.h"
#include "core/globals.h"
#include "lists/listsservice.h"
#include "lists/liststores.h"
#include "mainwindow/frmexplorer.h"
#include "media/imageviewer.h"
#include "media/mediaservice.h"
#include "platform/web/browser.h"
#include "platform/win/listrows.h"

#include "programwindow.h"
#include "shortform.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSize>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Eight pictures of that size with detail in them (gradients and lines),
// so that they compress as photographs do rather than as flat colour.
QStringList writePictures(const QString& dir, const char* format, const char* suffix, QSize size)
{
    QStringList out;
    for (int i = 0; i < 8; ++i) {
        QImage image(size, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = qRgb((x * 255 / size.width() + i * 30) & 255, (y * 255 / size.height()) & 255,
                               ((x ^ y) + i * 17) & 255);
        }
        const QString path = dir + QStringLiteral("/p%1.%2").arg(i).arg(QString::fromLatin1(suffix));
        if (!image.save(path, format, 90))
            return {};
        out << path;
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir root;
    if (!root.isValid())
        return 2;
    testenv::useHomeBelow(root.path());
    platform::browser::prepareBeforeApplication();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (testenv::prepareProgramFolder(QStringLiteral("bench-slideshow-prog")).isEmpty()) {
        std::fprintf(stderr, "the skin could not be registered\n");
        return 2;
    }
    const QString dir = testenv::freshDir(QStringLiteral("bench-slideshow"));
    ServiceSet services;
    const std::unique_ptr<BrowserProgram> program = testenv::showProgram(services);
    if (!program) {
        std::fprintf(stderr, "the window did not come up\n");
        return 2;
    }
    frmExplorer& window = program->window();
    window.TempPagePrefix = dir + QStringLiteral("/~Z5_1200001");
    QApplication::processEvents();

    const int runs = bench::sized(7, 1);
    const QSize size = bench::sized(QSize(4000, 3000), QSize(400, 300));
    const double megapixels = size.width() * size.height() / 1e6;
    bool ok = true, met = true;
    for (const auto& [format, suffix] : {std::pair{"JPEG", "jpg"}, std::pair{"PNG", "png"}}) {
        const QStringList files = writePictures(dir, format, suffix, size);
        if (files.size() != 8) {
            std::fprintf(stderr, "the %s pictures could not be written\n", format);
            return 2;
        }
        std::vector<double> floor;
        for (int r = 0; r < runs; ++r) {
            QElapsedTimer t;
            t.start();
            for (const QString& f : files)
                if (QImageReader(f).read().isNull())
                    return 2;
            floor.push_back(double(t.nsecsElapsed()) / 1e6);
        }

        auto& rows = program->lists()->stores()[ListKind::Image];
        rows.clear();
        for (const QString& f : files)
            rows.setColumn(rows.add(f.section(QLatin1Char('/'), -1)), 1, f);
        services.Media().SetImagesPerView(8);
        services.Lists().ChooseList(ListKind::Image);
        services.Lists().MakeCurrentItem(ListKind::Image, 1);
        services.Tabs().ShowImageViewerTab();
        QApplication::processEvents();
        std::vector<double> step;
        int shown = 0;
        for (int r = 0; r < runs; ++r) {
            services.Media().ClearViewerImages();
            services.Lists().MakeCurrentItem(ListKind::Image, 1);
            services.Lists().MarkStopped(ListKind::Image);
            QApplication::processEvents();
            QElapsedTimer t;
            t.start();
            services.Lists().ShowImageListItem();
            // The cells show as their pictures come in, decoded off the UI thread.
            const auto cellsShown = [&] {
                int n = 0;
                for (int i = 0; i < 8; ++i)
                    if (auto* cell = program->media()->viewer().WBIMGH.at(i); cell && cell->visible() && !cell->picture().isNull())
                        ++n;
                return n;
            };
            QDeadlineTimer limit(30000);
            while (cellsShown() < 8 && !limit.hasExpired())
                QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            window.window()->repaint();
            step.push_back(double(t.nsecsElapsed()) / 1e6);
            shown = cellsShown();
        }
        const double s = median(step);
        const double f = median(floor);
        std::printf("%s, 8 x %.2g MP, median of %d runs: floor (full-size decode of the 8 files) %.1f ms\n", format,
                    megapixels, runs, f);
        std::printf("  step to 8 cells painted: %.1f ms (%.2f x the floor), %d cells shown\n", s, s / f, shown);
        if (shown != 8) {
            std::fprintf(stderr, "%s: %d of 8 cells showed their pictures\n", format, shown);
            ok = false;
        }
        if (QLatin1String(format) == QLatin1String("JPEG"))
            met = s <= 150;
    }
    std::printf("%s\n", met ? "JPEG within 150 ms" : "OVER the goal");
    return ok && bench::withinGoal(met) ? 0 : 1;
}
