#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/detail/OcclusionBuffer.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace bt
{
namespace
{
Mat4 box(Vec3 centre, Vec3 size) { return glm::translate(Mat4(1.0f), centre) * glm::scale(Mat4(1.0f), size); }

// A player's eye on the street looking down +z.
class OcclusionTest : public ::testing::Test
{
protected:
    OcclusionTest()
    {
        Screen::setSize(1280, 720);
        SceneObject& o = world.createObject("Eye");
        o.transform().setPosition({0, 1.7f, 0});
        Camera& camera = o.addComponent<Camera>();
        buffer.begin(camera.glViewMatrix(), camera.glProjectionMatrix(), camera.nearClipPlane);
    }

    World world;
    detail::OcclusionBuffer buffer;
};

TEST_F(OcclusionTest, OnlyWhatIsWhollyBehindAWallOnScreenIsHidden)
{
    buffer.addBox(box({0, 2, 10}, {6, 4, 1})); // 6 m wide, 4 m high, 10 m ahead
    struct Case
    {
        const char* what;
        Vec3 mn, mx;
        bool hidden;
    };
    const Case cases[] = {
        {"a car behind the wall", {-1, 0, 29}, {1, 1.5f, 31}, true},
        {"a car beside it", {14, 0, 29}, {16, 1.5f, 31}, false},
        {"a car half behind it", {5, 0, 29}, {12, 1.5f, 31}, false},
        {"a tower behind it showing over the top", {-1, 0, 29}, {1, 20, 31}, false},
        {"a car in front of it", {-1, 0, 4}, {1, 1.5f, 6}, false},
        {"something as near as the wall itself", {-1, 0, 9.6f}, {1, 1.5f, 12}, false},
        {"something around the camera", {-1, 0, -1}, {1, 3, 1}, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(buffer.hidden(c.mn, c.mx), c.hidden) << c.what;
    }
}

TEST_F(OcclusionTest, AWallReachingPastTheCameraStillHidesWhatIsBehindIt)
{
    // The wall of the building the player walks along, from 10 m behind the camera to 10 m ahead.
    buffer.addBox(box({-2, 5, 0}, {1, 10, 20}));
    EXPECT_TRUE(buffer.hidden({-12, 0, 14}, {-10, 3, 16}));
    EXPECT_FALSE(buffer.hidden({-1, 0, 14}, {1, 3, 16})) << "the street ahead";
}

TEST_F(OcclusionTest, ABoxAroundTheCameraHidesNothing)
{
    // Seen from inside, its walls face away and are not drawn.
    buffer.addBox(box({0, 1.7f, 0}, {4, 4, 4}));
    EXPECT_TRUE(buffer.empty());
    EXPECT_FALSE(buffer.hidden({-1, 0, 29}, {1, 1.5f, 31}));
}
} // namespace
} // namespace bt
