#include "game/ads/AdsManager.h"

#include "engine/audio/AudioSource.h"
#include "game/ads/AdsPeriodically.h"
#include "game/audio/MusicPlayer.h"
#include "game/common/Constants.h"
#include "kits/ads/AdStandIn.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

namespace game
{
namespace
{
using bt::ads::AdKind;
using bt::ads::Network;
namespace AdStandIn = bt::ads::AdStandIn;

// Every switch on, a 20 s pause between interstitials, identifiers for each store.
const char* MANAGER = R"({"objects": [{"name": "Ads", "components": [
  {"type": "AdNetworkStandIns", "interstitialSeconds": 0, "videoSeconds": 1, "adColonyRewardedZones": ["vz-gp", "vz-am"]},
  {"type": "AdsManager", "market": "%MARKET%", "delayBetweenAds": 20,
   "adcolonyAppId_GP": "app-gp", "adcolonyZone_GP": "z-gp", "adcolonyZoneV4VC_GP": "vz-gp",
   "adcolonyAppId_Amazon": "app-am", "adcolonyZone_Amazon": "z-am", "adcolonyZoneV4VC_Amazon": "vz-am",
   "adcolonyAppId_AppStore": "", "adcolonyZone_AppStore": "z-ios", "adcolonyZoneV4VC_AppStore": "vz-ios",
   "platformAdsZoneV4VC": "rewardedVideo", "platformAdsDefaultZone": "video",
   "adsInMainMenu": true, "adsInGarage": true, "adsInLoading": true, "adsAtPause": true,
   "adsAtMissionEnd": true, "adsInGame": true}]}]})";

class AdsManagerTest : public bt::test::SceneFixture
{
protected:
    AdsManagerTest() { AdStandIn::reset(); }
    ~AdsManagerTest() override
    {
        world.reset();
        AdStandIn::reset();
    }

    AdsManager& start(const std::string& market = "GooglePlay")
    {
        std::string json = MANAGER;
        // 8 is the length of %MARKET% with both percent signs; another placeholder needs another
        // number.
        json.replace(json.find("%MARKET%"), 8, market);
        load(json);
        // Runs the waiting starts without stepping a frame, so the frame counts in the tests begin
        // at zero.
        world->runPendingStarts();
        return *AdsManager::Instance();
    }
    // Runs frames until an advert shows or is closed, then closes it.
    void closeAdvert()
    {
        // 70 frames outlast the 1 s (60 frames) of a video, so a rewarded video closed here counts
        // as watched. The step after closing lets the manager react. The helper takes 71 frames in
        // all, a number the timer check below relies on.
        step(70);
        AdStandIn::close();
        step(1);
    }
    static int shown(Network n) { return AdStandIn::shownCount(n, AdKind::Interstitial); }
};

TEST_F(AdsManagerTest, NoInterstitialInTheFirstNineSecondsNorWithinThePauseAfterOne)
{
    AdsManager& ads = start();
    // 480 frames are 8 s, inside the first nine. The 61 below bring the total to 541, one more
    // than 9 s, and the same request gets through.
    step(8 * 60);
    ads.ShowAds(Location::Loading);
    EXPECT_FALSE(AdStandIn::showing());
    step(61);
    ads.ShowAds(Location::Loading);
    EXPECT_TRUE(AdStandIn::showing());
    EXPECT_EQ(ads.timeToShowAdsDelay, 20.0f);
    closeAdvert();
    ads.ShowAds(Location::MissionEnd); // within the 20 s
    EXPECT_FALSE(AdStandIn::showing());
    EXPECT_TRUE(ads.ShowAdsReward()); // rewarded videos are not rate-limited
    // closeAdvert takes 71 frames, about 1.18 s. The timer must lose all of it although the advert
    // has stopped play, so it cannot run on scaled time.
    const float timer = ads.timeToShowAdsDelay;
    closeAdvert();
    EXPECT_NEAR(ads.timeToShowAdsDelay, timer - 71.0f / 60.0f, 1e-3f) << "nor stop it, with play stopped under it";
    step(20 * 60);
    ads.ShowAds(Location::MissionEnd);
    EXPECT_TRUE(AdStandIn::showing());
}

TEST_F(AdsManagerTest, InterstitialsRotateAmongTheNetworksAndPauseAndInGameAskChartboost)
{
    AdsManager& ads = start();
    // With no pause between adverts, the rotation alone decides what each request in the loop
    // shows.
    ads.delayBetweenAds = 0;
    ads.timeToShowAdsDelay = 0;
    ads.ResetAdsTimer(); // loads an AdColony interstitial; the rotation now starts at AdColony
    ads.curAdsId = Ads::PlatformAds;
    step(1);
    ASSERT_TRUE(ads._adRegular);
    const Network expected[] = {Network::PlatformAds, Network::AdColony, Network::Chartboost, Network::PlatformAds};
    // Indexed by the value of Network, so three slots are enough only while those values stay
    // within 0 to 2.
    int counts[3] = {};
    for (Network n : expected)
    {
        ads.ShowAds(Location::MainMenu);
        ++counts[static_cast<int>(n)];
        EXPECT_EQ(shown(n), counts[static_cast<int>(n)]) << AdStandIn::networkName(n);
        closeAdvert();
    }
    // After four turns from PlatformAds the rotation stands at AdColony. Pause shows Chartboost
    // all the same, its second after the one in the loop, and the turn passes from AdColony to
    // Chartboost.
    ads.ShowAds(Location::Pause);
    EXPECT_EQ(shown(Network::Chartboost), 2);
    EXPECT_EQ(ads.curAdsId, Ads::Chartboost); // it still moves on
    closeAdvert();
    ads.adsInGame = false;
    ads.ShowAds(Location::InGame); // a switch that is off: nothing, nothing moves
    EXPECT_FALSE(AdStandIn::showing());
    EXPECT_EQ(ads.curAdsId, Ads::Chartboost);

    // Turning adverts off also holds the timer: 60 running frames would have taken 1 s off the 5.
    ads.adsEnabled = false;
    ads.timeToShowAdsDelay = 5;
    ads.ShowAds(Location::MainMenu);
    step(60);
    EXPECT_FALSE(AdStandIn::showing());
    EXPECT_EQ(ads.timeToShowAdsDelay, 5.0f);
}

TEST_F(AdsManagerTest, AnAdvertStopsPlayAndQuietsTheMusicUntilItGoesThenTimeRunsAtTheScaleItFound)
{
    AdsManager& ads = start();
    load(R"({"objects": [{"name": "Tune", "components": [
        {"type": "MusicPlayer", "clip": "sounds/music_loop.wav", "volume": 0.5}]}]})");
    world->runPendingStarts();
    const bt::AudioSource* tune = MusicPlayer::playing();
    ASSERT_NE(tune, nullptr);
    struct Case
    {
        const char* what;
        bool video;
        float found; // the time scale when the advert comes
    } const cases[] = {{"an interstitial in play", false, 1.0f},
                       {"a rewarded video in play", true, 1.0f},
                       {"an interstitial under the pause menu", false, Constants::FREEZE_TIME},
                       {"a rewarded video under the pause menu", true, Constants::FREEZE_TIME}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        bt::Time::setTimeScale(c.found);
        // An interstitial in an earlier row starts the 20 s pause again, which would block the
        // next one.
        ads.timeToShowAdsDelay = 0.0f;
        if (c.video)
        {
            ASSERT_TRUE(ads.ShowAdsReward());
        }
        else
        {
            ads.ShowAds(Location::Loading);
        }
        ASSERT_TRUE(AdStandIn::showing());
        EXPECT_EQ(bt::Time::timeScale(), Constants::FREEZE_TIME) << "at once, before another step runs";
        // The time scale changes within the call, but the music is checked only after a step.
        step(1);
        EXPECT_FLOAT_EQ(tune->volume, 0.5f * MusicDucking::DUCKED_SHARE);
        closeAdvert();
        // The rows that began frozen must end frozen: going back to a fixed scale of 1 would set
        // play running under the pause menu.
        EXPECT_EQ(bt::Time::timeScale(), c.found);
        EXPECT_FLOAT_EQ(tune->volume, 0.5f);
    }
}

TEST_F(AdsManagerTest, RewardedVideosFallBackInRotationOrderAndTellHowTheyEnded)
{
    AdsManager& ads = start();
    // With these two unable to deliver, AdColony is the only network that can show a video.
    AdStandIn::setFill(Network::Chartboost, false);
    AdStandIn::setFill(Network::PlatformAds, false);
    std::vector<bool> ended;
    ads.addRewardedVideoListener([&](bool watched) { ended.push_back(watched); });
    EXPECT_FALSE(ads.ShowAdsReward()); // nothing loaded yet: false, AdColony asked to load
    EXPECT_EQ(ads.curAdsV4VCId, Ads::AdColony);
    step(1);
    ASSERT_TRUE(ads._adReward);
    // From here the search passes Chartboost and PlatformAds and ends at AdColony. The turn then
    // stands at PlatformAds, one on from where the search began, not one on from the network that
    // showed.
    ads.curAdsV4VCId = Ads::Chartboost;
    EXPECT_TRUE(ads.ShowAdsReward());
    EXPECT_EQ(AdStandIn::current()->network, Network::AdColony);
    EXPECT_EQ(ads.curAdsV4VCId, Ads::PlatformAds);
    // 10 frames into a 60-frame video, so closing it now must report false to the listener.
    step(10);
    AdStandIn::close(); // closed early
    step(1);
    EXPECT_EQ(ended, std::vector<bool>{false});

    AdStandIn::setFill(Network::PlatformAds, true);
    bt::LogCapture log;
    EXPECT_TRUE(ads.ShowAdsReward()); // PlatformAds first
    EXPECT_EQ(AdStandIn::current()->network, Network::PlatformAds);
    closeAdvert();
    EXPECT_EQ(ended, (std::vector<bool>{false, true}));
    EXPECT_TRUE(log.contains("The ad was successfully shown."));
}

TEST_F(AdsManagerTest, TheStoreChoosesTheAdColonyIdentifiersAndWhetherThePlatformServiceIsUsed)
{
    struct Case
    {
        const char* market;
        const char* appId;
        const char* rewardedZone;
        bool platform;
    } const cases[] = {{"GooglePlay", "app-gp", "vz-gp", true}, {"Amazon", "app-am", "vz-am", false},
                       {"AppStore", "", "vz-ios", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.market);
        world.reset();
        AdStandIn::reset();
        world = std::make_unique<bt::World>();
        AdsManager& ads = start(c.market);
        EXPECT_EQ(ads.adcolonyAppId, c.appId);
        EXPECT_EQ(ads.adcolonyZoneV4VC, c.rewardedZone);
        EXPECT_EQ(ads.MarketUsingPlatformAds(), c.platform);
        EXPECT_EQ(bt::ads::PlatformAds::isInitialized(), c.platform);
        EXPECT_EQ(bt::ads::AdColony::configured(), std::string(c.appId) != "");
    }
}

TEST_F(AdsManagerTest, TheFirstManagerSurvivesSceneLoadsAndLaterCopiesGoAtOnce)
{
    AdsManager& first = start();
    // Marks this manager: the scene says 20, so finding 3 after the second load shows that the
    // copy neither replaced it nor wrote over its settings.
    first.delayBetweenAds = 3;
    world->clearScene();
    ASSERT_EQ(AdsManager::Instance(), &first);
    std::string copy = MANAGER;
    copy.replace(copy.find("%MARKET%"), 8, "Amazon");
    load(copy);
    // The test steps no frame after loading, so the copy must already be gone here.
    EXPECT_EQ(world->findObjectsOfType<AdsManager>().size(), 1u);
    EXPECT_EQ(AdsManager::Instance()->market, Market::GooglePlay);
    EXPECT_EQ(AdsManager::Instance()->delayBetweenAds, 3.0f);
}

TEST_F(AdsManagerTest, PeriodicRequestsComeEveryPeriodOrFirstAfterTheEarlyDelay)
{
    struct Case
    {
        bool showImmediate;
        float firstAt; // seconds after start
    } const cases[] = {{false, 60.0f}, {true, 5.0f}};
    for (const Case& c : cases)
    {
        world.reset();
        AdStandIn::reset();
        world = std::make_unique<bt::World>();
        AdsManager& ads = start();
        // Without this, the quiet first nine seconds would swallow the request due at 5 s.
        ads.timeToShowAdsDelay = 0.0f;
        ads.delayBetweenAds = 0.0f;
        load(std::string(R"({"objects": [{"name": "Timer", "components": [{"type": "AdsPeriodically",
            "timeToShowAds": 60, "loc": "InGame", "showImmediate": )") + (c.showImmediate ? "true" : "false") + "}]}]}");
        world->runPendingStarts();
        std::vector<int> requests; // frames in which a Chartboost interstitial appeared
        // 12000 frames are 200 s, enough for the third request, due at about 180 s, or at about
        // 125 s with the early start.
        for (int frame = 1; frame <= 200 * 60 && requests.size() < 3; ++frame)
        {
            step(1);
            if (AdStandIn::showing())
            {
                requests.push_back(frame);
                AdStandIn::close();
            }
        }
        ASSERT_EQ(requests.size(), 3u);
        const int first = static_cast<int>(c.firstAt * 60.0f);
        // 5 s gives 300, so frames 300 to 302 pass; 60 s gives 3600 and allows 3600 to 3602. The
        // later gaps are a full period in both rows, as the early delay moves only the first
        // request.
        EXPECT_NEAR(requests[0], first + 1, 1);
        EXPECT_NEAR(requests[1] - requests[0], 60 * 60 + 1, 1);
        EXPECT_NEAR(requests[2] - requests[1], 60 * 60 + 1, 1);
    }
}
} // namespace
} // namespace game
