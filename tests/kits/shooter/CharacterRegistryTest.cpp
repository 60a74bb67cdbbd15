/*
 * Checks how characters are told apart as friend or enemy, how the shared registry keeps its list
 * of them, and how a place on the screen is judged. A helper writes the characters as scene text;
 * records are then made directly from the objects or obtained from the registry, whose list is
 * rebuilt as the world steps.
 */
#include "kits/shooter/CharacterRegistry.h"

#include "kits/shooter/CombatCharacter.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

namespace bt::test
{
// A stand-in for the game's soldier brain.
class TestBrain : public CharacterBrain
{
    BT_COMPONENT(TestBrain, CharacterBrain)
public:
    bool isAware() const override { return false; }
};
BT_REGISTER_COMPONENT(TestBrain)

namespace
{
using Registry = SceneFixture;

// Writes one scene object for the caller to join into an "objects" list. A side of -1 stands for
// no number. The components array stays open until the return, so that the brain can be added.
std::string character(const char* name, int side, bool brain, float x = 0.0f)
{
    std::string s = R"({"name": ")" + std::string(name) + R"(", "position": [)" + std::to_string(x) +
                    R"(, 0, 0], "components": [{"type": "CombatCharacter", "side": )" + std::to_string(side) + "}";
    if (brain)
    {
        s += R"(, {"type": "TestBrain"})";
    }
    return s + "]}";
}

// Two numbers settle it by being equal or not. When either is missing, the two are friends if both
// have a brain or both lack one, so 1 against none is friendly for two brains and hostile for one.
TEST_F(Registry, SameSideNeedsEqualNumbersOrElseTheSameKindOfBrain)
{
    struct Case
    {
        int sideA;
        bool brainA;
        int sideB;
        bool brainB;
        bool same;
        const char* what;
    } cases[] = {
        {-1, true, -1, true, true, "two soldiers without numbers are friends"},
        {-1, false, -1, true, false, "the player is every soldier's enemy"},
        {-1, false, -1, false, true, "two brainless characters"},
        {1, true, 1, false, true, "equal numbers, whatever the brains"},
        {1, true, 2, true, false, "different numbers"},
        {1, true, -1, true, true, "one number missing: the brains decide"},
        {1, false, -1, true, false, "one number missing, one brain"},
    };
    for (const Case& k : cases)
    {
        world = std::make_unique<World>();
        load("{\"objects\": [" + character("A", k.sideA, k.brainA) + "," + character("B", k.sideB, k.brainB) + "]}");
        const CharacterRecord a = CharacterRecord::of(object("/A"));
        const CharacterRecord b = CharacterRecord::of(object("/B"));
        EXPECT_EQ(a.isSameSide(b), k.same) << k.what;
        EXPECT_EQ(b.isSameSide(a), k.same) << k.what << " (both ways)";
    }
}

// The wall has no character, hence no number and no brain. The comparison falls to the brains: it
// matches the brainless player but not the soldier, whose number 3 has nothing to be compared
// with.
TEST_F(Registry, AWallIsOnThePlayersSideButNeverOnASoldiers)
{
    load("{\"objects\": [" + character("Player", -1, false) + "," + character("Soldier", 3, true) +
         R"(, {"name": "Wall"}]})");
    const CharacterRecord wall = CharacterRegistry::get().recordOf(object("/Wall"));
    EXPECT_FALSE(wall.hasBrain());
    EXPECT_FALSE(wall.side.has_value());
    EXPECT_FALSE(wall.character);
    EXPECT_TRUE(wall.isSameSide(CharacterRecord::of(object("/Player"))));
    EXPECT_FALSE(wall.isSameSide(CharacterRecord::of(object("/Soldier"))));
    EXPECT_EQ(CharacterRecord::of(object("/Soldier")).side, 3);
}

TEST_F(Registry, RebuildsAtMostOnceASecondButDropsTheDeadAtOnce)
{
    load("{\"objects\": [" + character("A", -1, false) + "," + character("B", -1, true, 5) + "]}");
    step();
    CharacterRegistry& r = CharacterRegistry::get();
    ASSERT_EQ(r.records().size(), 2u);
    EXPECT_EQ(r.records()[0].object.get(), &object("/A")) << "in creation order";
    EXPECT_TRUE(r.records()[1].hasBrain());
    EXPECT_FLOAT_EQ(r.records()[1].position().x, 5.0f);

    world->createObject("Late").addComponent<CombatCharacter>();
    // 30 steps stay within the second between rebuilds; 31 more make 61, past it, and the newcomer
    // appears.
    step(30);
    EXPECT_EQ(r.records().size(), 2u) << "a newcomer waits for the next rebuild";
    step(31);
    EXPECT_EQ(r.records().size(), 3u);

    sendMessage(object("/B"), "OnDead");
    // No step comes between the message and this lookup, so the removal can't wait for a rebuild.
    EXPECT_EQ(r.find(object("/B")), nullptr) << "the dead leave at once";
    EXPECT_TRUE(object("/B").activeSelf()) << "the body stays in the world";
    object("/Late").setActive(false);
    EXPECT_EQ(r.records().size(), 1u) << "switched off leaves at once";
    // Long enough for another rebuild while B is still active in the world, so being dead must
    // itself keep it out.
    step(70);
    ASSERT_EQ(r.records().size(), 1u) << "and neither comes back at a rebuild";
    world->destroyNow(object("/A"));
    EXPECT_TRUE(r.records().empty());
}

TEST_F(Registry, OnScreenTestKeepsAMarginOfTheScreenHeightOnEveryEdge)
{
    const float w = 1280.0f, h = 720.0f; // margin 0.01 of the height is 0.005625 of the width
    // The margin is 7.2 pixels on each side. An x of 0.005 is 6.4 pixels in and off, 0.006 is 7.68
    // and on, and 0.995 leaves 6.4 at the right and is off. A y of 0.99 sits on the limit and
    // still counts. A depth of zero or less is off even at the centre.
    struct Case
    {
        Vec3 vp;
        bool on;
    } cases[] = {
        {{0.5f, 0.5f, 3}, true},    {{0.005f, 0.5f, 3}, false}, {{0.006f, 0.5f, 3}, true},
        {{0.995f, 0.5f, 3}, false}, {{0.5f, 0.009f, 3}, false}, {{0.5f, 0.99f, 3}, true},
        {{0.5f, 0.5f, 0}, false},   {{0.5f, 0.5f, -2}, false},
    };
    for (const Case& k : cases)
    {
        EXPECT_EQ(CharacterRecord::isOnScreen(k.vp, 0.01f, w, h), k.on) << k.vp.x << ", " << k.vp.y << ", " << k.vp.z;
    }
}
} // namespace
} // namespace bt::test

namespace bt::test
{
namespace
{
TEST_F(Registry, ViewportPointComesFromTheMainCameraAndReadsZeroWithoutOne)
{
    load("{\"objects\": [" + character("Ahead", -1, true) + "," + character("Behind", -1, true) + "]}");
    object("/Ahead").transform().setPosition({0, 0, 10});
    object("/Behind").transform().setPosition({0, 0, -10});
    const CharacterRecord ahead = CharacterRecord::of(object("/Ahead"));
    const CharacterRecord behind = CharacterRecord::of(object("/Behind"));
    EXPECT_EQ(ahead.viewportPoint(), Vec3(0.0f)) << "no camera yet";
    // The zero depth fails the on-screen test too, so without a camera the character does not
    // count as seen.
    EXPECT_FALSE(ahead.isOnScreen(0.01f));

    // The records made before the camera existed are used again unchanged, so the camera has to be
    // looked up when the point is asked for.
    load(R"({"objects": [{"name": "Eye", "position": [0, 1, 0], "components": [{"type": "Camera"}]}]})");
    const Vec3 vp = ahead.viewportPoint();
    EXPECT_NEAR(vp.x, 0.5f, 1e-3f);
    EXPECT_LT(vp.y, 0.5f) << "below the eye";
    EXPECT_GT(vp.z, 0.0f);
    EXPECT_TRUE(ahead.isOnScreen(0.01f));
    EXPECT_FALSE(behind.isOnScreen(0.01f));
}
} // namespace
} // namespace bt::test
