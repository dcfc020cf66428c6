#include "core/toldfailures.h"

#include "core/language.h"
#include "core/messagebox.h"
#include "platform/win/shell.h"

QString ProgramNotStartedText(const QString& program, const QStringList& arguments)
{
    QString text = GetLangString(QStringLiteral("MESSAGE"), QStringLiteral("9161"),
                                 QStringLiteral("This program could not be started:"))
                   + QLatin1Char('\n') + program;
    for (const QString& argument : arguments)
        text += QLatin1Char('\n') + argument;
    return text;
}

bool StartProgramOrTell(const QString& program, const QStringList& arguments, const QString& workingFolder)
{
    if (platform::shell::startProgram(program, arguments, workingFolder))
        return true;
    ShowMessage(ProgramNotStartedText(program, arguments), 1, 0);
    return false;
}

bool OpenMailOrTell(const QString& address)
{
    if (platform::shell::openDocument(address))
        return true;
    ShowMessage(GetLangString(QStringLiteral("MESSAGE"), QStringLiteral("9170"),
                              QStringLiteral("No program of this desktop could be started to send this mail:"))
                    + QLatin1Char('\n') + address,
                1, 0);
    return false;
}

void TellPageNotPrinted(const QString& printer)
{
    ShowMessage(GetLangString(QStringLiteral("MESSAGE"), QStringLiteral("9166"),
                              QStringLiteral("The page could not be printed on this printer:"))
                    + QLatin1Char('\n') + printer,
                1, 0);
}

void TellFilesNotWritten(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    ShowMessage(GetLangString(QStringLiteral("MESSAGE"), QStringLiteral("9162"),
                              QStringLiteral("This file could not be written:"))
                    + QLatin1Char('\n') + paths.join(QLatin1Char('\n')),
                1, 0);
}
