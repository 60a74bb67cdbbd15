/*
 * Measures how much of the screen the player's figure covers while zoomed, standing and crouched,
 * at two screen sizes. Each renderer's world box is projected to a screen rectangle and marked on
 * a grid, and the marked cells are then counted over the whole picture and over its middle. Screen
 * size and buttons are set outside the world, so they outlast a rebuilt scene and the test has to
 * put them back itself.
 */
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "kits/input/InputKit.h"
#include "kits/shooter/CombatCharacter.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace game
{
namespace
{
// How much of the picture the player's own figure takes in the aim view: a coarse grid over the
// screen, each cell marked when the screen box of a drawn part of the figure or its rifle covers it.
struct Framing
{
    float share = 0.0f;       // of the whole screen
    float centreShare = 0.0f; // of the middle of the screen, where the target is
};

class AimViewFraming : public bt::test::SceneFixture
{
protected:
    static constexpr int COLUMNS = 64;
    static constexpr int ROWS = 36;

    void start()
    {
        load(R"({"objects": [
          {"name": "Ground", "position": [0, -0.5, 0], "scale": [400, 1, 400], "components": [{"type": "BoxCollider"}]},
          {"template": "player", "name": "Player"},
          {"template": "tps_camera", "name": "Cam", "overrides": {":ThirdPersonCamera": {"Target": "/Player:CombatCharacter"}}}]})");
        step(30);
    }

    // Cells are marked rather than areas added up, so overlapping parts count once. A box drawn
    // round a projected box is larger than the part itself, so the result errs towards too much
    // cover.
    Framing framing()
    {
        std::array<bool, COLUMNS * ROWS> covered{};
        const bt::Camera& camera = component<bt::Camera>("/Cam");
        for (const bt::MeshRenderer* r : object("/Player").getComponentsInChildren<bt::MeshRenderer>())
        {
            if (!r->enabled())
            {
                continue;
            }
            bt::Vec3 lo, hi;
            r->worldBounds(lo, hi);
            // Starts inside out, so that the first projected corner replaces both limits.
            bt::Vec2 from(1e9f), to(-1e9f);
            for (int corner = 0; corner < 8; ++corner)
            {
                // The three bits of the corner number pick low or high on each axis: 5 is binary
                // 101, giving hi.x, lo.y, hi.z.
                const bt::Vec3 p((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z);
                bt::Vec3 vp = camera.worldToViewportPoint(p);
                // A point at or behind the camera has no usable screen position. Leaving the loop
                // here keeps the later corners from changing the full-screen rectangle.
                if (vp.z <= 0.0f)
                {
                    from = bt::Vec2(0.0f); // reaching behind the camera: count the whole screen
                    to = bt::Vec2(1.0f);
                    break;
                }
                from = glm::min(from, bt::Vec2(vp.x, vp.y));
                to = glm::max(to, bt::Vec2(vp.x, vp.y));
            }
            mark(covered, from, to);
        }
        Framing f;
        int centre = 0, centreCells = 0;
        for (int y = 0; y < ROWS; ++y)
        {
            for (int x = 0; x < COLUMNS; ++x)
            {
                const bool c = covered[static_cast<size_t>(y * COLUMNS + x)];
                f.share += c ? 1.0f : 0.0f;
                const float cx = (static_cast<float>(x) + 0.5f) / COLUMNS, cy = (static_cast<float>(y) + 0.5f) / ROWS;
                // Tested at the cell's centre: columns 19 to 44 and rows 11 to 24 pass, 26 by 14
                // or 364 cells, so the division below never meets zero.
                if (std::abs(cx - 0.5f) < 0.2f && std::abs(cy - 0.5f) < 0.2f)
                {
                    ++centreCells;
                    centre += c ? 1 : 0;
                }
            }
        }
        f.share /= static_cast<float>(COLUMNS * ROWS);
        f.centreShare = static_cast<float>(centre) / static_cast<float>(centreCells);
        return f;
    }

    // Holds the button down for one step and lets go; the release is first seen in the caller's
    // next step.
    void toggleCrouch()
    {
        bt::InputKit::setButton("Crouch", true);
        step();
        bt::InputKit::setButton("Crouch", false);
    }

private:
    // The end column and row are exclusive, and the added 1 takes in a partly covered cell: x from
    // 0.5 to 0.6 gives 32 to 39, marking columns 32 to 38. Clamping keeps the indices inside the
    // grid, and a box well off the screen marks nothing.
    static void mark(std::array<bool, COLUMNS * ROWS>& covered, bt::Vec2 from, bt::Vec2 to)
    {
        const int x0 = std::clamp(static_cast<int>(from.x * COLUMNS), 0, COLUMNS),
                  x1 = std::clamp(static_cast<int>(to.x * COLUMNS) + 1, 0, COLUMNS);
        const int y0 = std::clamp(static_cast<int>(from.y * ROWS), 0, ROWS),
                  y1 = std::clamp(static_cast<int>(to.y * ROWS) + 1, 0, ROWS);
        for (int y = y0; y < y1; ++y)
        {
            for (int x = x0; x < x1; ++x)
            {
                covered[static_cast<size_t>(y * COLUMNS + x)] = true;
            }
        }
    }
};

TEST_F(AimViewFraming, TheAimViewLeavesTheMiddleOfThePictureToTheTarget)
{
    // A laptop's window and a wide phone held sideways; standing and crouched, rifle raised.
    const std::pair<int, int> screens[] = {{1280, 720}, {2400, 1080}};
    const std::pair<int, int> before{bt::Screen::width(), bt::Screen::height()};
    for (const auto& [w, h] : screens)
    {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        bt::Screen::setSize(w, h);
        // The old world goes first; assignment alone would build the new one while the old still
        // lived.
        world.reset();
        world = std::make_unique<bt::World>();
        start();
        bt::InputKit::setButton("Zoom", true);
        step(60);
        // Without this check a zoom that never came on would have the ordinary view measured
        // instead.
        ASSERT_TRUE(component<bt::CombatCharacter>("/Player").isZoomed());
        const Framing standing = framing();
        toggleCrouch();
        step(60);
        ASSERT_TRUE(component<bt::CombatCharacter>("/Player").isCrouching());
        const Framing crouched = framing();
        bt::InputKit::setButton("Zoom", false);
        for (const Framing& f : {standing, crouched})
        {
            // Exact comparison works because no marked cell gives exactly zero, while a single one
            // already gives 1/364.
            EXPECT_EQ(f.centreShare, 0.0f) << "nothing of the player in the middle of the picture";
            // Of the 2304 cells at most 299 may be covered.
            EXPECT_LT(f.share, 0.13f) << "the head and shoulder keep to a corner";
        }
    }
    bt::Screen::setSize(before.first, before.second);
}
} // namespace
} // namespace game
