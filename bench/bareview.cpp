// The yardstick of bench_browse: a bare web view program with tabs. It
// loads the address it is given; a page's new window opens as a tab.
// Usage: bench_bareview URL [WIDTH HEIGHT]: with a width and height, its
// pages are shown at that size (the window fits them); without, the window
// is 613 x 445.

#include <QApplication>
#include <QTabWidget>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {

class TabPage : public QWebEnginePage {
public:
    TabPage(QWebEngineProfile* profile, QTabWidget* tabs) : QWebEnginePage(profile, tabs), tabs_(tabs) {}

protected:
    QWebEnginePage* createWindow(WebWindowType) override
    {
        auto* view = new QWebEngineView(tabs_);
        auto* page = new TabPage(profile(), tabs_);
        view->setPage(page);
        tabs_->addTab(view, QStringLiteral("tab"));
        return page;
    }

private:
    QTabWidget* tabs_;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    auto* profile = new QWebEngineProfile(QStringLiteral("bare"), &app);
    QTabWidget tabs;
    auto* view = new QWebEngineView(&tabs);
    auto* page = new TabPage(profile, &tabs);
    view->setPage(page);
    tabs.addTab(view, QStringLiteral("tab"));
    tabs.resize(613, 445);
    tabs.show();
    const int width = argc > 3 ? QString::fromLocal8Bit(argv[2]).toInt() : 0;
    const int height = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 0;
    if (width > 0 && height > 0) // the window fits the page area; every tab's view takes the same
        tabs.resize(tabs.size() + QSize(width, height) - view->size());
    page->load(QUrl(QString::fromLocal8Bit(argv[1])));
    return QApplication::exec();
}
