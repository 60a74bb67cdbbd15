// Kill-during-save trials for the wallet: a child process counts coins into a real wallet, one
// coin a frame, each count saved as it completes, with a pause held open inside every save's
// write; the parent kills it with SIGKILL at a random moment, then checks the store: the balance
// must be the last one the child saw saved, or the one it was saving, with a matching hash, and
// never lost or reset to 0. Header-only: the test suite runs a few hundred trials, the benchmark
// script thousands.
#pragma once

#include "engine/core/Core.h"
#include "engine/core/SavedSettings.h"
#include "game/common/Constants.h"
#include "game/data/PlayerMoney.h"
#include "game/data/Utilities.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <random>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bt::test
{
struct KillTrialsResult
{
    int trials = 0;
    int torn = 0;          // a balance without its matching hash, or one lost or reset
    int finalBalance = 0;
    std::string firstFault; // what the first faulty trial found
};

namespace detail
{
// In the child: a wallet gaining a coin a frame, each saved balance reported once its save returned.
[[noreturn]] inline void runCountingWallet(const std::string& store, int reportFd, int holdMicros)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL); // never outlive the trials
    SavedSettings::open(store);
    SavedSettings::setWriteHookForTests([holdMicros] { usleep(static_cast<useconds_t>(holdMicros)); });
    World world;
    game::PlayerMoney& wallet = world.createObject("Wallet").addComponent<game::PlayerMoney>();
    for (int i = 0; i < 1000000; ++i)
    {
        wallet.AddMoney(1, false);
        world.frame(1.0f / 60.0f); // the coin is counted and the completed count saved
        const int saved = wallet.GetMoney();
        if (write(reportFd, &saved, sizeof saved) != static_cast<ssize_t>(sizeof saved))
        {
            break;
        }
    }
    _exit(0);
}

inline int lastReport(int fd, int last)
{
    int value = 0;
    while (read(fd, &value, sizeof value) == static_cast<ssize_t>(sizeof value))
    {
        last = value;
    }
    return last;
}
} // namespace detail

// Runs `trials` kills against the store at `store` (which should start empty).
inline KillTrialsResult runWalletKillTrials(const std::string& store, int trials, unsigned seed, int holdMicros = 400)
{
    KillTrialsResult result;
    std::mt19937 random(seed);
    int saved = 0;
    for (int t = 0; t < trials; ++t)
    {
        SavedSettings::close(); // a connection must not cross fork()
        int fds[2];
        if (pipe(fds) != 0)
        {
            result.firstFault = "no pipe";
            ++result.torn;
            break;
        }
        const pid_t pid = fork();
        if (pid == 0)
        {
            ::close(fds[0]);
            detail::runCountingWallet(store, fds[1], holdMicros);
        }
        ::close(fds[1]);
        fcntl(fds[0], F_SETFL, O_NONBLOCK);
        pollfd ready{fds[0], POLLIN, 0};
        poll(&ready, 1, 5000); // the child is saving from now on
        usleep(std::uniform_int_distribution<useconds_t>(0, 3000)(random));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        const int reported = detail::lastReport(fds[0], saved);
        ::close(fds[0]);
        ++result.trials;

        SavedSettings::open(store);
        const int money = SavedSettings::getInt(game::Constants::MONEY_PREF, -1);
        const std::string hash = SavedSettings::getString(game::Utilities::moneyVerifyField);
        const bool matches = hash == game::Utilities::Md5Sum(std::to_string(money));
        const bool inRange = money == reported || money == reported + 1;
        if (!matches || !inRange || !WIFSIGNALED(status))
        {
            if (result.torn++ == 0)
            {
                result.firstFault = "trial " + std::to_string(t) + ": stored " + std::to_string(money) +
                                    (matches ? " with its hash" : " with a hash that does not match") +
                                    ", last saved " + std::to_string(reported);
            }
        }
        saved = money;
    }
    result.finalBalance = saved;
    SavedSettings::close();
    return result;
}
} // namespace bt::test
