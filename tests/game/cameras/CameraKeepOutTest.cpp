#include "game/cameras/CameraKeepOut.h"

#include <gtest/gtest.h>

namespace game
{
namespace
{
TEST(CameraKeepOut, ACameraPushedTowardTheBodyClimbsOverTheHeadWithoutAJumpAndNeverEndsInside)
{
    const BodyVolume body{bt::Vec3(0.0f), 2.0f, 0.35f};
    const float keepOut = 1.0f;
    // Pushed in from 1.6 m behind to right at the axis, at chest height and above the head.
    for (const float height : {1.2f, 2.1f})
    {
        SCOPED_TRACE(height);
        float last = height;
        for (float behind = 1.6f; behind > 0.0f; behind -= 0.01f)
        {
            const KeptOut kept = keptOutOfBody(bt::Vec3(0.1f, height, -behind), body, keepOut, keepOut + 0.2f);
            ASSERT_LT(std::abs(kept.position.y - last), 0.1f) << behind << " m behind";
            // Never where the body would come nearer than a near clip plane of 0.1 m.
            ASSERT_FALSE(insideBody(kept.position, body, body.radius + 0.1f)) << behind << " m behind";
            EXPECT_GE(kept.position.y, height);
            last = kept.position.y;
        }
    }
    const KeptOut clear = keptOutOfBody(bt::Vec3(0.3f, 1.5f, -2.0f), body, keepOut, keepOut + 0.2f);
    EXPECT_EQ(clear.position, bt::Vec3(0.3f, 1.5f, -2.0f));
    EXPECT_EQ(clear.weight, 0.0f);
}

TEST(CameraKeepOut, TheViewTipsDownOnlyAsFarAsTheHeadNeedsAndNeverUp)
{
    const bt::Vec3 camera(0.0f, 3.0f, -0.3f);
    const bt::Vec3 ahead(0.0f, 0.0f, 1.0f);
    // The head right below: tipped until it sits on the edge of a 26 degree half-view.
    const bt::Vec3 tipped = tippedToShow(camera, ahead, bt::Vec3(0.0f, 2.0f, 0.0f), 26.0f, 1.0f);
    const float headDown = std::atan2(1.0f, 0.3f) * bt::math::RAD2DEG;
    EXPECT_NEAR(-std::asin(tipped.y) * bt::math::RAD2DEG, headDown - 26.0f, 0.01f);
    EXPECT_NEAR(tipped.x, 0.0f, 1e-6f) << "the heading stays";
    // A point already in view, or above it, changes nothing; nor does a zero weight.
    EXPECT_EQ(tippedToShow(camera, ahead, bt::Vec3(0.0f, 2.8f, 3.0f), 26.0f, 1.0f), ahead);
    EXPECT_EQ(tippedToShow(camera, ahead, bt::Vec3(0.0f, 9.0f, 1.0f), 26.0f, 1.0f), ahead);
    EXPECT_EQ(tippedToShow(camera, ahead, bt::Vec3(0.0f, 2.0f, 0.0f), 26.0f, 0.0f), ahead);
}
} // namespace
} // namespace game
