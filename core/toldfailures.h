#pragma once

// Failures the user is told of in the window: a program the browser starts
// on the user's behalf (the mail program, the function keys' programs, the
// editor, another window, the download manager) that is missing or cannot
// run, and a file written or a page printed for the user that could not be.

#include <QString>
#include <QStringList>

// Starts the program (a path, or a name looked up on PATH) on its own, with
// the arguments as a list and no shell between, in workingFolder ("" the
// current one); false, after the message "This program could not be
// started:" with the command, when it could not be started.
bool StartProgramOrTell(const QString& program, const QStringList& arguments = {},
                        const QString& workingFolder = QString());

// The message's text: the sentence, then the program and each argument on a
// line of its own.
QString ProgramNotStartedText(const QString& program, const QStringList& arguments = {});

// Hands a mail address ("mailto:...") to the desktop's mail program; false,
// after the message "No program of this desktop could be started to send
// this mail:" with the address, when no program takes it or none started.
bool OpenMailOrTell(const QString& address);

// Tells "The page could not be printed on this printer:" with its name.
void TellPageNotPrinted(const QString& printer);

// Tells "This file could not be written:" with the files' paths, one a line.
void TellFilesNotWritten(const QStringList& paths);
inline void TellFileNotWritten(const QString& path) { TellFilesNotWritten({path}); }
