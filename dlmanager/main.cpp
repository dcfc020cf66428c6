// The download manager program: runs one download list, or fetches one file.

#include "dlmanager/moddownload.h"
#include "dlmanager/pageprocess.h"
#include "platform/base/commandline.h"
#include "platform/base/paths.h"

#include <QCoreApplication>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    // A write past the file-size limit fails with its reason (EFBIG) and
    // fails only its item, instead of ending the program with a signal.
    std::signal(SIGXFSZ, SIG_IGN);
    // The starter may be gone by the time the single-file form tells it how
    // the run ended: the line is lost, the file is still saved.
    std::signal(SIGPIPE, SIG_IGN);
    platform::paths::ignoreRelativeFolderVariables();
    if (argc > 1 && std::strcmp(argv[1], kPageProcessArgument) == 0)
        return RunPageProcess(argc, argv);
    // The argument is the rest of the command line, however the starter split it.
    QStringList parts;
    for (int i = 1; i < argc; ++i)
        parts << QString::fromLocal8Bit(argv[i]);
    const QString argument = parts.join(QLatin1Char(' '));
    // Qt's own options are never read from the command line. The program
    // shows nothing: a plain application, without Qt's widget and drawing
    // libraries; page items run in a page process of their own.
    platform::commandline::ApplicationArguments qtArguments(argc, argv);
    QCoreApplication app(qtArguments.argc(), qtArguments.argv());
    const int code = modDownLoad_Main(argument);
    // Everything the run wrote is written and closed by now, and any page
    // process has ended: nothing is left to tear down.
    std::fflush(nullptr);
    std::_Exit(code);
}
