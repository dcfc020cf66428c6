#pragma once

// The item lines of playlists and download lists: columns separated by ",".
// A column holding ",", a line break or beginning with a double quote is
// written inside double quotes with its inner quotes doubled, and read back
// whole, its line breaks included. A line without quotes reads as the plain
// split at ",", so lines written before line breaks were kept read as they
// always did.

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// A list file (a playlist, a download list) begins with eight header
// lines; its item lines follow.
inline constexpr qsizetype kListHeaderLines = 8;

QString EncodeListLine(const QStringList& columns);
QStringList DecodeListLine(QStringView line);

// The lines of a list file's text, without their ends. LF, CR LF and a lone
// CR each end a line, except inside a column written in double quotes,
// whose line breaks belong to the column; a quote that never closes holds
// to the end of its line only, as a line without line breaks in its columns
// reads. The first plainLines lines (a file's header, which has no columns)
// end at their first line end whatever they hold. A text ending in a line
// end has no empty line after it. The views point into text.
QList<QStringView> SplitListLines(QStringView text, qsizetype plainLines = 0);
