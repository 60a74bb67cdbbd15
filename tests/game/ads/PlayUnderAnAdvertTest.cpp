// A periodic advert in the middle of a fight: while it covers the game nothing hurts the player,
// and the fight goes on where it stood once it is closed.
#include "game/ads/AdsManager.h"
#include "game/common/Constants.h"
#include "kits/ads/AdStandIn.h"
#include "tests/game/ai/SoldierScene.h"

#include <gtest/gtest.h>

namespace game
{
namespace
{
namespace AdStandIn = bt::ads::AdStandIn;

// The game scenes' timed request, sooner, and an interstitial of four seconds.
const char* ADS = R"({"objects": [
  {"name": "Ads", "components": [{"type": "AdNetworkStandIns", "interstitialSeconds": 4},
                                 {"type": "AdsManager", "adsInGame": true}]},
  {"name": "AdTimer", "components": [{"type": "AdsPeriodically", "timeToShowAds": 8, "loc": "InGame"}]}]})";

class PlayUnderAnAdvert : public test::SoldierScene
{
protected:
    PlayUnderAnAdvert() { AdStandIn::reset(); }
    ~PlayUnderAnAdvert() override
    {
        world.reset();
        AdStandIn::reset();
    }
};

TEST_F(PlayUnderAnAdvert, ASoldierFiringAtThePlayerHurtsNoOneWhileTheAdvertCoversTheGame)
{
    loadFight({0, 0, 0}, soldier("S", {0, 0, 15}));
    load(ADS);
    world->runPendingStarts();
    AdsManager::Instance()->timeToShowAdsDelay = 0.0f; // past the first seconds of the program
    CharacterHealth& player = health("Player");
    player.Health = player.MaxHealth = 1000.0f;
    int frames = 0;
    while (!AdStandIn::showing() && frames < 9 * 60)
    {
        step(1);
        ++frames;
    }
    ASSERT_TRUE(AdStandIn::showing());
    const float before = player.Health;
    ASSERT_LT(before, 1000.0f) << "the soldier is already hitting the player";

    step(4 * 60 - 10);
    EXPECT_EQ(player.Health, before);
    EXPECT_EQ(bt::Time::timeScale(), Constants::FREEZE_TIME);
    step(15);
    ASSERT_TRUE(AdStandIn::close());
    EXPECT_EQ(bt::Time::timeScale(), 1.0f);
    run(6.0f);
    EXPECT_LT(player.Health, before) << "the fight goes on";
}
} // namespace
} // namespace game
