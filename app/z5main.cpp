// The browser program: everything starts in the start procedure, which
// builds the main window and its subsystems when it shows the window.

#include "app/browserprogram.h"
#include "core/startup.h"
#include "core/toldfailures.h"
#include "mainwindow/frmexplorer.h"
#include "platform/base/commandline.h"
#include "platform/base/instance.h"
#include "platform/base/paths.h"
#include "platform/web/browser.h"
#include "platform/web/pagework.h"
#include "platform/win/inputdriver.h"
#include "platform/win/shotonshow.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// How long a print or a saved page still under way once the window has
// closed is waited for before it is given up: ten minutes, unless
// PLATFORM_PAGE_WORK_WAIT_MS says otherwise.
int pageWorkWaitMs()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("PLATFORM_PAGE_WORK_WAIT_MS", &ok);
    return ok && ms >= 0 ? ms : 10 * 60 * 1000;
}

} // namespace

int main(int argc, char** argv)
{
    platform::paths::ignoreRelativeFolderVariables();
    // The command scheme must be known before the application object exists.
    platform::browser::prepareBeforeApplication();
    // Qt's own options are never read from the command line.
    platform::commandline::ApplicationArguments qtArguments(argc, argv);
    QApplication app(qtArguments.argc(), qtArguments.argv());
    QApplication::setApplicationName(QStringLiteral("Z5"));
    platform::shotonshow::install();
    platform::inputdriver::install();
    ServiceSet services;
    std::unique_ptr<BrowserProgram> program;
    SetMainWindowLoader([&services, &program] {
        program = std::make_unique<BrowserProgram>(services);
        frmExplorer& window = program->window();
        // The first tick opens the start page while the window loads, not a
        // whole timer interval after it shows: the page is on its way while
        // the rest of the window comes up.
        window.StartPageDuringLoad = true;
        window.load();
        window.show();
        return true;
    });
    namespace pagework = platform::browser::pagework;
    pagework::setTeller([](const pagework::Unfinished& unfinished) {
        if (unfinished.onPrinter)
            TellPageNotPrinted(unfinished.name);
        else
            TellFileNotWritten(unfinished.name);
    });
    if (!modExplorer_Main())
        return 0;
    const int status = QApplication::exec();
    program.reset();
    // A print or a save the user asked for ends before the process does,
    // whose window has gone: a later start opens a window of its own.
    if (pagework::pending() > 0) {
        platform::instance::leave(QStringLiteral("Z5"));
        if (!pagework::waitForAll(pageWorkWaitMs())) {
            // What the engine never finished is given up and told; the
            // engine breaks on pages destroyed in the middle of its work,
            // so the process ends without taking them down.
            pagework::giveUp();
            std::fflush(nullptr);
            std::_Exit(status);
        }
    }
    return status;
}
