// The whole game as a player goes through it, headless, from one input script: the logo, the main
// menu, free coins in the garage, buying and selecting a car, playing it in the city, pause, death,
// the game-over menu, a restart and the way back to the menu. Each step is checked in its frame.
#include "engine/app/PointerPresses.h"
#include "engine/content/SceneManager.h"
#include "engine/core/SavedSettings.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/common/Constants.h"
#include "game/flow/GameController.h"
#include "game/garage/GarageController.h"
#include "game/vehicles/CharacterHealth.h"
#include "kits/ads/AdStandIn.h"
#include "kits/input/InputKit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>

namespace game
{
namespace
{
// With BT_CONTENT_DIR unset the path is "content/../tests/scripts/full-flow.txt", so the test must
// then run from the folder that holds "content".
std::string scriptPath()
{
    const char* content = std::getenv("BT_CONTENT_DIR");
    return std::string(content ? content : "content") + "/../tests/scripts/full-flow.txt";
}

std::string scene() { return bt::SceneManager::currentSceneName(); }

bt::SceneObject* find(bt::World& w, const std::string& path) { return w.findPath(path); }

// A path that finds nothing reads as inactive, so false means hidden or absent. Each path expected
// to be false below is also expected to be true in another frame, which would expose a mistyped
// path.
bool active(bt::World& w, const std::string& path)
{
    const bt::SceneObject* o = find(w, path);
    return o && o->activeInHierarchy();
}

std::string money(bt::World& w)
{
    const bt::SceneObject* o = find(w, "/UI/Money");
    const bt::Text* t = o ? o->getComponent<bt::Text>() : nullptr;
    // The placeholder can't equal an expected amount, so a missing label fails the comparison with
    // a readable reason instead of a null access.
    return t ? t->text : "(no money label)";
}

TEST(FullFlowTest, FromTheLogoThroughGarageAndGameBackToTheMenu)
{
    std::string dir = ::testing::TempDir() + "blocktown-flow-XXXXXX";
    // mkdtemp overwrites the six X's in place, so from here on dir holds the real folder name,
    // which the clean-up at the end needs too.
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    bt::SavedSettings::setDataDir(dir);
    bt::ads::AdStandIn::reset();
    bt::Screen::setSize(1280, 720);
    std::vector<std::string> errors;
    ASSERT_TRUE(bt::SceneManager::loadProject(errors));

    {
        // The inner block destroys the world before the settings are closed and their folder is
        // deleted below.
        bt::World world;
        bt::Input& input = world.system<bt::Input>();
        input.setScreenSize(1280, 720);
        world.system<bt::PointerPresses>();
        world.system<bt::UiSystem>();
        std::string error;
        std::optional<bt::InputScript> script =
            bt::InputScript::load(scriptPath(), error);
        ASSERT_TRUE(script) << error;
        input.play(std::move(*script));
        // The scene is loaded outside any frame, so frame 1 of the script already runs in it.
        ASSERT_TRUE(bt::SceneManager::loadSceneNow(world, bt::SceneManager::startSceneName()));
        EXPECT_EQ(scene(), "init");

        // Looked up afresh on each call, since the garage exists only while its scene is loaded
        // and a kept pointer would outlive it.
        const auto garage = [&]() -> GarageController* {
            bt::SceneObject* o = find(world, "/Garage");
            return o ? o->getComponent<GarageController>() : nullptr;
        };
        // What must hold after the given frame.
        const std::map<int, std::function<void()>> checks = {
            {60, [&] { EXPECT_EQ(scene(), "init"); EXPECT_TRUE(active(world, "/UI/Logo")); }},
            {190, [&] { EXPECT_EQ(scene(), "MainMenu"); EXPECT_TRUE(active(world, "/AdsManager")); }},
            {220, [&] {
                 // An ASSERT leaves only this lambda; the frame loop looks for the fatal failure
                 // afterwards and stops there.
                 ASSERT_EQ(scene(), "garage");
                 EXPECT_EQ(money(world), "0");
                 ASSERT_TRUE(garage());
                 EXPECT_EQ(garage()->curCarIndex, 0);
             }},
            {235, [&] { EXPECT_TRUE(active(world, "/UI/DialogFreeCoins")); }},
            {300, [&] {
                 EXPECT_FALSE(active(world, "/UI/DialogFreeCoins"));
                 // This has to be an ASSERT, as the next line dereferences the current advert.
                 ASSERT_TRUE(bt::ads::AdStandIn::showing());
                 EXPECT_EQ(bt::ads::AdStandIn::current()->kind, bt::ads::AdKind::RewardedVideo);
                 EXPECT_EQ(bt::Time::timeScale(), Constants::FREEZE_TIME);
                 EXPECT_TRUE(bt::InputKit::gameInputBlocked());
             }},
            {640, [&] { EXPECT_FALSE(bt::ads::AdStandIn::showing()); EXPECT_EQ(money(world), "1000"); }},
            {655, [&] {
                 EXPECT_EQ(garage()->curCarIndex, 1);
                 EXPECT_TRUE(active(world, "/UI/Lock"));
                 EXPECT_TRUE(active(world, "/UI/Buy"));
             }},
            {665, [&] { EXPECT_TRUE(active(world, "/UI/DialogBuying")); }},
            {675, [&] {
                 EXPECT_FALSE(active(world, "/UI/DialogBuying"));
                 // The purchase takes the label from the 1000 seen at frame 640 back to 0.
                 EXPECT_EQ(money(world), "0");
                 EXPECT_EQ(bt::SavedSettings::getInt(Constants::openCarKey(1)), 1);
                 EXPECT_FALSE(active(world, "/UI/Lock"));
             }},
            {690, [&] { EXPECT_EQ(bt::SavedSettings::getInt(Constants::SELECTED_CAR_PREF), 1); }},
            {710, [&] { EXPECT_EQ(scene(), "MainMenu"); }},
            {730, [&] {
                 ASSERT_EQ(scene(), "freeRide2");
                 ASSERT_TRUE(bt::ads::AdStandIn::showing()); // the loading advert outlived the load
                 EXPECT_EQ(bt::ads::AdStandIn::current()->kind, bt::ads::AdKind::Interstitial);
                 EXPECT_EQ(bt::Time::timeScale(), Constants::FREEZE_TIME) << "the city waits under it";
                 ASSERT_TRUE(GameController::Instance.get());
                 ASSERT_TRUE(GameController::Instance->player.get());
                 // The car comes from the selection saved in the garage, index 1 at frame 690, so
                 // this ties the two scenes together.
                 EXPECT_EQ(GameController::Instance->player->name(), "Sedan");
             }},
            {930, [&] {
                 // The advert, the input block and the frozen time must all be gone together, or
                 // the drive that follows could not start.
                 EXPECT_FALSE(bt::ads::AdStandIn::showing());
                 EXPECT_FALSE(bt::InputKit::gameInputBlocked());
                 EXPECT_EQ(bt::Time::timeScale(), 1.0f);
             }},
            {1100, [&] { EXPECT_TRUE(active(world, "/UI/CarControls")) << "the player drives the sedan"; }},
            {1290, [&] { EXPECT_TRUE(active(world, "/UI/TpsControls")) << "the player is on foot again"; }},
            {1310, [&] {
                 EXPECT_TRUE(active(world, "/UI/PausePanel"));
                 EXPECT_EQ(bt::Time::timeScale(), Constants::FREEZE_TIME);
             }},
            {1340, [&] { EXPECT_FALSE(active(world, "/UI/PausePanel")); EXPECT_EQ(bt::Time::timeScale(), 1.0f); }},
            {1360, [&] {
                 // No soldier is near this street: the test deals the fatal hit.
                 bt::SceneObject* player = find(world, "/Player");
                 // The person on foot is the /Player object; GameController's player is the car,
                 // as the "Sedan" checks show.
                 ASSERT_TRUE(player);
                 // The hit lands after frame 1360 has run. The menu is still hidden 170 frames
                 // later (2.83 s) and up after 185 (3.08 s), which brackets a delay of about three
                 // seconds.
                 player->getComponent<CharacterHealth>()->Deal(1000.0f);
             }},
            {1530, [&] { EXPECT_FALSE(active(world, "/UI/GameOverMenu")); }},
            {1545, [&] {
                 EXPECT_TRUE(active(world, "/UI/GameOverMenu"));
                 EXPECT_TRUE(active(world, "/UI/GameOverMenu/ContinuePanel"));
                 EXPECT_TRUE(bt::InputKit::gameInputBlocked());
             }},
            {1610, [&] {
                 EXPECT_EQ(scene(), "freeRide2");
                 EXPECT_FALSE(active(world, "/UI/GameOverMenu"));
                 // The restart spawns the same car again, so the selection has to survive a reload
                 // of the scene.
                 EXPECT_EQ(GameController::Instance->player->name(), "Sedan");
             }},
            {1710, [&] { EXPECT_TRUE(active(world, "/UI/PausePanel")); }},
            {1730, [&] {
                 EXPECT_EQ(scene(), "MainMenu");
                 EXPECT_EQ(bt::Time::timeScale(), 1.0f);
                 // The default of -1 tells a key that was never written from a saved 0.
                 EXPECT_EQ(bt::SavedSettings::getInt("SavePoint", -1), 0);
             }},
        };
        for (int frame = 1; frame <= 1740; ++frame)
        {
            // The fixed step is what makes the frame numbers above meaningful: frame 60 is one
            // second in, and the whole run of 1740 frames is 29 seconds. A new check past frame
            // 1740 would never run unless the loop is made longer.
            world.frame(1.0f / 60.0f);
            if (const auto it = checks.find(frame); it != checks.end())
            {
                SCOPED_TRACE("after frame " + std::to_string(frame));
                it->second();
            }
            // Later frames build on earlier ones, so going on would only add follow-up failures.
            // It breaks rather than returns so that the clean-up below still runs.
            if (::testing::Test::HasFatalFailure())
            {
                break;
            }
        }
        world.clearScene();
    }
    bt::ads::AdStandIn::reset();
    bt::SavedSettings::close();
    bt::SavedSettings::setDataDir({});
    std::filesystem::remove_all(dir);
}
} // namespace
} // namespace game
