// Kill-during-save trials of the wallet at scale: BT_KILL_TRIALS (10,000 by default) SIGKILLs
// land inside the wallet's saves; every one must leave the old or the new balance with its hash.
// The same number land around the garage buying a car: every one must leave the coins or the paid-
// for car, never a free car or coins paid for nothing. Each prints a line of its figures.
#include "tests/support/WalletKillTrials.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace
{
int trialCount()
{
    const char* env = std::getenv("BT_KILL_TRIALS");
    return env && *env ? std::atoi(env) : 10000;
}

// A fresh folder for the trials' store; empty (with the benchmark skipped) when none can be made.
std::string trialFolder(benchmark::State& state)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "blocktown-kill-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
    {
        state.SkipWithError("no temporary folder");
        return {};
    }
    return pattern;
}

void WalletKillTrials(benchmark::State& state)
{
    const int trials = trialCount();
    const std::string pattern = trialFolder(state);
    if (pattern.empty())
    {
        return;
    }
    for (auto _ : state)
    {
        const bt::test::KillTrialsResult r = bt::test::runWalletKillTrials(pattern + "/settings.db", trials, 7u);
        state.counters["trials"] = r.trials;
        state.counters["torn"] = r.torn;
        state.counters["balance"] = r.finalBalance;
        std::printf("kill trials rewards: %d trials, %d torn or lost\n", r.trials, r.torn);
        if (r.torn != 0)
        {
            state.SkipWithError(r.firstFault.c_str());
        }
    }
    std::filesystem::remove_all(pattern);
}
BENCHMARK(WalletKillTrials)->Iterations(1)->Unit(benchmark::kSecond);

void PurchaseKillTrials(benchmark::State& state)
{
    const int trials = trialCount();
    const std::string pattern = trialFolder(state);
    if (pattern.empty())
    {
        return;
    }
    for (auto _ : state)
    {
        const bt::test::PurchaseTrialsResult r = bt::test::runPurchaseKillTrials(pattern + "/settings.db", trials, 7u);
        state.counters["trials"] = r.trials;
        state.counters["bought"] = r.bought;
        state.counters["torn"] = r.torn;
        state.counters["free_cars"] = r.freeCars;
        state.counters["lost_coins"] = r.lostCoins;
        std::printf("kill trials purchases: %d trials, %d bought, %d torn, %d free cars, %d paid for nothing\n",
                    r.trials, r.bought, r.torn, r.freeCars, r.lostCoins);
        if (r.trials != trials || r.torn + r.freeCars + r.lostCoins != 0)
        {
            state.SkipWithError(r.firstFault.empty() ? "trials cut short" : r.firstFault.c_str());
        }
    }
    std::filesystem::remove_all(pattern);
}
BENCHMARK(PurchaseKillTrials)->Iterations(1)->Unit(benchmark::kSecond);
} // namespace

BENCHMARK_MAIN();
