#pragma once

// A page long enough that the engine takes its time to print or save it,
// and the checks that a printed or saved file of it is whole.

#include <QByteArray>
#include <QFile>

namespace testenv {

// The last words of bigPage, which a whole saved copy holds.
inline constexpr const char* kBigPageEnd = "The last paragraph of the long page.";

// An HTML page of at least `bytes` bytes: the title, numbered paragraphs
// of words, then kBigPageEnd.
inline QByteArray bigPage(qsizetype bytes, const QByteArray& title)
{
    QByteArray html = "<html><head><title>" + title + "</title></head><body>\n";
    html.reserve(bytes + 4096);
    for (int n = 0; html.size() < bytes; ++n) {
        html += "<p>Paragraph " + QByteArray::number(n) + ":";
        for (int w = 0; w < 40; ++w)
            html += " word" + QByteArray::number((n * 41 + w * 7919) % 100000);
        html += "</p>\n";
    }
    return html + "<p>" + kBigPageEnd + "</p></body></html>\n";
}

// A PDF file from its header to its end-of-file mark.
inline bool wholePdf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    return bytes.startsWith("%PDF-") && bytes.trimmed().endsWith("%%EOF");
}

// A saved copy of bigPage that holds its last words.
inline bool wholeSavedPage(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.readAll().contains(kBigPageEnd);
}

} // namespace testenv
