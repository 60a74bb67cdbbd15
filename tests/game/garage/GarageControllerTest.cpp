/*
 * Drives the garage screen through its button handlers and checks what the player sees, what is
 * saved and what is paid. Most tests enter a small scene of four cars through visit(), which
 * builds a new world over the settings left by the visit before, so a test can leave the garage
 * and come back. Handlers are called directly, and results are read from active flags, label texts
 * and SavedSettings. Waiting is counted in frames, sixty to a second. The last two tests try the
 * orbit camera's angle limit and its automatic turning without the garage.
 */
#include "game/garage/GarageController.h"

#include "engine/content/SceneManager.h"
#include "engine/core/SavedSettings.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsManager.h"
#include "game/common/Constants.h"
#include "game/data/Utilities.h"
#include "game/garage/MouseOrbitImproved.h"
#include "kits/ads/AdStandIn.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

namespace game
{
namespace
{
// Car 0 free, car 1 locked at 1000, car 2 left unlocked by the designer, car 3 locked at 2500.
const char* GARAGE = R"({"objects": [
  {"name": "Cars", "children": [
    {"name": "Car0", "components": [{"type": "CarLocked", "carLocked": false}]},
    {"name": "Car1", "components": [{"type": "CarLocked", "carLocked": true, "carPrice": 1000}]},
    {"name": "Car2", "components": [{"type": "CarLocked", "carLocked": false, "carPrice": 700}]},
    {"name": "Car3", "components": [{"type": "CarLocked", "carLocked": true, "carPrice": 2500}]}]},
  {"name": "UI", "children": [
    {"name": "Selected"}, {"name": "Price", "components": [{"type": "Text"}]}, {"name": "Buy"}, {"name": "Lock"},
    {"name": "Select"}, {"name": "Money", "components": [{"type": "Text"}]},
    {"name": "DialogBuying", "active": false}, {"name": "DialogNoMoney", "active": false},
    {"name": "DialogNoVideo", "active": false}, {"name": "DialogFreeCoins", "active": false},
    {"name": "DialogVideoClosed", "active": false}, {"name": "Free"}, {"name": "ShopBtn"}, {"name": "Shop"}]},
  {"name": "Garage", "components": [
    {"type": "GarageGUIController", "selectLbl": "/UI/Selected", "priceLbl": "/UI/Price", "buyBtn": "/UI/Buy",
     "lockIcon": "/UI/Lock", "selectBtn": "/UI/Select", "dialogBuying": "/UI/DialogBuying",
     "dialogNoMoney": "/UI/DialogNoMoney", "dialogNoVideo": "/UI/DialogNoVideo",
     "dialogFreeCoins": "/UI/DialogFreeCoins", "dialogVideoClosed": "/UI/DialogVideoClosed",
     "moneyTxt": "/UI/Money:Text"},
    {"type": "PlayerMoney", "moneyLbl": "/UI/Money"},
    {"type": "GarageController", "shop": "/UI/Shop", "shopBtn": "/UI/ShopBtn", "freeBtn": "/UI/Free",
     "carList": ["/Cars/Car0", "/Cars/Car1", "/Cars/Car2", "/Cars/Car3"]}]}]})";

class GarageControllerTest : public bt::test::SceneFixture
{
protected:
    void SetUp() override
    {
        // The store lives in memory, so purchases, money and the chosen car last from visit to
        // visit within one test but not into the next test.
        bt::SavedSettings::open(":memory:");
        bt::ads::AdStandIn::reset();
        std::vector<std::string> errors;
        ASSERT_TRUE(bt::SceneManager::loadProject(errors));
    }
    void TearDown() override
    {
        // The world goes first, so its objects are destroyed while the settings store is still
        // open.
        world.reset();
        bt::ads::AdStandIn::reset();
        bt::SavedSettings::close();
    }
    // Enters the garage anew and returns its controller once the starts and one frame have run.
    // With coins at 0 the stored money stays as it is, so a later visit sees what an earlier one
    // left. References taken from an earlier visit dangle afterwards, because their world is
    // destroyed here.
    GarageController& visit(int coins = 0)
    {
        if (coins)
        {
            bt::SavedSettings::setInt(Constants::MONEY_PREF, coins);
            // The amount is stored together with the hash of its decimal text, so the two entries
            // agree as they would after a real save.
            bt::SavedSettings::setString(Utilities::moneyVerifyField, Utilities::Md5Sum(std::to_string(coins)));
        }
        // Without this reset the assignment below would build the new world while the old one was
        // still alive.
        world.reset();
        world = std::make_unique<bt::World>();
        load(GARAGE);
        world->runPendingStarts();
        step(1);
        return component<GarageController>("/Garage");
    }
    bool shown(const std::string& path) { return object(path).activeSelf(); }
    // Gives -1 when no choice has been saved, which tells that apart from a saved car 0.
    static int selected() { return bt::SavedSettings::getInt(Constants::SELECTED_CAR_PREF, -1); }
    int wallet() { return component<PlayerMoney>("/Garage").GetMoney(); }
};

TEST_F(GarageControllerTest, NextAndPrevWrapAroundAndShowOneCarAtATime)
{
    GarageController& g = visit();
    g.OnBtnPrev();
    EXPECT_EQ(g.curCarIndex, 3);
    EXPECT_TRUE(shown("/Cars/Car3"));
    EXPECT_FALSE(shown("/Cars/Car0"));
    g.OnBtnNext();
    EXPECT_EQ(g.curCarIndex, 0);
    EXPECT_TRUE(shown("/Cars/Car0"));
    EXPECT_FALSE(shown("/Cars/Car3"));

    g.carList.resize(1); // one car: both buttons show it again
    g.OnBtnNext();
    EXPECT_EQ(g.curCarIndex, 0);
    g.OnBtnPrev();
    EXPECT_EQ(g.curCarIndex, 0);
    g.carList.clear(); // nothing to show, and nothing breaks
    g.OnBtnNext();
    g.OnBtnSelect();
    g.OnBtnBuy();
    EXPECT_EQ(g.GetCarTransform(), nullptr);
}

TEST_F(GarageControllerTest, TheLockDisplayFollowsTheMarkerAndTheStoredPurchases)
{
    // A stored 1 or 2 opens car 1 although its marker says locked, and a stored 0 leaves car 3
    // locked. Car 2 stays open with a stored 0, since its marker is already unlocked: a stored
    // value can open a car here but does not close one.
    struct Case
    {
        int car;
        int stored; // under CarOpen<car>; -1: nothing stored
        bool locked;
    } const cases[] = {{0, -1, false}, {1, -1, true}, {1, 1, false}, {1, 2, false}, {2, 0, false}, {3, 0, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.car) + " stored " + std::to_string(c.stored));
        bt::SavedSettings::deleteAll();
        if (c.stored >= 0)
        {
            bt::SavedSettings::setInt(Constants::openCarKey(c.car), c.stored);
        }
        // The garage opens on the saved car, so this puts the car under test on show without
        // pressing any button, even when it is locked.
        bt::SavedSettings::setInt(Constants::SELECTED_CAR_PREF, c.car);
        visit();
        EXPECT_EQ(shown("/UI/Lock"), c.locked);
        EXPECT_EQ(shown("/UI/Buy"), c.locked);
        EXPECT_EQ(shown("/UI/Price"), c.locked);
        EXPECT_EQ(shown("/UI/Select"), !c.locked); // a locked car cannot be chosen
        EXPECT_FALSE(shown("/UI/Selected"));
        if (c.locked)
        {
            EXPECT_EQ(component<bt::Text>("/UI/Price").text, c.car == 1 ? "price : 1000" : "price : 2500");
        }
    }
}

TEST_F(GarageControllerTest, BuyingTakesExactlyEnoughMoneyStoresTheCarAndChecksAgainAtTheConfirmation)
{
    // One coin short of the price: 999 against 1000 must be refused, and below exactly 1000 must
    // be enough.
    GarageController& g = visit(999);
    g.OnBtnNext(); // car 1, 1000 coins
    g.OnBtnBuy();
    EXPECT_TRUE(shown("/UI/DialogNoMoney"));
    EXPECT_FALSE(shown("/UI/DialogBuying"));
    g.PlayerBuyCar(); // a confirmation without the money buys nothing
    EXPECT_EQ(bt::SavedSettings::getInt(Constants::openCarKey(1), 0), 0);

    // This visit destroys the world that g refers to, so only the new reference may be used from
    // here on.
    GarageController& again = visit(1000);
    again.OnBtnNext();
    again.OnBtnBuy();
    EXPECT_TRUE(shown("/UI/DialogBuying"));
    again.PlayerBuyCar();
    EXPECT_FALSE(shown("/UI/DialogBuying"));
    EXPECT_EQ(bt::SavedSettings::getInt(Constants::openCarKey(1), 0), 1);
    EXPECT_FALSE(shown("/UI/Lock"));
    again.PlayerBuyCar(); // a second confirmation does not pay twice
    step(1);
    EXPECT_EQ(wallet(), 0);
    again.OnBtnExit(); // bought and left at once: the new car is the one to drive
    EXPECT_EQ(selected(), 1);
    // The default of -1 shows that a zero balance was really written, not that the entry is
    // absent.
    EXPECT_EQ(bt::SavedSettings::getInt(Constants::MONEY_PREF, -1), 0);
}

TEST_F(GarageControllerTest, TheSelectionIsSavedOnSelectOrOnLeavingWithAnUnlockedCarOnShow)
{
    // Saved explicitly, because the check after the two presses compares with 0 and an empty store
    // would give -1.
    bt::SavedSettings::setInt(Constants::SELECTED_CAR_PREF, 0);
    GarageController& g = visit();
    g.OnBtnNext();
    g.OnBtnNext(); // car 2, unlocked
    EXPECT_EQ(selected(), 0); // showing is not saving
    g.OnBtnExit();
    EXPECT_EQ(selected(), 2);

    GarageController& g2 = visit(); // starts on car 2
    EXPECT_EQ(g2.curCarIndex, 2);
    g2.OnBtnPrev();
    g2.OnBtnPrev(); // through car 1 (locked) to car 0, then on to locked car 3
    g2.OnBtnPrev();
    EXPECT_EQ(g2.curCarIndex, 3);
    g2.OnBtnSelect(); // a locked car is not stored
    EXPECT_EQ(selected(), 2);
    g2.OnBtnExit(); // leaving while a locked car shows keeps the saved choice
    EXPECT_EQ(selected(), 2);

    bt::SavedSettings::setInt(Constants::SELECTED_CAR_PREF, 17); // a list that got shorter
    // The list has indices 0 to 3, so the saved 17 points at no car and the garage falls back to
    // car 0.
    GarageController& g3 = visit();
    EXPECT_EQ(g3.curCarIndex, 0);
    EXPECT_TRUE(shown("/Cars/Car0"));
    g3.OnBtnSelect();
    EXPECT_EQ(selected(), 0);
}

TEST_F(GarageControllerTest, FreeCoinsComeOnlyForAVideoWatchedToTheEnd)
{
    // The advert objects and the garage are loaded into one world. visit() cannot be used here,
    // since it would replace the world and the adverts with it.
    load(R"({"objects": [{"name": "Ads", "components": [{"type": "AdNetworkStandIns", "videoSeconds": 1},
        {"type": "AdsManager", "platformAdsZoneV4VC": "rewardedVideo"}]}]})");
    world->runPendingStarts();
    GarageController& g = [&]() -> GarageController& {
        load(GARAGE);
        world->runPendingStarts();
        step(1);
        return component<GarageController>("/Garage");
    }();
    g.OnBtnFreeCoins();
    EXPECT_TRUE(shown("/UI/DialogFreeCoins"));

    g.OnBtnShowRewardedVideo();
    ASSERT_TRUE(bt::ads::AdStandIn::showing());
    step(10);
    bt::ads::AdStandIn::close(); // closed early
    step(2);
    EXPECT_TRUE(shown("/UI/DialogVideoClosed"));
    // The same wait as after the completed video below, so a credit that was merely late would
    // show up here as well.
    step(70);
    EXPECT_EQ(wallet(), 0);

    step(1); // the platform service has loaded its next video
    g.OnBtnShowRewardedVideo();
    ASSERT_TRUE(bt::ads::AdStandIn::showing());
    step(70);
    bt::ads::AdStandIn::close();
    step(70);
    EXPECT_EQ(wallet(), 1000);
    g.FreeCoinsReward(); // each credit counts
    step(70);
    EXPECT_EQ(wallet(), 2000);

    // Turning off the fill stops new videos but leaves one already cached. The first press
    // therefore still gets Chartboost's video, and only after that one is used up does the next
    // press find nothing and open the dialog.
    bt::ads::AdStandIn::setFill(bt::ads::Network::PlatformAds, false);
    bt::ads::AdStandIn::setFill(bt::ads::Network::AdColony, false);
    bt::ads::AdStandIn::setFill(bt::ads::Network::Chartboost, false);
    g.OnBtnShowRewardedVideo(); // Chartboost still holds the video it cached before
    EXPECT_EQ(bt::ads::AdStandIn::current()->network, bt::ads::Network::Chartboost);
    EXPECT_FALSE(shown("/UI/DialogNoVideo"));
    bt::ads::AdStandIn::close();
    step(2);
    g.OnBtnShowRewardedVideo(); // now no network has one
    EXPECT_FALSE(bt::ads::AdStandIn::showing());
    EXPECT_TRUE(shown("/UI/DialogNoVideo"));
}

TEST_F(GarageControllerTest, TheMoneyTextFlashesAndASecondFlashRestoresTheFirstFlashsColour)
{
    visit();
    GarageGUIController& gui = component<GarageGUIController>("/Garage");
    bt::Text& money = component<bt::Text>("/UI/Money");
    const bt::Color white = money.color;
    // Red starts at frame 0 and green at frame 30. By frame 70 the first flash has ended and put
    // back white, the colour it found. By frame 110 the second has ended and put back red, which
    // was showing when it began. The waits hold for a flash of between 40 and 70 frames.
    gui.ShowMoney("100", bt::Color{1, 0, 0, 1});
    step(30);
    gui.ShowMoney("90", bt::Color{0, 1, 0, 1});
    EXPECT_EQ(money.color, (bt::Color{0, 1, 0, 1}));
    step(40);
    EXPECT_EQ(money.color, white);
    step(40);
    EXPECT_EQ(money.color, (bt::Color{1, 0, 0, 1})); // the second flash remembered the first's colour
    gui.SetPrice(0);
    gui.CarLocked(true);
    EXPECT_EQ(component<bt::Text>("/UI/Price").text, "price : 0");
    gui.ShowPartPrice("");
}

TEST(MouseOrbitTest, ClampAngleWrapsOnceThenLimits)
{
    // The columns are the angle, the lower limit, the upper limit and the result. 400 wraps to 40,
    // which is within 10 to 80; -370 wraps to -10 and is then raised to 10; 90 needs no wrap and
    // is cut to 80.
    const float cases[][4] = {{400, 10, 80, 40}, {-370, 10, 80, 10}, {45, 10, 80, 45}, {90, 10, 80, 80}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(MouseOrbitImproved::ClampAngle(c[0], c[1], c[2]), c[3]) << c[0];
    }
}

TEST_F(GarageControllerTest, TheOrbitCameraTurnsOnItsOwnUntilAFingerTurnsItAndResumesFiveSecondsLater)
{
    load(R"({"objects": [{"name": "Target", "position": [0, 1, 0]},
      {"name": "Camera", "rotation": [20, 0, 0], "components": [{"type": "Camera"},
        {"type": "MouseOrbitImproved", "target": "/Target", "distance": 6, "useTouch": true}]}]})");
    world->runPendingStarts();
    MouseOrbitImproved& orbit = component<MouseOrbitImproved>("/Camera");
    step(10);
    // Ten frames at 0.35 give 3.5.
    EXPECT_NEAR(orbit.x, 3.5f, 1e-3f); // 0.35 degrees a frame
    EXPECT_NEAR(glm::distance(object("/Camera").transform().position(), bt::Vec3(0, 1, 0)), 6.0f, 1e-3f);
    // The pause is five seconds, or 300 frames. After 240 frames the angle must not have changed;
    // 62 more make 302, just past the end, so the flag is down and the turning goes on.
    orbit.ManualRotate();
    step(4 * 60);
    EXPECT_NEAR(orbit.x, 3.5f, 1e-3f);
    step(62);
    EXPECT_FALSE(orbit.isManualRotate);
    step(10);
    EXPECT_GT(orbit.x, 3.5f);
}
} // namespace
} // namespace game
