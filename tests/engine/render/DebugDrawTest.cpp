/*
 * Checks that debug shapes queue up as lines and labels while drawing is switched on, and that
 * stepping a frame empties both queues.
 */
#include "tests/support/SceneFixture.h"

#include "engine/render/DebugDraw.h"

#include <gtest/gtest.h>

namespace bt::test
{
namespace
{
using DebugDrawing = SceneFixture;

TEST_F(DebugDrawing, RecordsNothingWhileOffAndForgetsEachFrameWhileOn)
{
    load(R"({"objects": [{"name": "Camera", "components": [{"type": "Camera"}]}]})");
    DebugDraw::setEnabled(false);
    DebugDraw::line({0, 0, 1}, {1, 0, 1}, Color::white());
    DebugDraw::sphere({0, 0, 5}, 1.0f, Color::white());
    DebugDraw::label({0, 0, 5}, "off");
    EXPECT_EQ(DebugDraw::pendingLines(), 0);
    EXPECT_EQ(DebugDraw::pendingLabels(), 0);

    DebugDraw::setEnabled(true);
    DebugDraw::line({0, 0, 1}, {1, 0, 1}, Color::white());
    DebugDraw::sphere({0, 0, 5}, 1.0f, Color::white());
    DebugDraw::label({0, 0, 5}, "on");
    // The single line plus 3 * 16 = 48 sphere segments makes 49, so this also fails if the calls
    // made while off were merely held back.
    EXPECT_EQ(DebugDraw::pendingLines(), 1 + 3 * 16) << "a sphere is three circles of 16 segments";
    EXPECT_EQ(DebugDraw::pendingLabels(), 1);
    step(); // drawn (or not, without a display) and forgotten at the end of the frame
    EXPECT_EQ(DebugDraw::pendingLines(), 0);
    EXPECT_EQ(DebugDraw::pendingLabels(), 0);
    // The switch is set by a static call, not on a fixture object, so the test turns it off again
    // itself.
    DebugDraw::setEnabled(false);
}
} // namespace
} // namespace bt::test
