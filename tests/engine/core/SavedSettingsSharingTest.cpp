// One save, one game: a second copy of the game started on the same data folder reads the save and
// writes nothing (before, the last writer won and coins were lost); a write that cannot be made is
// tried again and then reported, never dropped in silence; and an empty store file is logged.
#include "SavedSettingsFixture.h"

#include "engine/core/Log.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bt::test
{
using SavedSettingsSharingTest = SavedSettingsFixture;

TEST_F(SavedSettingsSharingTest, ASecondGameOnTheSameSaveReadsItWritesNothingAndSaysSo)
{
    SavedSettings::setInt("money", 100);
    SavedSettings::close(); // nothing open is carried into the child
    int ready[2];
    int done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0)
    {
        // The first game: it holds the save while it runs.
        SavedSettings::setInt("money", 500);
        char c = 1;
        (void)!write(ready[1], &c, 1);
        (void)!read(done[0], &c, 1);
        _exit(SavedSettings::isPersistent() ? 0 : 3);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);

    LogCapture log;
    EXPECT_EQ(SavedSettings::getInt("money", -1), 500) << "the second game reads the save";
    EXPECT_TRUE(SavedSettings::isHeldElsewhere());
    EXPECT_FALSE(SavedSettings::isPersistent());
    EXPECT_EQ(SavedSettings::notice(), "Blocktown is already running on this save: nothing you do here is saved.");
    EXPECT_TRUE(log.contains("in use by another running copy of the game")) << log.text();
    SavedSettings::setInt("money", 9); // the second game's change stays in its own memory
    EXPECT_EQ(SavedSettings::getInt("money", -1), 9);

    (void)!write(done[1], &c, 1);
    int status = 0;
    waitpid(first, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the first game kept writing its save";
    SavedSettings::close();
    EXPECT_EQ(SavedSettings::getInt("money", -1), 500) << "the first game's coins are what the save holds";
    EXPECT_TRUE(SavedSettings::isPersistent()) << "once the first game has ended, the save is free again";
    for (int fd : {ready[0], ready[1], done[0], done[1]})
    {
        close(fd);
    }
}

TEST_F(SavedSettingsSharingTest, AWriteRefusedEvenAfterRetryingIsReportedAndTheNoticeGoesOnceSavingWorks)
{
    SavedSettings::setInt("money", 1);
    ASSERT_TRUE(SavedSettings::isPersistent());
    // Another program holds the store's write lock past the busy wait of every attempt.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(storeFile().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    LogCapture log;
    SavedSettings::setEntries({SavedSettings::intEntry("money", 2), SavedSettings::intEntry("CarOpen1", 1)});
    EXPECT_EQ(SavedSettings::notice(), "Your progress could not be saved: the last change is not kept.");
    EXPECT_TRUE(log.contains("could not be written (money and others)")) << log.text();

    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    SavedSettings::setInt("money", 3);
    EXPECT_EQ(SavedSettings::notice(), "");
    SavedSettings::close();
    EXPECT_EQ(SavedSettings::getInt("money", -1), 3);
    EXPECT_FALSE(SavedSettings::hasKey("CarOpen1")) << "the refused pair was written whole or not at all";
}

TEST_F(SavedSettingsSharingTest, AnEmptyStoreFileIsAnEmptyStoreAndIsLogged)
{
    writeFile(storeFile(), "");
    LogCapture log;
    EXPECT_EQ(SavedSettings::getInt("money", -1), -1);
    EXPECT_TRUE(SavedSettings::isPersistent());
    EXPECT_EQ(log.errorCount(), 1) << log.text();
    EXPECT_TRUE(log.contains("is empty (0 bytes)")) << log.text();
    SavedSettings::setInt("money", 4);
    SavedSettings::close();
    EXPECT_EQ(SavedSettings::getInt("money", -1), 4);
}
} // namespace bt::test
