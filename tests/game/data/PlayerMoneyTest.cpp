/*
 * Checks the wallet through a small scene, a garage object with the wallet and a text label,
 * backed by a settings store held in memory. Balances are put into the store before the scene
 * loads, changed through the wallet, and then read back from the wallet, the label and the store.
 * Rewards count in frame by frame, so the number of frames stepped is part of what these checks
 * mean. A saved balance is paired with a salted digest that must match it at the next load.
 */
#include "game/data/PlayerMoney.h"

#include "engine/core/SavedSettings.h"
#include "game/common/Constants.h"
#include "game/data/Utilities.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>

namespace game
{
namespace
{
constexpr float FRAME = 1.0f / 60.0f;

class PlayerMoneyTest : public bt::test::SceneFixture
{
protected:
    void SetUp() override { bt::SavedSettings::open(":memory:"); }
    void TearDown() override
    {
        world.reset(); // the wallet's last save goes to this test's store
        bt::SavedSettings::close();
    }

    // Writes the store directly, past the wallet, so it has to run before loadWallet for the
    // wallet to find the balance.
    static void store(int amount, const std::string& hashOf)
    {
        bt::SavedSettings::setInt(Constants::MONEY_PREF, amount);
        bt::SavedSettings::setString(Utilities::moneyVerifyField, Utilities::Md5Sum(hashOf));
    }
    // Minus one stands for a key that is absent, which keeps it apart from a saved balance of 0.
    static int stored() { return bt::SavedSettings::getInt(Constants::MONEY_PREF, -1); }
    static std::string storedHash() { return bt::SavedSettings::getString(Utilities::moneyVerifyField); }

    PlayerMoney& loadWallet()
    {
        load(R"({"objects": [{"name": "Garage", "components": [{"type": "PlayerMoney", "moneyLbl": "/Label"}]},
                             {"name": "Label", "components": [{"type": "Text"}]}]})");
        step(1); // the frame's duration is now 1/60 s, as a change made during play sees it
        return component<PlayerMoney>("/Garage");
    }
    std::string label() { return component<bt::Text>("/Label").text; }
};

TEST(UtilitiesTest, Md5SumIsTheSaltedDigestAsLowerCaseHex)
{
    EXPECT_EQ(Utilities::Md5Sum("500", "abc"), "6a4a79de95190180f4ec9529c0235863");
    // The literal is split because a hex escape takes in as many hex digits as follow: unsplit,
    // the 1 would be read as part of the second escape.
    EXPECT_EQ(Utilities::Md5Sum("\xc3\xbc" "1", "Qm7Rk2Xw9P"), "f4574e42b3788624750c6411c8365f90"); // UTF-8 bytes
    // The salt has to be the same on each call; otherwise a digest saved earlier would no longer
    // match its balance at the next load.
    EXPECT_EQ(Utilities::Md5Sum("500"), Utilities::Md5Sum("500", Utilities::randomString()));
    EXPECT_NE(Utilities::Md5Sum("500", "abc"), Utilities::Md5Sum("500", "abd"));
    const std::string salt = Utilities::randomString();
    EXPECT_EQ(salt.size(), 10u);
    EXPECT_TRUE(std::all_of(salt.begin(), salt.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }));
}

TEST_F(PlayerMoneyTest, LoadingVerifiesTheStoredBalanceAgainstItsHash)
{
    struct Case
    {
        const char* what;
        std::function<void()> prepare;
        int shown;
        int storedAfter; // -1: "money" still absent
    } const cases[] = {
        {"a matching hash", [] { store(500, "500"); }, 500, 500},
        {"a balance edited by hand", [] { store(500, "500"); bt::SavedSettings::setInt(Constants::MONEY_PREF, 600); }, 0, 0},
        {"a balance without a hash", [] { bt::SavedSettings::setInt(Constants::MONEY_PREF, 700); }, 0, 0},
        {"a hash without a balance", [] { bt::SavedSettings::setString(Utilities::moneyVerifyField, "x"); }, 0, -1},
        {"a first start", [] {}, 0, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        bt::SavedSettings::deleteAll();
        // The store is filled before the previous world is destroyed, so these cases also rely on
        // a settled wallet writing nothing as it goes; the last two expect no balance to appear.
        c.prepare();
        world.reset();
        world = std::make_unique<bt::World>();
        PlayerMoney& wallet = loadWallet();
        EXPECT_EQ(wallet.GetMoney(), c.shown);
        EXPECT_EQ(label(), std::to_string(c.shown));
        EXPECT_EQ(stored(), c.storedAfter);
        if (c.storedAfter >= 0)
        {
            EXPECT_EQ(storedHash(), Utilities::Md5Sum(std::to_string(c.storedAfter)));
        }
    }
}

TEST_F(PlayerMoneyTest, AThousandCoinsCountUpInStepsOfSeventeenAndSettleOnTheTarget)
{
    PlayerMoney& wallet = loadWallet();
    wallet.AddMoney(1000, false);
    // 1000 / 60 = 16.67, rounded to 17 coins a frame.
    EXPECT_EQ(wallet.decrementValue, 17);
    // 58 x 17 = 986, so 14 of the 1000 are left and nothing has been saved yet.
    step(58);
    EXPECT_EQ(wallet.GetMoney(), 986); // partly counted, not the target
    EXPECT_EQ(wallet.addedMoney, 14);
    EXPECT_EQ(label(), "986");
    EXPECT_EQ(stored(), -1);
    // A full step of 17 is taken although only 14 remain, overshooting by 3; the next frame takes
    // the 3 back and saves.
    step(1);
    EXPECT_EQ(wallet.GetMoney(), 1003);
    EXPECT_EQ(wallet.addedMoney, -3);
    step(1);
    EXPECT_EQ(wallet.GetMoney(), 1000);
    EXPECT_EQ(label(), "1000");
    EXPECT_EQ(stored(), 1000);
    EXPECT_EQ(storedHash(), Utilities::Md5Sum("1000"));
}

TEST_F(PlayerMoneyTest, APaymentIsShownAndSavedOnTheNextFrame)
{
    store(500, "500");
    PlayerMoney& wallet = loadWallet();
    // A payment is not counted down in steps: the whole 300 goes in the first frame.
    wallet.AddMoney(-300, false);
    step(1);
    EXPECT_EQ(wallet.GetMoney(), 200);
    EXPECT_EQ(label(), "200");
    EXPECT_EQ(stored(), 200);
    EXPECT_EQ(storedHash(), Utilities::Md5Sum("200"));
}

TEST_F(PlayerMoneyTest, TheDelayedSaveStandsStillWhilePausedAndRunsFiveSecondsOfGameTimeAfterTheChange)
{
    store(500, "500");
    PlayerMoney& wallet = loadWallet();
    wallet.AddMoney(-300, false);
    step(1);
    bt::SavedSettings::deleteKey(Constants::MONEY_PREF); // so the delayed save shows when it writes
    bt::Time::setTimeScale(Constants::FREEZE_TIME);
    step(600);
    EXPECT_EQ(stored(), -1);
    bt::Time::setTimeScale(1.0f);
    // With the frame before the pause this makes 241 frames, about 4.02 s; the next 60 bring it to
    // 5.02 s, past the delay.
    step(4 * 60);
    EXPECT_EQ(stored(), -1);
    step(60);
    EXPECT_EQ(stored(), 200);
}

TEST_F(PlayerMoneyTest, NoCoinsAreLostToCountsThatEndOnTargetToQuickSecondChangesOrToSmallAmounts)
{
    PlayerMoney& wallet = loadWallet();
    // 600 at 60 fps counts in 60 steps of 10 and ends exactly on target: saved at once.
    wallet.AddMoney(600, false);
    step(60);
    EXPECT_EQ(wallet.GetMoney(), 600);
    EXPECT_EQ(stored(), 600);
    // A purchase during a reward's count keeps the part not counted yet.
    wallet.AddMoney(1000, false);
    // Ten frames count 170 of the 1000, so 830 are still outstanding when the payment comes: 600 +
    // 1000 - 300 = 1300.
    step(10);
    wallet.AddMoney(-300, false);
    step(60);
    EXPECT_EQ(wallet.GetMoney(), 1300);
    EXPECT_EQ(stored(), 1300);
    // A change whose per-frame step rounds to 0 counts a coin a frame.
    wallet.AddMoney(20, false);
    step(20);
    EXPECT_EQ(wallet.GetMoney(), 1320);
    EXPECT_EQ(stored(), 1320);
}

TEST_F(PlayerMoneyTest, LeavingDuringACountSavesTheWholeChange)
{
    PlayerMoney& wallet = loadWallet();
    wallet.AddMoney(1000, false);
    step(5);
    world->clearScene(); // the garage is left before the count or the delayed save is done
    // Only 5 x 17 = 85 coins have been counted by then, so the save must take in the 915
    // outstanding.
    EXPECT_EQ(stored(), 1000);
    EXPECT_EQ(storedHash(), Utilities::Md5Sum("1000"));
}
} // namespace
} // namespace game

namespace game
{
namespace
{
TEST_F(PlayerMoneyTest, ChangesStopAtTheWalletsLimitsInsteadOfOverflowing)
{
    struct Case
    {
        const char* what;
        int start;
        std::vector<int> changes;
        int settled;
    } const cases[] = {
        {"a reward past the largest balance", PlayerMoney::MAX_MONEY - 10, {1000}, PlayerMoney::MAX_MONEY},
        {"a reward on the largest number", 2147483647, {1000}, PlayerMoney::MAX_MONEY},
        {"two rewards that overflow together", PlayerMoney::MAX_MONEY / 2, {PlayerMoney::MAX_MONEY, 2147483647},
         PlayerMoney::MAX_MONEY},
        {"a payment past zero", 100, {-300}, 0},
        {"a payment of the smallest number", 5, {-2147483647 - 1}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        bt::SavedSettings::deleteAll();
        store(c.start, std::to_string(c.start));
        world.reset();
        world = std::make_unique<bt::World>();
        PlayerMoney& wallet = loadWallet();
        // Loading leaves even 2147483647 as stored; the upper limit shows only once a change has
        // been added.
        ASSERT_EQ(wallet.GetMoney(), c.start);
        // Changes are added with no frame between them, so the two rewards pile up an outstanding
        // amount that plain int addition could not hold.
        for (int change : c.changes)
        {
            wallet.AddMoney(change, false);
        }
        step(120);
        EXPECT_EQ(wallet.GetMoney(), c.settled);
        EXPECT_EQ(stored(), c.settled);
        EXPECT_EQ(storedHash(), Utilities::Md5Sum(std::to_string(c.settled)));
    }
}
} // namespace
} // namespace game

namespace game
{
namespace
{
TEST_F(PlayerMoneyTest, APurchaseStoresThePaymentAndWhatWasBoughtAtOnceOrNotAtAll)
{
    store(1000, "1000");
    PlayerMoney& wallet = loadWallet();
    const std::vector<bt::SavedSettings::Entry> car = {bt::SavedSettings::intEntry("CarOpen2", 1)};

    EXPECT_FALSE(wallet.Purchase(1500, car)) << "more than the balance";
    // Subtracting -10 would hand out 10 coins along with the car.
    EXPECT_FALSE(wallet.Purchase(-10, car)) << "a price below nothing";
    EXPECT_FALSE(bt::SavedSettings::hasKey("CarOpen2"));
    EXPECT_EQ(stored(), 1000);

    ASSERT_TRUE(wallet.Purchase(400, car));
    // Before any frame has run: both are in the store already.
    EXPECT_EQ(stored(), 600);
    EXPECT_EQ(storedHash(), Utilities::Md5Sum("600"));
    EXPECT_EQ(bt::SavedSettings::getInt("CarOpen2", 0), 1);
    step(1);
    EXPECT_EQ(wallet.GetMoney(), 600);
    EXPECT_EQ(label(), "600");

    // A reward still counting up counts toward the price, and the stored balance is the settled one.
    wallet.AddMoney(1000, false);
    step(10);
    // Only 770 is counted in by now, below the price; the purchase goes through because the
    // outstanding 830 count too: 1600 - 1500 = 100.
    ASSERT_TRUE(wallet.Purchase(1500, {bt::SavedSettings::intEntry("CarOpen3", 1)}));
    EXPECT_EQ(stored(), 100);
    EXPECT_EQ(bt::SavedSettings::getInt("CarOpen3", 0), 1);
    // Lets the rest of the count run out, to show that it does not put the spent coins back.
    step(120);
    EXPECT_EQ(wallet.GetMoney(), 100);
    EXPECT_EQ(stored(), 100);
}
} // namespace
} // namespace game
