// Kill-during-save trials of the wallet at scale: BT_KILL_TRIALS (10,000 by default) SIGKILLs
// land inside the wallet's saves; every one must leave the old or the new balance with its hash.
#include "tests/support/WalletKillTrials.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace
{
void WalletKillTrials(benchmark::State& state)
{
    const char* env = std::getenv("BT_KILL_TRIALS");
    const int trials = env && *env ? std::atoi(env) : 10000;
    std::string pattern = (std::filesystem::temp_directory_path() / "blocktown-kill-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
    {
        state.SkipWithError("no temporary folder");
        return;
    }
    for (auto _ : state)
    {
        const bt::test::KillTrialsResult r = bt::test::runWalletKillTrials(pattern + "/settings.db", trials, 7u);
        state.counters["trials"] = r.trials;
        state.counters["torn"] = r.torn;
        state.counters["balance"] = r.finalBalance;
        if (r.torn != 0)
        {
            state.SkipWithError(r.firstFault.c_str());
        }
    }
    std::filesystem::remove_all(pattern);
}
BENCHMARK(WalletKillTrials)->Iterations(1)->Unit(benchmark::kSecond);
} // namespace

BENCHMARK_MAIN();
