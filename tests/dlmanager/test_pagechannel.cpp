// The messages between the download manager and its page process: whatever
// pieces the bytes arrive in, each message comes out whole and as sent, and
// bytes that are no message are refused rather than taken for one.

#include "dlmanager/pagechannel.h"

#include <QList>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace pagechannel;

namespace {

Message startMessage()
{
    Message m;
    m.kind = Kind::Start;
    m.serial = 7;
    m.run.AppPath = QStringLiteral("/home/u/Z5");
    m.run.LanguageFilePath = QStringLiteral("/home/u/Z5/Language/Fran\u00e7ais.ini");
    m.run.ListName = QStringLiteral("0102 1030AM - mix");
    m.run.ItemKind = ItemFileRetriedAsPage;
    m.run.ItemURL = QStringLiteral("http://example.test/gallery/?a=1&b=\u00fc");
    m.run.ItemFolder = QStringLiteral("/home/u/pics");
    m.run.StatusText = QStringLiteral("404 - Bad server responds");
    m.run.AddPathToName = true;
    m.run.ItemLine = 12;
    return m;
}

Message itemMessage(Kind kind, quint64 serial)
{
    Message m;
    m.kind = kind;
    m.serial = serial;
    m.item = {JobDone, QStringLiteral("Saving gallery"), QStringLiteral("2 images skipped"), QStringLiteral("setup.exe"),
              QStringLiteral("http://example.test/setup.exe")};
    return m;
}

} // namespace

TEST(PageChannel, MessagesComeOutWholeWhateverPiecesTheBytesArriveIn)
{
    const Message sent[] = {startMessage(), itemMessage(Kind::State, 7), itemMessage(Kind::File, 7),
                            itemMessage(Kind::Ended, 8), Message{Kind::Stop, 9, {}, {}, {}}, Message{Kind::Spent, 9, {}, {}, {}},
                            Message{Kind::Broken, 0, {}, {}, QStringLiteral("libz5dlpages.so: cannot open")}};
    QByteArray stream;
    for (const Message& m : sent)
        stream += encode(m);

    for (const qsizetype piece : {qsizetype(1), qsizetype(3), qsizetype(64), stream.size()}) {
        SCOPED_TRACE(piece);
        QByteArray buffer;
        QList<Message> got;
        bool broken = false;
        for (qsizetype at = 0; at < stream.size(); at += piece) {
            buffer += stream.mid(at, piece);
            while (const std::optional<Message> m = take(buffer, broken))
                got << *m;
        }
        EXPECT_FALSE(broken);
        EXPECT_TRUE(buffer.isEmpty());
        ASSERT_EQ(got.size(), std::size(sent));
        for (qsizetype i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].kind, sent[i].kind);
            EXPECT_EQ(got[i].serial, sent[i].serial);
            EXPECT_EQ(got[i].item, sent[i].item);
            EXPECT_EQ(got[i].text, sent[i].text);
        }
        const RunState& run = got[0].run;
        const RunState& expected = sent[0].run;
        EXPECT_EQ(run.AppPath, expected.AppPath);
        EXPECT_EQ(run.LanguageFilePath, expected.LanguageFilePath);
        EXPECT_EQ(run.ListName, expected.ListName);
        EXPECT_EQ(run.ItemKind, expected.ItemKind);
        EXPECT_EQ(run.ItemURL, expected.ItemURL);
        EXPECT_EQ(run.ItemFolder, expected.ItemFolder);
        EXPECT_EQ(run.StatusText, expected.StatusText);
        EXPECT_EQ(run.AddPathToName, expected.AddPathToName);
        EXPECT_EQ(run.ItemLine, expected.ItemLine);
    }
}

TEST(PageChannel, BytesThatAreNoMessageAreRefused)
{
    // A frame of this length holding these bytes.
    const auto framed = [](quint32 length, const QByteArray& payload) {
        QByteArray bytes(4, '\0');
        qToBigEndian(length, bytes.data());
        bytes.append(payload);
        return bytes;
    };
    const auto whole = [&](const QByteArray& payload) { return framed(static_cast<quint32>(payload.size()), payload); };
    QByteArray stopWithMore = encode(Message{Kind::Stop, 1, {}, {}, {}});
    stopWithMore[3] = static_cast<char>(stopWithMore[3] + 1);
    stopWithMore += 'x';
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"a length no message comes near", framed(0x7fffffff, {})},
        {"an unknown kind", whole(QByteArray("\x2a") + QByteArray(8, '\0'))},
        {"a message cut short inside its frame", whole(QByteArray("\x03") + QByteArray(8, '\0') + QByteArray("\0\0", 2))},
        {"bytes left over in the frame", stopWithMore},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray buffer = c.bytes;
        bool broken = false;
        EXPECT_FALSE(take(buffer, broken).has_value());
        EXPECT_TRUE(broken);
    }
}
