#include "game/flow/MainMenu.h"

#include "engine/content/SceneManager.h"
#include "engine/core/Application.h"
#include "engine/input/OpenUrl.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsManager.h"
#include "kits/ads/AdStandIn.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

namespace game
{
namespace
{
class MainMenuTest : public bt::test::SceneFixture
{
protected:
    void SetUp() override
    {
        bt::ads::AdStandIn::reset();
        // The handler captures this fixture, so TearDown has to put the previous one back before
        // the fixture is gone.
        _previousHandler = bt::setUrlHandler([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        std::vector<std::string> errors;
        ASSERT_TRUE(bt::SceneManager::loadProject(errors));
    }
    void TearDown() override
    {
        world.reset();
        bt::setUrlHandler(_previousHandler);
        bt::ads::AdStandIn::reset();
        bt::Application::clearQuit();
    }
    void loadMenu(const char* market)
    {
        std::string json = R"({"objects": [
          {"name": "Ads", "components": [{"type": "AdsManager", "market": "%M%"}]},
          {"name": "Menu", "components": [{"type": "MainMenu", "btnRate": "/Rate", "loading": "/Loading",
             "gameSceneName": "town", "garageSceneName": "demo", "moreLink": "https://play.google.com/store/apps/dev?id=1",
             "moreLinkAm": "amzn://apps/android?showAll=1&p=blocktown", "rateLink": "market://details?id=blocktown"}]},
          {"name": "Rate", "active": %RATE%},
          {"name": "Loading", "active": false}]})";
        // The lengths 3 and 6 are those of the placeholders themselves. Rate is loaded inactive,
        // so a visible button proves that the menu switched it on.
        json.replace(json.find("%M%"), 3, market);
        json.replace(json.find("%RATE%"), 6, "false");
        load(json);
        world->runPendingStarts();
    }
    std::vector<std::string> opened;

private:
    bt::UrlHandler _previousHandler;
};

TEST_F(MainMenuTest, TheStoreDecidesTheRateButtonAndWhichPageTheMoreButtonOpens)
{
    struct Case
    {
        const char* market;
        bool rateShown;
        std::vector<std::string> more;
    } const cases[] = {{"GooglePlay", true, {"https://play.google.com/store/apps/dev?id=1"}},
                       {"Amazon", false, {}}, // the Amazon address is not a web or store address we open
                       {"AppStore", false, {}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.market);
        world.reset();
        bt::ads::AdStandIn::reset();
        world = std::make_unique<bt::World>();
        opened.clear();
        loadMenu(c.market);
        EXPECT_EQ(object("/Rate").activeSelf(), c.rateShown);
        component<MainMenu>("/Menu").OnBtnMore();
        EXPECT_EQ(opened, c.more);
    }
}

TEST_F(MainMenuTest, PlayShowsTheLoadingOverlayAsksForAnAdvertAndLoadsTheGameScene)
{
    loadMenu("GooglePlay");
    AdsManager& ads = *AdsManager::Instance();
    ads.adsInLoading = true;
    // With no delay the advert already shows when OnBtnPlay returns, before a frame has run.
    ads.timeToShowAdsDelay = 0.0f;
    component<MainMenu>("/Menu").OnBtnPlay();
    EXPECT_TRUE(object("/Loading").activeSelf());
    EXPECT_TRUE(bt::ads::AdStandIn::showing());
    step(1);
    EXPECT_EQ(bt::SceneManager::currentSceneName(), "town");
    EXPECT_TRUE(bt::ads::AdStandIn::showing()); // the advert outlives the load
    // Comparing addresses shows that the same manager object came through the scene change.
    EXPECT_EQ(AdsManager::Instance(), &ads);
}

TEST_F(MainMenuTest, QuitEndsTheRunAndLinksOpenOnlyCheckedAddresses)
{
    loadMenu("GooglePlay");
    MainMenu& menu = component<MainMenu>("/Menu");
    menu.vkLink = "file:///etc/passwd";
    menu.OnBtnVK();
    menu.OnBtnRate();
    // The list holds the rate link alone, so the file address given to OnBtnVK never reached the
    // handler.
    EXPECT_EQ(opened, std::vector<std::string>{"market://details?id=blocktown"});
    EXPECT_FALSE(bt::Application::quitRequested());
    menu.OnBtnQuit();
    EXPECT_TRUE(bt::Application::quitRequested());
}

TEST(ScreenFaderBytesTest, ChannelsMoveByTheFractionAndTruncate)
{
    using C = ScreenFader::Color32;
    // Half of 255 is 127.5, which is cut to 127. The next two lines show fractions limited to 0
    // and 1: 2 gives the end colour and -1 the start colour.
    EXPECT_EQ(ScreenFader::lerp(C{255, 255, 255, 0}, C{255, 255, 255, 255}, 0.5f), (C{255, 255, 255, 127}));
    EXPECT_EQ(ScreenFader::lerp(C{0, 10, 200, 255}, C{255, 255, 255, 0}, 2.0f), (C{255, 255, 255, 0}));
    EXPECT_EQ(ScreenFader::lerp(C{0, 10, 200, 255}, C{255, 255, 255, 0}, -1.0f), (C{0, 10, 200, 255}));
}

TEST_F(MainMenuTest, TheLogoFadesInHoldsFadesOutAndThenTheNextSceneLoads)
{
    load(R"({"objects": [{"name": "Logo", "components": [{"type": "Image", "color": [1, 0.5, 0.2, 1]},
        {"type": "Text", "text": "Blocktown", "color": [0.2, 0.4, 0.6, 1]},
        {"type": "ScreenFader", "nextLevelName": "demo", "showLogoDelay": 2}]}]})");
    const bt::Image& image = component<bt::Image>("/Logo");
    const bt::Text& text = component<bt::Text>("/Logo");
    EXPECT_EQ(image.color.a, 0.0f); // hidden white at creation
    EXPECT_EQ(image.color.r, 1.0f);
    EXPECT_EQ(text.color.a, 0.0f);
    EXPECT_NEAR(text.color.b, 0.6f, 1e-6f); // the text keeps its own colour
    step(45); // 0.75 s: fadeSpeed 1.5 times the time since start passes 1
    EXPECT_EQ(image.color.a, 1.0f);
    EXPECT_EQ(text.color.a, 1.0f);
    const std::string before = bt::SceneManager::currentSceneName();
    // This reaches frame 105, or 1.75 s, still short of the 2 s showLogoDelay. The 20 frames after
    // it reach about 2.08 s, so the load has to fall between the two.
    step(60);
    EXPECT_EQ(bt::SceneManager::currentSceneName(), before);
    step(20);
    EXPECT_EQ(bt::SceneManager::currentSceneName(), "demo");
}

} // namespace
} // namespace game
