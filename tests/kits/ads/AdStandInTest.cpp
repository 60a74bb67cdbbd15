#include "kits/ads/AdNetworks.h"
#include "kits/ads/AdStandIn.h"

#include "engine/render/Screen.h"
#include "engine/ui/UiSystem.h"
#include "kits/input/InputKit.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

namespace bt::ads
{
namespace
{
class AdStandInTest : public test::SceneFixture
{
protected:
    AdStandInTest()
    {
        AdStandIn::reset();
        // One second for an interstitial's countdown and two for a rewarded video, which is 60 and
        // 120 frames. The frame counts in the tests (61, 30, 130) are chosen around these.
        AdStandIn::setLengths(1.0f, 2.0f);
        Screen::setSize(1280, 720);
    }
    // The state outlives the fixture, so it is cleared on the way out as well, for tests that do
    // not use this class.
    ~AdStandInTest() override { AdStandIn::reset(); }
};

TEST_F(AdStandInTest, NotificationsArriveInALaterFrameAndAShownAdvertMustBeLoadedAgain)
{
    AdColony::Configure("app", {}, {"zone", "vzone"});
    std::vector<AdColony::AdRef> loaded, expired;
    // Subscribed before the request, so that a notification sent too early, inside the call, would
    // be caught by the empty check.
    AdColony::OnRequestInterstitial().subscribe([&](const AdColony::AdRef& ad) { loaded.push_back(ad); });
    AdColony::OnExpiring().subscribe([&](const AdColony::AdRef& ad) { expired.push_back(ad); });
    AdColony::RequestInterstitialAd("zone");
    EXPECT_TRUE(loaded.empty()); // never inside the call
    step(1);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0]->zoneId, "zone");
    AdColony::ShowAd(loaded[0]);
    EXPECT_TRUE(AdStandIn::showing());
    step(1);
    ASSERT_EQ(expired.size(), 1u); // the network withdraws what it has shown

    PlatformAds::Initialize("game");
    // Serves two ends: the countdown of the advert still on show runs out, so it can be closed,
    // and the service gets the frames to load its own.
    step(61);
    EXPECT_TRUE(AdStandIn::close());
    EXPECT_TRUE(PlatformAds::IsReady("video"));
    PlatformAds::Show("video");
    EXPECT_FALSE(PlatformAds::IsReady("video"));
    step(61);
    AdStandIn::close();
    step(1);
    EXPECT_TRUE(PlatformAds::IsReady("video")); // reloaded by the service itself
}

TEST_F(AdStandInTest, FillDecidesWhetherANetworkHasAnAdvertAndTheCommandLineSpellsIt)
{
    // Networks the setting does not name keep their fill, as AdColony does here.
    EXPECT_TRUE(AdStandIn::parseFill("platform:0,chartboost:0"));
    EXPECT_FALSE(AdStandIn::fill(Network::PlatformAds));
    EXPECT_TRUE(AdStandIn::fill(Network::AdColony));
    // An unknown network name and a fill that is not a number are both refused.
    EXPECT_FALSE(AdStandIn::parseFill("unity:1"));
    EXPECT_FALSE(AdStandIn::parseFill("adcolony:yes"));
    EXPECT_TRUE(AdStandIn::fill(Network::AdColony)); // a malformed fill setting changes nothing

    PlatformAds::Initialize("game");
    EXPECT_FALSE(PlatformAds::IsReady("video"));
    Chartboost::cacheRewardedVideo("Default");
    Chartboost::showInterstitial("Default");
    step(1);
    EXPECT_FALSE(Chartboost::hasRewardedVideo("Default"));
    EXPECT_FALSE(AdStandIn::showing());
    AdColony::Configure("app", {}, {"zone"});
    bool loaded = false;
    AdColony::OnRequestInterstitial().subscribe([&](const AdColony::AdRef&) { loaded = true; });
    AdColony::RequestInterstitialAd("zone");
    step(1);
    EXPECT_TRUE(loaded);
}

TEST_F(AdStandInTest, ARewardedVideoCountsAsWatchedOnlyWhenItRanToTheEnd)
{
    struct Case
    {
        const char* what;
        int frames; // before the close button is pressed
        bool completed;
    } const cases[] = {{"closed early", 30, false}, {"watched to the end", 130, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        int completed = 0, closed = 0;
        // The handlers capture counters that live for one pass of the loop, so the ids are kept
        // and both are unsubscribed before the pass ends.
        const int a = Chartboost::didCompleteRewardedVideo().subscribe([&](const std::string&, int) { ++completed; });
        const int b = Chartboost::didCloseRewardedVideo().subscribe([&](const std::string&) { ++closed; });
        Chartboost::cacheRewardedVideo("Default");
        step(1);
        ASSERT_TRUE(Chartboost::hasRewardedVideo("Default"));
        Chartboost::showRewardedVideo("Default");
        EXPECT_FALSE(Chartboost::hasRewardedVideo("Default"));
        // 30 frames are half a second of a two-second video, 130 are ten past its end.
        step(c.frames);
        EXPECT_TRUE(AdStandIn::close()); // a video may be closed at any time
        // Closing takes the advert away at once, but the game is told in the next frame.
        EXPECT_EQ(closed, 0);
        step(1);
        EXPECT_EQ(completed, c.completed ? 1 : 0);
        EXPECT_EQ(closed, 1);
        Chartboost::didCompleteRewardedVideo().unsubscribe(a);
        Chartboost::didCloseRewardedVideo().unsubscribe(b);
    }
}

TEST_F(AdStandInTest, AShownAdvertTakesEveryPressBlocksGameInputSaysAtOnceItCoversTheGameAndOutlivesASceneLoad)
{
    // The button fills the screen and hides itself when pressed, so a press that got through the
    // advert would leave it inactive.
    load(R"({"objects": [{"name": "Play", "components": [{"type": "RectTransform", "sizeDelta": [1280, 720]},
        {"type": "Image"}, {"type": "Button", "hide": "/Play"}]}]})");
    std::vector<bool> cover;
    AdCover::changed().subscribe([&](bool covered) { cover.push_back(covered); });
    Chartboost::showInterstitial("Default");
    ASSERT_TRUE(AdStandIn::showing());
    EXPECT_TRUE(AdCover::shown());
    EXPECT_EQ(cover, std::vector<bool>{true}); // inside the call: play must stop before another step
    EXPECT_TRUE(InputKit::gameInputBlocked());
    UiSystem& ui = world->system<UiSystem>();
    EXPECT_TRUE(ui.pressAt({640, 360}));
    EXPECT_TRUE(object("/Play").activeSelf()); // the button under the advert was not pressed

    world->clearScene(); // the scene the menu asked for replaces the menu
    EXPECT_TRUE(AdStandIn::showing());
    const Rect r = AdStandIn::closeButtonRect();
    // The button's rectangle is measured from the top of the screen and pressAt takes its height
    // from the bottom, hence the flip: a centre 40 pixels down is pressed at 720 - 40 = 680.
    const Vec2 onClose{r.x + r.width / 2, 720.0f - (r.y + r.height / 2)};
    // The press is taken even though it does not close the advert yet, so it cannot fall through
    // to the game.
    EXPECT_TRUE(ui.pressAt(onClose));
    EXPECT_TRUE(AdStandIn::showing()); // an interstitial closes once its countdown has run out
    step(61);
    EXPECT_EQ(cover, std::vector<bool>{true});
    ui.pressAt(onClose);
    EXPECT_FALSE(AdStandIn::showing());
    EXPECT_FALSE(AdCover::shown());
    // The uncovering is announced inside the closing press, with no frame in between, and each
    // change is told once.
    EXPECT_EQ(cover, (std::vector<bool>{true, false}));
    EXPECT_FALSE(InputKit::gameInputBlocked());
    EXPECT_EQ(AdStandIn::shownCount(Network::Chartboost, AdKind::Interstitial), 1);
}
} // namespace
} // namespace bt::ads
