/*
 * Runs kill trials against a settings file in a temporary directory and checks their tallies: no
 * trial may leave a torn balance or a purchase half done, and the counts must show that the kills
 * landed at useful moments.
 */
#include "tests/support/WalletKillTrials.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace game
{
TEST(WalletKillTest, AWalletKilledInsideItsSaveKeepsTheOldOrTheNewBalanceWithItsHash)
{
    std::string pattern = ::testing::TempDir() + "blocktown-wallet-kill-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern holds the real directory's path from here on.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string store = pattern + "/settings.db";
    const bt::test::KillTrialsResult r = bt::test::runWalletKillTrials(store, 200, 20261224u);
    EXPECT_EQ(r.trials, 200);
    EXPECT_EQ(r.torn, 0) << r.firstFault;
    EXPECT_GT(r.finalBalance, 200) << "the wallet hardly saved: the kills tested little";
    std::filesystem::remove_all(pattern);
}
} // namespace game

namespace game
{
TEST(WalletKillTest, AGarageKilledWhileBuyingKeepsEitherTheCoinsOrThePaidForCarNeverBothOrNeither)
{
    std::string pattern = ::testing::TempDir() + "blocktown-purchase-kill-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const bt::test::PurchaseTrialsResult r =
        bt::test::runPurchaseKillTrials(pattern + "/settings.db", 200, 20270103u);
    EXPECT_EQ(r.trials, 200) << r.firstFault;
    EXPECT_EQ(r.torn + r.freeCars + r.lostCoins, 0) << r.firstFault;
    // With 200 trials, a tally of 11 to 189 purchases shows kills on both sides of the purchase.
    EXPECT_GT(r.bought, 10) << "the kills all landed before the purchase: they tested little";
    EXPECT_LT(r.bought, 190) << "the kills all landed after the purchase: they tested little";
    std::filesystem::remove_all(pattern);
}
} // namespace game
