// The main menu's live city: which part of the city file it takes, and that the menu draws at once,
// answers its buttons while the city builds, and has streets, moving traffic and a faded backing
// within a few seconds.
#include "game/flow/MenuBackdrop.h"
#include "engine/content/Json.h"
#include "engine/content/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/flow/CityExcerpt.h"
#include "kits/spline/SplineMover.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace game
{
namespace
{
bt::Value parsed(const std::string& text)
{
    bt::Value v;
    std::string error;
    EXPECT_TRUE(bt::parseJson(text, v, error)) << error;
    return v;
}

std::string nameOf(const bt::Value& def) { return def.find("name")->asString(); }

TEST(CityExcerptTest, ItTakesTheNamedPartsNearTheCentreWithoutTemplatesInPiecesToBuild)
{
    const bt::Value city = parsed(R"({"objects": [
      {"name": "Player", "position": [0, 0, 0]},
      {"name": "Streets", "components": [{"type": "StaticBatch"}], "children": [
        {"name": "Near road", "position": [10, 0, 0]}, {"name": "Far road", "position": [300, 0, 0]}]},
      {"name": "Blocks", "children": [
        {"name": "Near block", "children": [{"name": "Shop", "position": [40, 0, 30]},
                                            {"name": "Soldier", "template": "soldiers/rifleman"}]},
        {"name": "Far block", "children": [{"name": "House", "position": [-250, 0, 10]}]},
        {"name": "Parked car", "template": "cars/hatch", "position": [5, 0, 5]}]}]})");
    const CityExcerpt e = CityExcerpt::of(city, {"Streets", "Blocks", "Missing"}, {0, 0, 0}, 100.0f);
    ASSERT_EQ(e.pieces.size(), 3u);
    // The batched streets come whole with their near children: the batch merges them at its start.
    EXPECT_EQ(nameOf(e.pieces[0].definition), "Streets");
    ASSERT_EQ(e.pieces[0].definition.find("children")->asArray().size(), 1u);
    EXPECT_EQ(nameOf(e.pieces[0].definition.find("children")->asArray()[0]), "Near road");
    // The bare grouping object first and empty, then each near child under it, templates gone.
    EXPECT_EQ(nameOf(e.pieces[1].definition), "Blocks");
    EXPECT_TRUE(e.pieces[1].definition.find("children")->asArray().empty());
    EXPECT_EQ(nameOf(e.pieces[2].definition), "Near block");
    EXPECT_EQ(e.pieces[2].parent, 1);
    ASSERT_EQ(e.pieces[2].definition.find("children")->asArray().size(), 1u);
    EXPECT_EQ(nameOf(e.pieces[2].definition.find("children")->asArray()[0]), "Shop");
}

class MenuBackdropTest : public bt::test::SceneFixture
{
protected:
    void SetUp() override
    {
        std::vector<std::string> errors;
        ASSERT_TRUE(bt::SceneManager::loadProject(errors));
        std::string error;
        ASSERT_TRUE(bt::readTextFile(bt::SceneManager::scenePath("MainMenu"), menuText, error)) << error;
    }
    // Seconds to build the menu and run its first frame.
    double firstFrame(const std::string& scene)
    {
        world = std::make_unique<bt::World>();
        const auto start = std::chrono::steady_clock::now();
        load(scene);
        step();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    std::string menuText;
};

TEST_F(MenuBackdropTest, TheMenuDrawsAtOnceAndTheCityComesInAfterIt)
{
    // The menu as it was: the same scene without the backdrop's component.
    bt::Value plain = parsed(menuText);
    for (bt::Value& o : plain.find("objects")->asArray())
    {
        if (nameOf(o) == "Backdrop")
        {
            o.set("components", bt::Value(bt::Value::Array{}));
        }
    }
    const std::string plainText = bt::toJson(plain);
    std::vector<double> before, after;
    for (int i = 0; i < 3; ++i)
    {
        before.push_back(firstFrame(plainText));
        after.push_back(firstFrame(menuText));
    }
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_LT(after[1], before[1] * 1.25 + 0.01) << "the first frame waits for nothing of the city";

    MenuBackdrop& backdrop = component<MenuBackdrop>("/Backdrop");
    EXPECT_EQ(object("/Backdrop").transform().childCount(), 0u) << "nothing of the city in the first frame";
    EXPECT_FLOAT_EQ(component<bt::Image>("/UI/Background").color.a, 1.0f);

    const auto start = std::chrono::steady_clock::now();
    while (!backdrop.ready() && !backdrop.failed() &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(30))
    {
        step();
    }
    ASSERT_TRUE(backdrop.ready());
    // A few seconds on a phone-class release build; this debug build with sanitizers is far slower.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 30.0);
    EXPECT_NE(tryObject("/Backdrop/Streets"), nullptr);
    EXPECT_NE(tryObject("/Backdrop/Blocks"), nullptr);
    EXPECT_NEAR(component<bt::Image>("/UI/Background").color.a, backdrop.coverAlpha, 1e-4f);

    std::vector<std::pair<bt::Transform*, bt::Vec3>> cars;
    for (bt::SplineMover* mover : world->each<bt::SplineMover>())
    {
        cars.emplace_back(&mover->transform(), mover->transform().position());
    }
    EXPECT_EQ(static_cast<int>(cars.size()), backdrop.trafficCars);
    step(30);
    // A car may wait behind another or at a crossing; the traffic as a whole moves.
    const auto moved = std::count_if(cars.begin(), cars.end(),
                                     [](const auto& c) { return glm::distance(c.first->position(), c.second) > 2.0f; });
    EXPECT_GE(moved * 4, static_cast<long>(cars.size()) * 3) << moved << " of " << cars.size() << " cars moved";
    const bt::Vec3 eye = object("/MenuCamera").transform().position();
    step(30);
    EXPECT_GT(glm::distance(eye, object("/MenuCamera").transform().position()), 0.5f) << "so does the camera";
}

TEST_F(MenuBackdropTest, TheButtonsAnswerWhileTheCityIsBuilding)
{
    load(menuText);
    step(3);
    MenuBackdrop& backdrop = component<MenuBackdrop>("/Backdrop");
    ASSERT_FALSE(backdrop.ready());
    ASSERT_GT(object("/Backdrop").transform().childCount(), 0u) << "building has begun";
    component<bt::Button>("/UI/Garage").press();
    EXPECT_TRUE(object("/UI/Loading").activeInHierarchy());
    step();
    EXPECT_EQ(bt::SceneManager::currentSceneName(), "garage");
}
} // namespace
} // namespace game
