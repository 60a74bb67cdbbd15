// Kill-during-save trials for the wallet: a child process counts coins into a real wallet, one
// coin a frame, each count saved as it completes, with a pause held open inside every save's
// write; the parent kills it with SIGKILL at a random moment, then checks the store: the balance
// must be the last one the child saw saved, or the one it was saving, with a matching hash, and
// never lost or reset to 0. The purchase trials do the same to the garage buying a car: the store
// must hold the old balance without the car or the paid balance with it, never a free car or
// coins paid for nothing. Header-only: the test suite runs a few hundred trials, the benchmark
// thousands.
#pragma once

#include "engine/content/SceneManager.h"
#include "engine/core/Core.h"
#include "engine/core/SavedSettings.h"
#include "game/common/Constants.h"
#include "game/data/PlayerMoney.h"
#include "game/data/Utilities.h"
#include "game/garage/GarageController.h"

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

// In the child, forked from a parent whose garage scene is loaded from the same stored start: on
// show the car for sale, the player confirming the purchase; then frames go on (the count and the
// later saves).
[[noreturn]] inline void runBuyingGarage(World& world, game::GarageController& garage, int forSale,
                                         const std::string& store, int reportFd, int holdMicros)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    SavedSettings::open(store);
    garage.curCarIndex = forSale; // as the next-car button leaves it
    garage.ShowCar(forSale);
    SavedSettings::setWriteHookForTests([holdMicros] { usleep(static_cast<useconds_t>(holdMicros)); });
    (void)!write(reportFd, &forSale, sizeof forSale); // from here on the kill may land
    garage.PlayerBuyCar();
    for (int i = 0; i < 600; ++i)
    {
        world.frame(1.0f / 60.0f);
    }
    _exit(0);
}

// The first car of the garage that is for sale, or -1.
inline int carForSale(const game::GarageController& garage)
{
    for (size_t i = 0; i < garage.carList.size(); ++i)
    {
        const SceneObject* car = garage.carList[i].get();
        const game::CarLocked* lock = car ? car->getComponent<game::CarLocked>() : nullptr;
        if (lock && lock->carLocked && lock->carPrice > 0)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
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
struct PurchaseTrialsResult
{
    int trials = 0;
    int bought = 0;    // trials whose store holds the purchase (paid and open)
    int torn = 0;      // a balance without its matching hash
    int freeCars = 0;  // the car open with the old balance
    int lostCoins = 0; // the price paid without the car
    std::string firstFault;
};

inline void storeStart(const std::string& store, int money)
{
    SavedSettings::open(store);
    SavedSettings::deleteAll();
    SavedSettings::setEntries(
        {SavedSettings::intEntry(game::Constants::MONEY_PREF, money),
         SavedSettings::textEntry(game::Utilities::moneyVerifyField, game::Utilities::Md5Sum(std::to_string(money)))});
}

// Runs `trials` kills of a garage buying a car, each from the same stored start: `startMoney` coins
// with their hash and no car bought. The garage scene is loaded once, from that start, and every
// trial's child is forked from it.
inline PurchaseTrialsResult runPurchaseKillTrials(const std::string& store, int trials, unsigned seed,
                                                  int startMoney = 1000000, int holdMicros = 400)
{
    PurchaseTrialsResult result;
    std::mt19937 random(seed);
    storeStart(store, startMoney);
    World world;
    game::GarageController* garage =
        SceneManager::loadSceneNow(world, "garage") ? world.findObjectOfType<game::GarageController>() : nullptr;
    if (garage)
    {
        world.frame(1.0f / 60.0f);
    }
    const int forSale = garage ? detail::carForSale(*garage) : -1;
    if (forSale < 0)
    {
        result.firstFault = garage ? "no car for sale in the garage" : "the garage scene did not load";
        SavedSettings::close();
        return result;
    }
    for (int t = 0; t < trials; ++t)
    {
        storeStart(store, startMoney);
        SavedSettings::close(); // a connection must not cross fork()
        int fds[2];
        if (pipe(fds) != 0)
        {
            result.firstFault = "no pipe";
            break;
        }
        const pid_t pid = fork();
        if (pid == 0)
        {
            ::close(fds[0]);
            detail::runBuyingGarage(world, *garage, forSale, store, fds[1], holdMicros);
        }
        ::close(fds[1]);
        pollfd ready{fds[0], POLLIN, 0};
        int car = -1;
        if (poll(&ready, 1, 20000) <= 0 || read(fds[0], &car, sizeof car) != static_cast<ssize_t>(sizeof car))
        {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            ::close(fds[0]);
            result.firstFault = "the garage in the child did not get to the purchase";
            break;
        }
        usleep(std::uniform_int_distribution<useconds_t>(0, 6000)(random));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        ::close(fds[0]);
        ++result.trials;

        SavedSettings::open(store);
        const int money = SavedSettings::getInt(game::Constants::MONEY_PREF, -1);
        const bool matches =
            SavedSettings::getString(game::Utilities::moneyVerifyField) == game::Utilities::Md5Sum(std::to_string(money));
        const bool open = SavedSettings::getInt(game::Constants::openCarKey(car), 0) == 1;
        const char* fault = nullptr;
        if (!matches)
        {
            fault = "a balance without its hash";
            ++result.torn;
        }
        else if (open && money == startMoney)
        {
            fault = "a free car";
            ++result.freeCars;
        }
        else if (!open && money != startMoney)
        {
            fault = "coins paid for nothing";
            ++result.lostCoins;
        }
        else if (open)
        {
            ++result.bought;
        }
        if (fault && result.firstFault.empty())
        {
            result.firstFault = "trial " + std::to_string(t) + ": " + fault + " (stored " + std::to_string(money) +
                                ", car " + std::to_string(car) + (open ? " open)" : " locked)");
        }
    }
    SavedSettings::close();
    return result;
}
} // namespace bt::test
