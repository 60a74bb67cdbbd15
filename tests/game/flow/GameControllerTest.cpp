/*
 * Checks which car the game controller spawns from the saved selection, where it puts it, and how
 * the vehicle camera gets hold of it. Each test runs on a temporary content folder and in-memory
 * settings, loads a small scene, runs its start steps without a frame, and then reads the result
 * through the shared GameController::Instance. A saved selection has to be written before the
 * scene is loaded, because the start steps already use it.
 */
#include "game/flow/GameController.h"

#include "engine/content/Assets.h"
#include "engine/core/SavedSettings.h"
#include "game/common/Constants.h"
#include "kits/vehicle/VehicleCamera.h"
#include "tests/support/ContentFolder.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>
#include <optional>

namespace game
{
namespace
{
// A content folder of its own with two small car templates.
class GameControllerTest : public bt::test::SceneFixture
{
protected:
    void SetUp() override
    {
        // The folder must exist before the templates are written into it. Holding it in an
        // optional lets TearDown drop it at a set point, after the settings are closed.
        _folder.emplace("gamecontroller");
        _folder->write("templates/cars/first.json", R"({"name": "First"})");
        _folder->write("templates/cars/second.json", R"({"name": "Second"})");
        // In-memory settings leave nothing on disk, so each test begins with no saved car.
        bt::SavedSettings::open(":memory:");
    }
    void TearDown() override
    {
        bt::SavedSettings::close();
        _folder.reset();
    }
    void loadGame()
    {
        load(R"({"objects": [
          {"name": "CarCamera", "components": [{"type": "VehicleCamera"}]},
          {"name": "Spawn", "position": [4, 0, -7], "rotation": [0, 90, 0]},
          {"name": "Game", "components": [{"type": "GameController", "spawnPoint": "/Spawn",
            "carTemplate": ["cars/first", "cars/second"]}]}]})");
        world->runPendingStarts(); // the start steps, before the first frame
    }

private:
    std::optional<bt::test::ContentFolder> _folder;
};

TEST_F(GameControllerTest, WithNothingSavedCarZeroIsSpawnedAtTheSpawnPointsPoseAndHandedToTheVehicleCamera)
{
    // The capture must begin before loadGame, since the lines it looks for are logged during the
    // start steps.
    bt::LogCapture log;
    loadGame();
    GameController* game = GameController::Instance.get();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game, &component<GameController>("/Game"));
    bt::SceneObject* car = game->player.get();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->name(), "First");
    // Without a parent, the car's position and rotation are world values and can be compared with
    // the spawn point's directly.
    EXPECT_EQ(car->transform().parent(), nullptr);
    EXPECT_NEAR(glm::distance(car->transform().position(), bt::Vec3(4, 0, -7)), 0.0f, 1e-5f);
    EXPECT_NEAR(bt::math::angleBetween(car->transform().rotation(), bt::math::fromEuler(0, 90, 0)), 0.0f, 1e-3f);
    EXPECT_EQ(game->carCamera.get(), &object("/CarCamera"));
    EXPECT_EQ(component<bt::VehicleCamera>("/CarCamera").targetTransform(), &car->transform());
    EXPECT_TRUE(log.contains("Selected car index: 0"));
    EXPECT_EQ(log.errorCount(), 0);
}

TEST_F(GameControllerTest, ASavedIndexOutsideTheTemplatesFallsBackToCarZeroAndSaysSo)
{
    struct Case
    {
        int saved;
        const char* spawned;
        bool error;
    };
    // With two templates, 1 is the last valid index, 2 the first one past the end and -1 the first
    // one below.
    for (const Case& c : {Case{1, "Second", false}, Case{2, "First", true}, Case{-1, "First", true}})
    {
        // The old world is destroyed first; assigning the new one directly would keep both alive
        // for a moment, with a single GameController::Instance between them.
        world.reset();
        world = std::make_unique<bt::World>();
        bt::SavedSettings::setInt(Constants::SELECTED_CAR_PREF, c.saved);
        bt::LogCapture log;
        loadGame();
        ASSERT_TRUE(GameController::Instance->player) << c.saved;
        EXPECT_EQ(GameController::Instance->player->name(), c.spawned) << c.saved;
        // The log gives the index as saved, not the one used: for 2 it says 2 although car zero is
        // spawned.
        EXPECT_TRUE(log.contains("Selected car index: " + std::to_string(c.saved)));
        EXPECT_EQ(log.errorCount(), c.error ? 1 : 0) << log.text();
    }
}

TEST_F(GameControllerTest, TheVehicleCameraIsCapturedAtCreationSoSwitchingItOffBeforeTheStartsDoesNotMatter)
{
    // A component placed before the controller switches the camera off in its own start.
    loadGame();
    object("/CarCamera").setActive(false);
    GameController& second = object("/Game").addComponent<GameController>();
    EXPECT_EQ(GameController::Instance.get(), &second) << "the last one created wins";
    EXPECT_FALSE(second.carCamera) << "a switched-off camera is not found";
    // The first controller keeps the camera it found, even though that camera is now switched off.
    EXPECT_EQ(component<GameController>("/Game").carCamera.get(), &object("/CarCamera"));
}
} // namespace
} // namespace game
