// A writer process is killed at random moments while it saves; every time, the store must open
// cleanly and hold the last value the writer saw committed, or the one it was writing.
#include "SavedSettingsFixture.h"

#include "engine/core/Log.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <random>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bt::test
{
namespace
{
// In the child: saves increasing values and reports each one on the pipe once the call returned.
[[noreturn]] void runWriter(const std::string& store, int first, int reportFd)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL); // never outlive a test that died
    SavedSettings::open(store);
    for (int value = first; value < first + 100000; ++value)
    {
        SavedSettings::setInt("money", value);
        SavedSettings::setString("moneyText", std::to_string(value));
        if (write(reportFd, &value, sizeof value) != static_cast<ssize_t>(sizeof value))
        {
            break;
        }
    }
    _exit(0);
}

// Reads every report available now; returns the last value, or `last` when there was none.
int drainReports(int fd, int last)
{
    int value = 0;
    while (read(fd, &value, sizeof value) == static_cast<ssize_t>(sizeof value))
    {
        last = value;
    }
    return last;
}
} // namespace

using SavedSettingsCrashTest = SavedSettingsFixture;

TEST_F(SavedSettingsCrashTest, AWriterKilledMidWriteNeverLosesTheValueStoredBeforeIt)
{
    const std::string store = storeFile().string();
    std::mt19937 random(20240611u);
    int lastCommitted = 0;
    SavedSettings::open(store);
    SavedSettings::setInt("money", 0);
    SavedSettings::setString("moneyText", "0");
    LogCapture log;

    for (int round = 0; round < 50; ++round)
    {
        SavedSettings::close(); // a connection must not cross fork()
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0)
        {
            ::close(fds[0]);
            runWriter(store, lastCommitted + 1, fds[1]);
        }
        ::close(fds[1]);
        fcntl(fds[0], F_SETFL, O_NONBLOCK);

        // Let the writer commit a few values (or none), then kill it at a random moment.
        pollfd ready{fds[0], POLLIN, 0};
        poll(&ready, 1, 2000);
        usleep(std::uniform_int_distribution<useconds_t>(0, 4000)(random));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended before it was killed";
        lastCommitted = drainReports(fds[0], lastCommitted);
        ::close(fds[0]);

        // The value is the last one reported, or the one being written when the kill came.
        ASSERT_TRUE(SavedSettings::open(store));
        const int money = SavedSettings::getInt("money", -1);
        ASSERT_GE(money, lastCommitted) << "round " << round;
        ASSERT_LE(money, lastCommitted + 1) << "round " << round;
        const std::string text = SavedSettings::getString("moneyText", "none");
        ASSERT_TRUE(text == std::to_string(lastCommitted) || text == std::to_string(lastCommitted + 1))
            << "round " << round << ": " << text;
        lastCommitted = std::stoi(text);
    }
    EXPECT_EQ(log.errorCount(), 0) << log.text();
    EXPECT_GT(lastCommitted, 50) << "the writer hardly ran: the kills tested little";
}
} // namespace bt::test
