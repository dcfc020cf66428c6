// Replacing a file that is rewritten many times a second (a status page):
// readers see the old file or the new one, whole; nothing else in the folder
// is left behind or touched.

#include "platform/base/textfile.h"

#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace textfile = platform::textfile;

TEST(TextFile, AReplacedPageIsWholeAndNothingElseIsLeftOrTouched)
{
    enum class InTheWay { Nothing, Page, LinkOutside, Folder };
    const struct {
        const char* name;
        InTheWay inTheWay;
        bool written;
    } cases[] = {
        {"nothing there yet", InTheWay::Nothing, true},
        {"an earlier page, open in a reader", InTheWay::Page, true},
        {"a link to a file elsewhere: the link is replaced, the file kept", InTheWay::LinkOutside, true},
        {"a folder: it stays, with what it holds", InTheWay::Folder, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString dir = testenv::freshDir(QStringLiteral("pages"));
        const QString elsewhere = testenv::freshDir(QStringLiteral("elsewhere")) + QStringLiteral("/kept.txt");
        const QString page = dir + QStringLiteral("/bF1.HTM");
        QFile reader(page);
        switch (c.inTheWay) {
        case InTheWay::Nothing: break;
        case InTheWay::Page:
            ASSERT_TRUE(testenv::writeFile(page, "old page"));
            ASSERT_TRUE(QFile::setPermissions(page, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                        QFileDevice::ReadGroup | QFileDevice::ReadOther));
            ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
            break;
        case InTheWay::LinkOutside:
            ASSERT_TRUE(testenv::writeFile(elsewhere, "not ours"));
            ASSERT_TRUE(QFile::link(elsewhere, page));
            break;
        case InTheWay::Folder:
            ASSERT_TRUE(QDir().mkpath(page));
            ASSERT_TRUE(testenv::writeFile(page + QStringLiteral("/inside"), "inside"));
            break;
        }

        EXPECT_EQ(textfile::replaceWithoutSync(page, "new page"), c.written);

        const QStringList names = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        EXPECT_EQ(names, QStringList{QStringLiteral("bF1.HTM")});
        if (c.written) {
            const QFileInfo info(page);
            EXPECT_TRUE(info.isFile() && !info.isSymLink());
            EXPECT_EQ(testenv::readFile(page), QByteArray("new page"));
            EXPECT_EQ(info.permissions() & (QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadGroup |
                                            QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
                      QFileDevice::ReadUser | QFileDevice::WriteUser)
                << "the page is its owner's only";
        } else {
            EXPECT_EQ(testenv::readFile(page + QStringLiteral("/inside")), QByteArray("inside"));
        }
        if (reader.isOpen()) {
            EXPECT_EQ(reader.readAll(), QByteArray("old page"));
        }
        if (c.inTheWay == InTheWay::LinkOutside) {
            EXPECT_EQ(testenv::readFile(elsewhere), QByteArray("not ours"));
        }
    }
}
