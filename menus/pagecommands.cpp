#include "menus/pagecommands.h"

#include "core/globals.h"
#include "core/messagebox.h"
#include "platform/web/browser.h"
#include "platform/web/pagework.h"
#include "platform/win/prompt.h"

#include "core/language.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QApplication>
#include <QTimer>
#include <QWebEngineFindTextResult>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <cmath>

using platform::browser::Browser;
using platform::browser::IBrowser;
namespace prompt = platform::prompt;

namespace pagecommands {
namespace {

constexpr double kZoom[5] = {0.7, 0.85, 1.0, 1.25, 1.5};

QWebEnginePage* pageOf(IBrowser* b)
{
    auto* real = dynamic_cast<Browser*>(b);
    return real ? real->page() : nullptr;
}

void focusPage(IBrowser* b)
{
    if (auto* real = dynamic_cast<Browser*>(b))
        if (QWebEngineView* v = real->view())
            v->setFocus();
}

QString propertiesText(const QString& title, const QString& address, qint64 size)
{
    // Plain text: the message label escapes what it shows as rich text.
    QString text = QStringLiteral("%1\n%2").arg(title, address);
    if (size >= 0)
        text += QStringLiteral("\n%1 bytes").arg(size);
    text += QStringLiteral("\n") + QDateTime::currentDateTime().toString(Qt::ISODate);
    return text;
}

void askAndPreview(IBrowser* b)
{
    auto* real = dynamic_cast<Browser*>(b);
    const QPointer<QWebEngineView> view(real ? real->view() : nullptr);
    const std::weak_ptr<const void> shown = b->tenancy();
    const prompt::Answer a = prompt::ask(
        {QStringLiteral("print"), QStringLiteral("Print Preview"), {}, {}, {}},
        [] {
            QPrinter printer;
            printer.setOutputFormat(QPrinter::PdfFormat);
            QPrintDialog dialog(&printer);
            if (dialog.exec() != QDialog::Accepted)
                return prompt::Answer{};
            return prompt::Answer{true, 0, printer.outputFileName()};
        });
    // The view is held by a guard across the dialog, which lets timers run
    // that may close its tab; a browser its tab let go prints nothing.
    if (a.accepted && !a.text.isEmpty() && view && !shown.expired())
        platform::browser::pagework::printToPdf(view, a.text);
}

void pageSetup()
{
    prompt::ask({QStringLiteral("pagesetup"), QStringLiteral("Page Setup"), {}, {}, {}}, [] {
        QPrinter printer;
        QPageSetupDialog dialog(&printer);
        return prompt::Answer{dialog.exec() == QDialog::Accepted, 0, {}};
    });
}

} // namespace

void Run(IBrowser* b, PageCommand command)
{
    if (!b)
        return;
    using platform::browser::CmdCopy;
    using platform::browser::CmdCut;
    using platform::browser::CmdPaste;
    using platform::browser::CmdSelectAll;
    switch (command) {
    case PageCommand::Cut: b->execWB(CmdCut); break;
    case PageCommand::Copy: b->execWB(CmdCopy); break;
    case PageCommand::Paste: b->execWB(CmdPaste); break;
    case PageCommand::SelectAll:
        focusPage(b);
        b->execWB(CmdSelectAll);
        break;
    case PageCommand::Find: focusPage(b); break;
    // The browser's one print command, which Ctrl+P runs too.
    case PageCommand::Print: b->printPage(); break;
    case PageCommand::PrintPreview: askAndPreview(b); break;
    case PageCommand::PageSetup: pageSetup(); break;
    // The browser's one save command, which Ctrl+S runs too.
    case PageCommand::SaveAs: b->savePage(GetLangString(QStringLiteral("MESSAGE"), QStringLiteral("9210"), QStringLiteral("Save Page As"))); break;
    case PageCommand::Properties: {
        QWebEnginePage* page = pageOf(b);
        if (!page) {
            ShowMessage(PropertiesText(b, -1), 1, 3);
            break;
        }
        // The message is modal: it shows from the event loop, not from
        // inside the engine's answer, and with texts taken now. A page that
        // goes before it answers (its tab closed or cleared, the window
        // closing) shows nothing: the engine's empty answer then is not its
        // size.
        const QString title = b->locationName();
        const QString address = b->locationURL();
        const std::weak_ptr<const void> shown = b->tenancy();
        page->toHtml([title, address, shown](const QString& html) {
            const QString text = propertiesText(title, address, html.toUtf8().size());
            QTimer::singleShot(0, qApp, [text, shown] {
                if (!shown.expired() && CloseRequested == 0)
                    ShowMessage(text, 1, 3);
            });
        });
        break;
    }
    }
}

double ZoomFactorForSize(int size)
{
    return kZoom[size < 0 ? 0 : size > 4 ? 4 : size];
}

int SizeForZoomFactor(double factor)
{
    int best = 2;
    for (int i = 0; i < 5; ++i)
        if (std::abs(kZoom[i] - factor) < std::abs(kZoom[best] - factor))
            best = i;
    return best;
}

void SetTextSize(IBrowser* b, int size)
{
    if (QWebEnginePage* p = pageOf(b))
        p->setZoomFactor(ZoomFactorForSize(size));
}

int TextSize(IBrowser* b)
{
    QWebEnginePage* p = pageOf(b);
    return p ? SizeForZoomFactor(p->zoomFactor()) : 2;
}

void Find(IBrowser* b, const QString& text, std::function<void(bool)> done)
{
    QWebEnginePage* p = pageOf(b);
    if (!p) {
        if (done)
            done(false);
        return;
    }
    p->findText(text, {}, [done](const QWebEngineFindTextResult& r) {
        if (done)
            done(r.numberOfMatches() > 0);
    });
}

QString PropertiesText(IBrowser* b, qint64 size)
{
    return propertiesText(b->locationName(), b->locationURL(), size);
}

} // namespace pagecommands
