// A small X client for drags between two programs: a window that, when
// pressed with the left button, starts a drag of the data its command line
// gives, as another application's drag would carry it.
//
//   z5dragsource [--url ADDRESS]... [--file PATH]... [--text TEXT] [--html HTML] [--at X,Y]
//
// Addresses and files go into the drag's URL list (files as file: URLs),
// text and HTML as their own formats; nothing else is added. The window
// shows itself at X,Y (screen pixels), 200 x 150. Each drag's end is
// written to standard output as "dropped copy", "dropped move",
// "dropped link" or "dropped none"; "ready" once the window is shown.

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

struct DragData {
    QList<QUrl> urls;
    QString text;
    QString html;
    bool hasText = false;
    bool hasHtml = false;
};

class Source : public QWidget {
public:
    explicit Source(DragData given) : data_(std::move(given))
    {
        setWindowTitle(QStringLiteral("drag source"));
        resize(200, 150);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x20, 0x80, 0x40));
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("drag me"));
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::LeftButton)
            return;
        auto* mime = new QMimeData;
        if (!data_.urls.isEmpty())
            mime->setUrls(data_.urls);
        if (data_.hasText)
            mime->setText(data_.text);
        if (data_.hasHtml)
            mime->setHtml(data_.html);
        auto* drag = new QDrag(this);
        drag->setMimeData(mime);
        const Qt::DropAction done = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
        const char* name = done == Qt::CopyAction ? "copy"
                           : done == Qt::MoveAction ? "move"
                           : done == Qt::LinkAction ? "link"
                                                    : "none";
        std::printf("dropped %s\n", name);
        std::fflush(stdout);
    }
    void showEvent(QShowEvent*) override
    {
        std::printf("ready\n");
        std::fflush(stdout);
    }

private:
    DragData data_;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    DragData data;
    QPoint at(0, 0);
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        const QString& name = args[i];
        const QString& value = args[i + 1];
        if (name == QLatin1String("--url")) {
            data.urls << QUrl(value);
        } else if (name == QLatin1String("--file")) {
            data.urls << QUrl::fromLocalFile(value);
        } else if (name == QLatin1String("--text")) {
            data.text = value;
            data.hasText = true;
        } else if (name == QLatin1String("--html")) {
            data.html = value;
            data.hasHtml = true;
        } else if (name == QLatin1String("--at")) {
            const QStringList xy = value.split(QLatin1Char(','));
            at = QPoint(xy.value(0).toInt(), xy.value(1).toInt());
        } else {
            std::fprintf(stderr, "unknown argument %s\n", qPrintable(name));
            return 2;
        }
    }
    Source source(data);
    source.move(at);
    source.show();
    return app.exec();
}
