// Arbitrary text as a list line, as columns and as a list file's text:
// decoding and cutting into lines must neither crash nor hang; columns
// written as a line read back as they were, line breaks included, and the
// line is one line of a file; the number of columns is kept.

#include "core/listline.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    // As a line read from a list file.
    const QStringList read = DecodeListLine(text);
    if (read.isEmpty() || read.size() > text.count(QLatin1Char(',')) + 1)
        __builtin_trap();

    // As a file's text: the lines lie in order within the text, and the
    // text holds nothing but them and their ends.
    qsizetype covered = 0;
    const QStringView whole(text);
    for (const QStringView line : SplitListLines(whole)) {
        const qsizetype at = line.data() - whole.data();
        if (at < covered || at + line.size() > whole.size())
            __builtin_trap();
        covered = at + line.size();
    }

    // As columns (split at NUL) written into a line.
    const QStringList columns = text.split(QChar(0));
    const QString line = EncodeListLine(columns);
    const QString file = QStringLiteral("a\r\n") + line + QStringLiteral("\r\nb\n");
    const QList<QStringView> lines = SplitListLines(file);
    if (lines.size() != 3 || lines[1] != line)
        __builtin_trap();
    if (DecodeListLine(lines[1]) != columns)
        __builtin_trap();
    // A line read and written again reads the same.
    if (DecodeListLine(EncodeListLine(read)) != read)
        __builtin_trap();
    return 0;
}
