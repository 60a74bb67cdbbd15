// Several keys written as one: all of them or none, whatever cuts the write off.
#include "SavedSettingsFixture.h"

#include "engine/core/Log.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace bt::test
{
using SavedSettingsEntriesTest = SavedSettingsFixture;

TEST_F(SavedSettingsEntriesTest, EveryEntryIsStoredWithItsTypeAndReplacesTheOldValue)
{
    SavedSettings::setString("a", "old");
    SavedSettings::setEntries({SavedSettings::intEntry("a", 7), SavedSettings::floatEntry("b", 2.5f),
                               SavedSettings::textEntry("c", "seven")});
    EXPECT_EQ(SavedSettings::getInt("a"), 7);
    EXPECT_EQ(SavedSettings::getFloat("b"), 2.5f);
    EXPECT_EQ(SavedSettings::getString("c"), "seven");
    SavedSettings::close(); // and it reached the file
    EXPECT_EQ(SavedSettings::getString("c"), "seven");
}

TEST_F(SavedSettingsEntriesTest, AProcessKilledBetweenTheEntriesLeavesAllOldValues)
{
    SavedSettings::setInt("money", 500);
    SavedSettings::setString("check", "hash of 500");
    SavedSettings::close(); // a connection must not cross fork()
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        int written = 0;
        SavedSettings::setWriteHookForTests([&written] {
            if (++written == 1)
            {
                raise(SIGKILL); // the first key is written, the second not, nothing committed
            }
        });
        SavedSettings::setEntries({SavedSettings::intEntry("money", 600), SavedSettings::textEntry("check", "hash of 600")});
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    LogCapture log;
    EXPECT_EQ(SavedSettings::getInt("money"), 500);
    EXPECT_EQ(SavedSettings::getString("check"), "hash of 500");
    EXPECT_EQ(log.errorCount(), 0) << log.text();
}
} // namespace bt::test
