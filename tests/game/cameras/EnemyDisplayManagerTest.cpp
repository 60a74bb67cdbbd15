/*
 * Builds small JSON scenes around an EnemyDisplayManager and checks which soldiers get a health
 * bar, which get an arrow at the screen edge, and where each widget lands. A scene test places
 * soldiers, makes some of them aware with a hit message, steps the world, and then reads counts,
 * widgets and positions back from the manager. Expected pixels come from the scene's own camera: a
 * viewport point multiplied by the screen size. A change to a soldier or the camera shows in the
 * widgets only after the next step, so the order is change, step, check.
 */
#include "tests/game/ai/SoldierScene.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"
#include "game/cameras/EnemyDisplayManager.h"
#include "kits/shooter/HealthBarWidget.h"
#include "kits/shooter/HitRecord.h"

namespace game::test
{
namespace
{
using namespace bt;

// Nothing is loaded in a SetUp here: each test calls loadWith first, and the lookups below work
// only after that.
class EnemyDisplay : public bt::test::SceneFixture
{
protected:
    // A camera at 1 m looking along +Z, the overlay with its two prototypes, and soldiers at the
    // given points (named S0, S1, ...). "Me" is the player and carries a brain too.
    void loadWith(const std::vector<Vec3>& soldiers)
    {
        // Both prototypes start inactive and are anchored to a single point, so sizeDelta is their
        // full size. The bar's pivot [0.5, 0] makes its position the middle of its lower edge,
        // which the placement checks rely on.
        std::string objects = R"(
            {"name": "Camera", "position": [0, 1, 0], "components": [{"type": "Camera"}]},
            {"name": "Me", "position": [0, 0, 3], )" +
                              std::string(SOLDIER) + R"(},
            {"name": "UI", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                "sizeDelta": [0, 0]}, {"type": "EnemyDisplayManager", "HealthPrototype": "/UI/Bar",
                "ArrowPrototype": "/UI/Arrow", "Player": "/Me"}],
             "children": [
                {"name": "Bar", "active": false, "components": [{"type": "RectTransform", "anchorMin": [0, 0],
                    "anchorMax": [0, 0], "sizeDelta": [70, 8], "pivot": [0.5, 0]}, {"type": "HealthBarWidget"}]},
                {"name": "Arrow", "active": false, "components": [{"type": "RectTransform", "anchorMin": [0, 0],
                    "anchorMax": [0, 0], "sizeDelta": [40, 40]}]}]})";
        // The list already holds three objects, so each soldier brings its own leading comma; an
        // empty vector still leaves valid JSON.
        for (size_t i = 0; i < soldiers.size(); ++i)
        {
            objects +=
                R"(, {"name": "S)" + std::to_string(i) + R"(", "position": )" + vec(soldiers[i]) + ", " + SOLDIER + "}";
        }
        load(R"({"objects": [)" + objects + "]}");
        step();
    }
    // Used for "Me" and the soldiers alike, so the player differs from an enemy only by name,
    // position and the manager's Player reference.
    static constexpr const char* SOLDIER = R"("components": [{"type": "CombatCharacter", "makeFigure": false},
        {"type": "CharacterHealth"}, {"type": "AIController"}])";

    EnemyDisplayManager& display() { return component<EnemyDisplayManager>("/UI"); }
    // The record is default-built: the tests need only the fact of a hit to make a brain aware,
    // not its details.
    void alert(const std::string& name) { sendMessage(object(name), ON_HIT_MESSAGE, HitRecord{}); }
    Vec2 placeOf(SceneObject* widget) { return widget->getComponent<RectTransform>()->screenPosition(); }
    Camera& camera() { return component<Camera>("/Camera"); }
    // Returned as float so that a viewport fraction multiplies straight into pixels.
    float W() const { return static_cast<float>(Screen::width()); }
    float H() const { return static_cast<float>(Screen::height()); }
};

TEST_F(EnemyDisplay, AnAwareSoldierOnScreenGetsOneBarAboveItAndOthersNothing)
{
    // Both soldiers stand in front of the camera, so S1's missing bar comes from its not being
    // aware and not from its place.
    loadWith({{0, 0, 10}, {2, 0, 40}});
    alert("/S0");
    alert("/Me");
    step();
    ASSERT_TRUE(component<AIController>("/S0").IsAware());
    ASSERT_FALSE(component<AIController>("/S1").IsAware()) << "30 m away: too far to hear of it";
    ASSERT_TRUE(component<AIController>("/Me").IsAware());
    EXPECT_EQ(display().barCount(), 1u) << "only the aware soldier, never the player";
    EXPECT_EQ(display().arrowCount(), 0u);
    SceneObject* bar = display().barOf(object("/S0"));
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->activeSelf());
    EXPECT_EQ(bar->parentObject(), &object("/UI"));
    EXPECT_EQ(bar->getComponent<HealthBarWidget>()->target.get(), &object("/S0"));
    // S0 stands on the view axis, so vp.x is 0.5 and the bar belongs at half the screen width.
    // Only x is compared, because the bar's height depends on the head and not on this point at
    // the feet.
    const Vec3 vp = camera().worldToViewportPoint({0, 0, 10});
    EXPECT_NEAR(placeOf(bar).x, vp.x * W(), 0.5f) << "centred over the soldier";
    step(5);
    EXPECT_EQ(display().barOf(object("/S0")), bar) << "the same bar, frame after frame";
    EXPECT_FALSE(object("/UI/Bar").activeSelf()) << "the prototype stays off";
}

TEST_F(EnemyDisplay, BarsStandOverTheHeadNearAndFar)
{
    // On a near soldier a bar a fixed share of the screen over the feet lands on the belly.
    const float distances[] = {3.0f, 5.0f, 12.0f, 40.0f};
    std::vector<Vec3> at;
    for (size_t i = 0; i < std::size(distances); ++i)
    {
        // Sideways offset grows with distance, so x/z is -0.6, -0.2, 0.2 and 0.6 and the four
        // stand evenly spread across the picture. The nearest is at x = -1.5 * 0.4 * 3 = -1.8, the
        // farthest at 1.5 * 0.4 * 40 = 24.
        at.push_back({(static_cast<float>(i) - 1.5f) * 0.4f * distances[i], 0, distances[i]});
    }
    loadWith(at);
    for (size_t i = 0; i < at.size(); ++i)
    {
        alert("/S" + std::to_string(i));
    }
    step();
    for (size_t i = 0; i < at.size(); ++i)
    {
        const std::string name = "/S" + std::to_string(i);
        SCOPED_TRACE(name);
        SceneObject* bar = display().barOf(object(name));
        ASSERT_NE(bar, nullptr);
        const float height = component<CombatCharacter>(name).currentHeight();
        ASSERT_GT(height, 1.5f);
        // The bar's foot must lie between the head and a ceiling: the point 0.6 m over the head or
        // 3% of the screen height, whichever is higher. The second limit is for far soldiers,
        // since 0.6 m at 40 m covers only 3/40 of the pixels it covers at 3 m.
        const float head = camera().worldToViewportPoint(at[i] + Vec3(0, height, 0)).y * H();
        const float above = camera().worldToViewportPoint(at[i] + Vec3(0, height + 0.6f, 0)).y * H();
        const float foot = placeOf(bar).y; // the bar's lower edge: its pivot is at its foot
        EXPECT_GT(foot, head) << "clear of the head, " << distances[i] << " m away";
        EXPECT_LT(foot, std::max(above, head + 0.03f * H())) << "but close over it";
    }
}

TEST_F(EnemyDisplay, AMovingSoldiersBarFollowsWhereTheSoldierIsDrawnNotTheSimulationsSteps)
{
    loadWith({{0, 0, 10}});
    SceneObject& soldier = object("/S0");
    RigidBody& body = soldier.addComponent<RigidBody>();
    soldier.addComponent<BoxCollider>();
    // The scene has no ground, so with gravity on the soldier would fall while it moves sideways.
    body.setUseGravity(false);
    alert("/S0");
    alert("/Me");
    body.setVelocity(Vec3(3, 0, 0));
    step(3);
    bool sawInBetween = false;
    for (int frame = 0; frame < 12; ++frame)
    {
        // Twelve such frames last about 0.083 s, in which a body at 3 m/s goes 0.25 m.
        step(1, 1.0f / 144.0f); // frames far faster than the fixed step
        SceneObject* bar = display().barOf(soldier);
        ASSERT_NE(bar, nullptr);
        const Vec3 drawn = camera().worldToViewportPoint(soldier.transform().drawnPosition());
        EXPECT_NEAR(placeOf(bar).x, drawn.x * W(), 0.5f) << "frame " << frame;
        const Vec3 simulated = camera().worldToViewportPoint(soldier.transform().position());
        // A gap of more than one pixel is needed at least once: the bar is checked to half a
        // pixel, so with the poses together a bar following the wrong one would pass too.
        sawInBetween = sawInBetween || std::abs(simulated.x - drawn.x) * W() > 1.0f;
    }
    EXPECT_TRUE(sawInBetween) << "the case this is about: drawn and simulated poses apart";
}

TEST_F(EnemyDisplay, SoldiersOffScreenGetArrowsAtTheEdgePointingTowardThem)
{
    // S0 lies four times as far to the side as ahead, well past the right edge. S1's point is a
    // placeholder until it is moved below.
    loadWith({{40, 0, 10}, {0, 0, 0}});
    // Put S1 where the camera's raw viewport point is (0.3, 1.4), behind the camera.
    object("/S1").transform().setPosition(camera().viewportToWorldPoint({0.3f, 1.4f, -5.0f}));
    const Vec3 raw = camera().worldToViewportPoint(object("/S1").transform().position());
    ASSERT_NEAR(raw.x, 0.3f, 1e-3f);
    ASSERT_NEAR(raw.y, 1.4f, 1e-3f);
    ASSERT_LT(raw.z, 0.0f);
    alert("/S0");
    alert("/S1");
    step();
    EXPECT_EQ(display().barCount(), 0u);
    ASSERT_EQ(display().arrowCount(), 2u);

    SceneObject* right = display().arrowOf(object("/S0"));
    ASSERT_NE(right, nullptr);
    // The arrow is held 5% of the width inside the right edge, however far out the soldier is.
    EXPECT_NEAR(placeOf(right).x, 0.95f * W(), 0.5f);
    EXPECT_FLOAT_EQ(right->getComponent<RectTransform>()->angle, -90.0f) << "pointing right";

    SceneObject* behind = display().arrowOf(object("/S1"));
    ASSERT_NE(behind, nullptr);
    // Behind the camera both coordinates are mirrored: 1 - 0.3 = 0.7 and 1 - 1.4 = -0.4. The x is
    // kept, while the y is held at 0.05, and leaving by the bottom turns the arrow to 180.
    EXPECT_NEAR(placeOf(behind).x, 0.7f * W(), 0.5f) << "the mirrored point (0.7, -0.4)";
    EXPECT_NEAR(placeOf(behind).y, 0.05f * H(), 0.5f);
    EXPECT_FLOAT_EQ(behind->getComponent<RectTransform>()->angle, 180.0f);
}

TEST(EnemyDisplayArrows, AngleByEdge)
{
    struct Row
    {
        float x, y, angle;
    };
    // Zero points up and positive angles turn left, so the left edge gives 90, the right -90, the
    // bottom 180, and corners the angle between. (0.97, 0.01) is still on the screen yet counts as
    // the lower right corner, so the edge zones reach a little inside.
    const Row rows[] = {{0.0f, 1.0f, 45},  {0.5f, 1.0f, 0},   {1.2f, 0.99f, -45}, {-1.0f, 0.5f, 90},   {0.5f, 0.5f, 0},
                        {2.0f, 0.5f, -90}, {0.0f, 0.0f, 135}, {0.5f, -0.4f, 180}, {0.97f, 0.01f, -135}};
    for (const Row& r : rows)
    {
        EXPECT_FLOAT_EQ(EnemyDisplayManager::arrowAngle(r.x, r.y), r.angle) << r.x << ", " << r.y;
    }
}

TEST_F(EnemyDisplay, StaleBarsGoHalfAFrameAndTheirArrowsAppear)
{
    loadWith({{-2, 0, 10}, {-1, 0, 10}, {1, 0, 10}, {2, 0, 10}});
    alert("/S0"); // its friends, a metre or two away, hear of it
    step();
    ASSERT_EQ(display().barCount(), 4u);
    // The camera turns away: all four leave the screen at once.
    object("/Camera").transform().setRotation(math::fromEuler(0, 180, 0));
    std::vector<size_t> bars;
    for (int i = 0; i < 3; ++i)
    {
        step();
        bars.push_back(display().barCount());
    }
    // Half of the stale bars go each frame, but at least one, or the last would stay for good: 4,
    // then 2, 1, 0.
    EXPECT_EQ(bars, (std::vector<size_t>{2, 1, 0})) << "two in the first frame, one in each of the next two";
    EXPECT_EQ(display().arrowCount(), 4u);

    // A single soldier walking off screen swaps its bar for an arrow in one frame.
    object("/Camera").transform().setRotation(math::fromEuler(0, 0, 0));
    // All four bars must be back and the arrows gone first, so that the next step measures the
    // swap of one soldier alone.
    step(4);
    ASSERT_EQ(display().barCount(), 4u);
    ASSERT_EQ(display().arrowCount(), 0u);
    object("/S3").transform().setPosition({40, 0, 10});
    step();
    EXPECT_EQ(display().barCount(), 3u);
    EXPECT_NE(display().arrowOf(object("/S3")), nullptr);
}
} // namespace
} // namespace game::test
