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

QString EncodeListLine(const QStringList& columns);
QStringList DecodeListLine(QStringView line);

// The lines of a list file's text, without their ends. LF, CR LF and a lone
// CR each end a line, except inside a column written in double quotes,
// whose line breaks belong to the column; a quote that never closes holds
// to the end of its line only, as a line without line breaks in its columns
// reads. A text ending in a line end has no empty line after it. The views
// point into text.
QList<QStringView> SplitListLines(QStringView text);
