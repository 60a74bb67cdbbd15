/*
 * Runs 200 trials that kill a wallet during its saves, on a store in a temporary directory, and
 * expects no balance parted from its hash.
 */
#include "tests/support/WalletKillTrials.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace game
{
TEST(WalletKillTest, AWalletKilledInsideItsSaveKeepsTheOldOrTheNewBalanceWithItsHash)
{
    // mkdtemp replaces the six X characters in place, so this string becomes the real path.
    std::string pattern = ::testing::TempDir() + "blocktown-wallet-kill-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string store = pattern + "/settings.db";
    const bt::test::KillTrialsResult r = bt::test::runWalletKillTrials(store, 200, 20261224u);
    EXPECT_EQ(r.trials, 200);
    EXPECT_EQ(r.torn, 0) << r.firstFault;
    EXPECT_GT(r.finalBalance, 200) << "the wallet hardly saved: the kills tested little";
    std::filesystem::remove_all(pattern);
}
} // namespace game
