#include "core/listline.h"

QString EncodeListLine(const QStringList& columns)
{
    QString line;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (i > 0)
            line += QLatin1Char(',');
        QString c = columns[i];
        if (c.contains(QLatin1Char(',')) || c.startsWith(QLatin1Char('"')) || c.contains(QLatin1Char('\n'))
            || c.contains(QLatin1Char('\r'))) {
            c.replace(QLatin1String("\""), QLatin1String("\"\""));
            line += QLatin1Char('"') + c + QLatin1Char('"');
        } else {
            line += c;
        }
    }
    return line;
}

QStringList DecodeListLine(QStringView line)
{
    // Whole runs between the quotes and commas are copied at once, so a
    // long column costs no more than its copy.
    QStringList columns;
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (true) {
        QString current;
        if (i < n && line[i] == u'"') {
            ++i;
            while (i < n) {
                const qsizetype quote = line.indexOf(u'"', i);
                if (quote < 0) {
                    current += line.mid(i);
                    i = n;
                    break;
                }
                current += line.mid(i, quote - i);
                i = quote + 1;
                if (i < n && line[i] == u'"') {
                    current += u'"';
                    ++i;
                    continue;
                }
                break;
            }
            // Text between the closing quote and the next "," is kept as written.
        }
        qsizetype comma = line.indexOf(u',', i);
        if (comma < 0)
            comma = n;
        current += line.mid(i, comma - i);
        columns.append(current);
        if (comma >= n)
            break;
        i = comma + 1;
    }
    return columns;
}

namespace {

// The position of the quote closing a quoted column whose text begins at
// from ("" standing for one quote), or -1 when none closes it.
qsizetype closingQuote(QStringView text, qsizetype from)
{
    const qsizetype n = text.size();
    for (qsizetype i = from;;) {
        const qsizetype quote = text.indexOf(u'"', i);
        if (quote < 0)
            return -1;
        if (quote + 1 < n && text[quote + 1] == u'"') {
            i = quote + 2;
            continue;
        }
        return quote;
    }
}

} // namespace

QList<QStringView> SplitListLines(QStringView text, qsizetype plainLines)
{
    // A quoted column is searched for its closing quote once; one that
    // never closes can only be the first such (every quote after it then
    // pairs up), so the whole text is read in one pass.
    QList<QStringView> lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    bool columnStart = true;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (columnStart && c == u'"' && lines.size() >= plainLines) {
            const qsizetype close = closingQuote(text, i + 1);
            columnStart = false;
            i = close < 0 ? i + 1 : close + 1;
            continue;
        }
        if (c == u'\n' || c == u'\r') {
            lines.append(text.mid(start, i - start));
            i += (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ? 2 : 1;
            start = i;
            columnStart = true;
            continue;
        }
        columnStart = c == u',';
        ++i;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}
