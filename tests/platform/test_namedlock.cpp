// Named locks between processes: one holder, gone with its holder.

#include "platform/base/namedlock.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

TEST(NamedLock, OneHolderAtATime)
{
    platform::NamedLock a(QStringLiteral("list /x/Data/0301 0905AM - Music"));
    platform::NamedLock b(QStringLiteral("list /x/Data/0301 0905AM - Music"));
    platform::NamedLock other(QStringLiteral("list /x/Data/other"));
    ASSERT_TRUE(a.tryLock());
    EXPECT_FALSE(b.tryLock());
    EXPECT_TRUE(other.tryLock());
    // Another process does not get it either.
    const pid_t child = fork();
    if (child == 0) {
        platform::NamedLock c(QStringLiteral("list /x/Data/0301 0905AM - Music"));
        _exit(c.tryLock() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    a.unlock();
    EXPECT_TRUE(b.tryLock());
}

// lockWithin waits for a holder in another process to let go, and gives up
// while one keeps it.
TEST(NamedLock, LockWithinWaitsForTheHolderToLetGo)
{
    const QString name = QStringLiteral("content list /x/registry/Z51.DAT");
    platform::NamedLock mine(name);
    int held[2];
    int release[2];
    ASSERT_EQ(pipe(held), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    if (child == 0) {
        platform::NamedLock lock(name);
        const char byte = lock.tryLock() ? '1' : '0';
        (void)!write(held[1], &byte, 1);
        char go = 0;
        (void)!read(release[0], &go, 1);
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(held[0], &byte, 1), 1);
    ASSERT_EQ(byte, '1') << "the other process holds the lock";
    EXPECT_FALSE(mine.lockWithin(0));
    EXPECT_FALSE(mine.lockWithin(50)) << "held elsewhere all the while";
    ASSERT_EQ(write(release[1], "g", 1), 1);
    EXPECT_TRUE(mine.lockWithin(60000)) << "had once the holder ended";
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    for (const int fd : {held[0], held[1], release[0], release[1]})
        close(fd);
}
