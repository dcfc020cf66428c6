// Item lines of the lists: written and read back whole, old lines read as
// before; a list file's text cut into its lines.

#include "core/listline.h"

#include <gtest/gtest.h>

TEST(ListLine, ColumnsComeBackWhole)
{
    const QList<QStringList> rows = {
        {"Song", "http://h/a.mp3", "", "/home/u/Music", ""},
        {"Smith, John - Live", "http://h/a,b.mp3?x=1,2", "http://h/", "/m", "link"},
        {"\"Quoted\" name", "u", "r", "f", "say \"hi\""},
        {"", "", "", "", ""},
        {"a\"b", ",", "\"", "\",\"", "x"},
        {"two\nlines.mp3", "/m/two\nlines.mp3", "cr\ronly", "crlf\r\nend", "\n"},
        {"\"quoted\"\nand broken", "\r", "\r\n", "", "x"},
    };
    for (const QStringList& row : rows) {
        const QString line = EncodeListLine(row);
        // Among other lines of a file, it is one line of its own.
        const QString text = QStringLiteral("before\r\n") + line + QStringLiteral("\r\nafter\n");
        const QList<QStringView> lines = SplitListLines(text);
        ASSERT_EQ(lines.size(), 3) << line.toStdString();
        EXPECT_EQ(lines[1], line);
        EXPECT_EQ(DecodeListLine(lines[1]), row) << line.toStdString();
    }
}

TEST(ListLine, WritingAndReadingCases)
{
    const struct {
        QStringList columns;
        const char* line;
    } written[] = {
        {{"a", "b", "c"}, "a,b,c"},
        {{"a,b", "c"}, "\"a,b\",c"},
        {{"\"q\"", "c"}, "\"\"\"q\"\"\",c"},
        {{"mid\"quote", "c"}, "mid\"quote,c"},
        {{"two\r\nlines", "x\ny", "cr\r"}, "\"two\r\nlines\",\"x\ny\",\"cr\r\""},
    };
    for (const auto& c : written)
        EXPECT_EQ(EncodeListLine(c.columns), QString::fromUtf8(c.line));

    const struct {
        const char* line;
        QStringList columns;
    } read[] = {
        {"Name,http://h/a.exe,,C:\\x,", {"Name", "http://h/a.exe", "", "C:\\x", ""}}, // an old line: plain split
        {"a,b", {"a", "b"}},
        {"", {""}},
        {"\"unclosed,still", {"unclosed,still"}},
        {"\"x\"tail,y", {"xtail", "y"}},
    };
    for (const auto& c : read)
        EXPECT_EQ(DecodeListLine(QString::fromUtf8(c.line)), c.columns) << c.line;
}

TEST(ListLine, ATextIsCutAtEveryLineEndOutsideQuotedColumns)
{
    const struct {
        const char* name;
        const char* text;
        QStringList lines;
    } cases[] = {
        {"LF", "a,b\nc,d\n", {"a,b", "c,d"}},
        {"CR LF", "a,b\r\nc,d\r\n", {"a,b", "c,d"}},
        {"lone CR", "a,b\rc,d\r", {"a,b", "c,d"}},
        {"mixed", "1\r2\r\n3\n4", {"1", "2", "3", "4"}},
        {"LF then CR: a blank line between", "a\n\rb", {"a", "", "b"}},
        {"blank lines kept", "a\r\n\r\n\rb\n\n", {"a", "", "", "b", ""}},
        {"no text", "", {}},
        {"a lone line end", "\r", {""}},
        {"quoted breaks belong to the column", "\"a\nb\",\"c\rd\r\ne\"\r\nnext", {"\"a\nb\",\"c\rd\r\ne\"", "next"}},
        {"a quote inside a plain column opens nothing", "a\"b\nc\"d\n", {"a\"b", "c\"d"}},
        {"doubled quotes do not close", "\"x\"\"\ny\",z\nw", {"\"x\"\"\ny\",z", "w"}},
        {"a quote that never closes holds to its line's end", "\"open,x\r\nb\r\nc", {"\"open,x", "b", "c"}},
        {"and the quoted columns after it close on their own lines",
         "\"open\n,\"\",x\n\"\"", {"\"open", ",\"\",x", "\"\""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QString::fromUtf8(c.text);
        QStringList lines;
        for (const QStringView line : SplitListLines(text))
            lines << line.toString();
        EXPECT_EQ(lines, c.lines);
    }
    // A header's lines have no columns: a quote there opens nothing.
    QStringList lines;
    for (const QStringView line : SplitListLines(u"\"1\n\"2\n\"a\nb\"\n", 2))
        lines << line.toString();
    EXPECT_EQ(lines, (QStringList{"\"1", "\"2", "\"a\nb\""}));
}
