/*
 * Checks the camera's conversions between world, viewport and screen points, its rays, its GL
 * matrices and the choice of the main camera. Viewport points run from (0, 0) at the lower left to
 * (1, 1) at the upper right, screen points are the same in pixels, and z is the depth along the
 * camera's forward axis in both. The screen size is shared state that the projections depend on,
 * so the fixture sets it around each test.
 */
#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

#include <cmath>
#include <gtest/gtest.h>

namespace bt
{
namespace
{
void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class CameraTest : public ::testing::Test
{
protected:
    CameraTest() { Screen::setSize(1280, 720); }
    // Restores the size because a test may change it, and the setting outlives the fixture.
    ~CameraTest() override { Screen::setSize(1280, 720); }

    Camera& makeCamera(Vec3 position, Vec3 euler, const char* name = "Camera")
    {
        SceneObject& o = world.createObject(name);
        o.transform().setPosition(position);
        o.transform().setEulerAngles(euler);
        return o.addComponent<Camera>();
    }

    World world;
};

TEST_F(CameraTest, PointsAheadRightAndUpLandWhereALeftHandedViewPutsThem)
{
    Camera& cam = makeCamera({0, 0, 0}, {0, 0, 0});
    expectNear(cam.worldToViewportPoint({0, 0, 10}), {0.5f, 0.5f, 10});
    const Vec3 right = cam.worldToViewportPoint({1, 0, 10});
    EXPECT_GT(right.x, 0.5f);
    const Vec3 up = cam.worldToViewportPoint({0, 1, 10});
    EXPECT_GT(up.y, 0.5f);
    // The top edge of a 60 degree view is tan(30) * depth above the axis; the right edge is
    // that times the aspect ratio.
    const float halfHeight = std::tan(30.0f * math::DEG2RAD) * 10.0f;
    expectNear(cam.worldToViewportPoint({0, halfHeight, 10}), {0.5f, 1.0f, 10});
    // With tan(30) = 0.577 the view at depth 10 reaches 5.77 up and 10.26 sideways, so this point
    // is the lower left corner.
    expectNear(cam.worldToViewportPoint({-halfHeight * 1280.0f / 720.0f, -halfHeight, 10}), {0.0f, 0.0f, 10});
    expectNear(cam.worldToScreenPoint({halfHeight * 1280.0f / 720.0f, halfHeight, 10}), {1280, 720, 10}, 1e-2f);
}

TEST_F(CameraTest, ATurnedCameraSeesAlongItsOwnForward)
{
    Camera& cam = makeCamera({5, 2, 0}, {0, 90, 0}); // yaw 90: looks along +X
    expectNear(cam.forward(), {1, 0, 0});
    // The point is 10 m ahead in x and level with the camera, so it lands in the centre at depth
    // 10.
    expectNear(cam.worldToViewportPoint({15, 2, 0}), {0.5f, 0.5f, 10});
    // Facing +X, the world's -Z is on the camera's right.
    EXPECT_GT(cam.worldToViewportPoint({15, 2, -1}).x, 0.5f);
    Camera& down = makeCamera({0, 10, 0}, {90, 0, 0}, "Down"); // pitch 90: looks straight down
    expectNear(down.worldToViewportPoint({0, 0, 0}), {0.5f, 0.5f, 10});
    EXPECT_GT(down.worldToViewportPoint({0, 0, 1}).y, 0.5f); // +Z is up on the picture
}

TEST_F(CameraTest, PointsBehindTheCameraHaveNegativeDepthAndMirroredPosition)
{
    Camera& cam = makeCamera({0, 0, 0}, {0, 0, 0});
    const Vec3 front = cam.worldToViewportPoint({2, 1, 10});
    const Vec3 behind = cam.worldToViewportPoint({2, 1, -10});
    EXPECT_NEAR(behind.z, -10.0f, 1e-4f);
    // Dividing by a negative depth flips the sign of the offset from the centre: a point at 0.5 +
    // d in front appears at 0.5 - d behind. Callers have to check z before using x and y.
    EXPECT_NEAR(behind.x, 1.0f - front.x, 1e-4f);
    EXPECT_NEAR(behind.y, 1.0f - front.y, 1e-4f);
    // On the camera plane there is no projection; the answer stays finite.
    const Vec3 side = cam.worldToViewportPoint({1, 0, 0});
    EXPECT_TRUE(std::isfinite(side.x) && std::isfinite(side.y));
    EXPECT_EQ(side.z, 0.0f);
}

TEST_F(CameraTest, ProjectionsRoundTripForManyPosesAndViewports)
{
    struct Case
    {
        Vec3 position, euler;
        Rect viewport;
        float fov;
    };
    const Case cases[] = {{{0, 0, 0}, {0, 0, 0}, {0, 0, 1, 1}, 60},
                          {{3, 4, -5}, {20, 135, 10}, {0, 0, 1, 1}, 45},
                          {{-1, 8, 2}, {60, -30, 0}, {0.5f, 0, 0.5f, 1}, 90},
                          {{0, 1, 0}, {-10, 200, 0}, {0.1f, 0.2f, 0.3f, 0.4f}, 30}};
    // The last point is outside the viewport on both axes, which shows that the conversions extend
    // past the edges and do not clamp.
    const Vec3 points[] = {{0.5f, 0.5f, 1}, {0, 0, 5}, {1, 1, 20}, {0.25f, 0.9f, 100}, {1.3f, -0.2f, 3}};
    for (const Case& c : cases)
    {
        Camera& cam = makeCamera(c.position, c.euler);
        // The viewport changes the aspect ratio as well as the position: the right half of a 1280
        // x 720 screen is 640 x 720.
        cam.viewport = c.viewport;
        cam.fieldOfView = c.fov;
        for (const Vec3& v : points)
        {
            const Vec3 w = cam.viewportToWorldPoint(v);
            // Depth is measured along the forward axis, not as the straight distance, so an
            // off-centre point is farther from the camera than its z.
            EXPECT_NEAR(glm::dot(w - c.position, cam.forward()), v.z, 1e-3f); // z is depth
            expectNear(cam.worldToViewportPoint(w), v, 1e-3f);
            const Vec3 screen = cam.viewportToScreenPoint(v);
            // Pixel coordinates are hundreds of times larger than viewport ones, so rounding
            // errors are too, and the tolerance is wider.
            expectNear(cam.screenToWorldPoint(screen), w, 1e-2f);
            expectNear(cam.worldToScreenPoint(w), screen, 1e-2f);
        }
        world.destroyNow(cam.object());
    }
}

TEST_F(CameraTest, ScreenPointsAreInPixelsOfTheCamerasViewport)
{
    Camera& cam = makeCamera({0, 0, 0}, {0, 0, 0});
    cam.viewport = {0.5f, 0.0f, 0.5f, 1.0f}; // right half of the screen
    EXPECT_EQ(cam.pixelRect(), (Rect{640, 0, 640, 720}));
    // The viewport starts at pixel 640 and is 640 wide, so its centre is at 640 + 320 = 960.
    expectNear(cam.worldToScreenPoint({0, 0, 10}), {960, 360, 10}, 1e-2f);
    EXPECT_NEAR(cam.aspect(), 640.0f / 720.0f, 1e-5f);
    Screen::setSize(800, 600);
    // The new size takes effect without touching the camera: the half now starts at 400 and its
    // centre is at 400 + 200 = 600.
    expectNear(cam.worldToScreenPoint({0, 0, 10}), {600, 300, 10}, 1e-2f);
}

TEST_F(CameraTest, RaysStartOnTheNearPlaneAndPassThroughThePoint)
{
    Camera& cam = makeCamera({1, 2, 3}, {10, 30, 0});
    const Ray centre = cam.viewportPointToRay({0.5f, 0.5f});
    expectNear(centre.direction, cam.forward());
    expectNear(centre.origin, Vec3(1, 2, 3) + cam.forward() * cam.nearClipPlane);
    // Screen y grows upwards, so (0, 720) is the upper left corner.
    const Ray corner = cam.screenPointToRay({0, 720});
    EXPECT_NEAR(glm::length(corner.direction), 1.0f, 1e-5f);
    // A point far along the ray must project back to the pixel the ray was made from; the distance
    // of 50 is arbitrary.
    const Vec3 far = corner.getPoint(50.0f);
    const Vec3 back = cam.worldToScreenPoint(far);
    EXPECT_NEAR(back.x, 0.0f, 1e-2f);
    EXPECT_NEAR(back.y, 720.0f, 1e-2f);
}

TEST_F(CameraTest, TheMainCameraIsTheLastEnabledMainCameraOnAnActiveObject)
{
    EXPECT_FALSE(Camera::main());
    EXPECT_FALSE(MainCamera::exists());
    // With no main camera the static helpers answer with zero, so callers need not test for one
    // first.
    expectNear(MainCamera::worldToViewportPoint({1, 2, 3}), {0, 0, 0});
    expectNear(MainCamera::worldToScreenPoint({1, 2, 3}), {0, 0, 0});

    Camera& onFoot = makeCamera({0, 0, 0}, {0, 0, 0}, "OnFoot");
    Camera& vehicle = makeCamera({0, 10, 0}, {0, 0, 0}, "Vehicle");
    EXPECT_EQ(Camera::main().get(), &vehicle);
    // An inactive object takes its camera out of the choice, and the earlier camera steps in until
    // it returns.
    vehicle.object().setActive(false);
    EXPECT_EQ(Camera::main().get(), &onFoot);
    vehicle.object().setActive(true);
    EXPECT_EQ(Camera::main().get(), &vehicle);
    onFoot.setEnabled(false);
    onFoot.setEnabled(true); // enabled again: now the most recent
    EXPECT_EQ(Camera::main().get(), &onFoot);
    // Clearing the flag takes effect on the next lookup, with no need to disable the camera.
    onFoot.isMain = false;
    EXPECT_EQ(Camera::main().get(), &vehicle);
    expectNear(MainCamera::worldToViewportPoint({0, 10, 10}), {0.5f, 0.5f, 10});

    // Only OnFoot is left, and it is no longer flagged as main, so there is no main camera
    // although one still exists.
    world.destroyNow(vehicle.object());
    EXPECT_FALSE(Camera::main());
    const std::vector<Camera*> drawing = Camera::drawingCameras();
    ASSERT_EQ(drawing.size(), 1u); // a camera that is not main still draws
    EXPECT_EQ(drawing[0], &onFoot);
}

TEST_F(CameraTest, GlMatricesAgreeWithTheProjection)
{
    Camera& cam = makeCamera({2, 3, -4}, {15, -40, 0});
    const Mat4 viewProj = cam.glProjectionMatrix() * cam.glViewMatrix();
    const Vec3 points[] = {{0, 0, 0}, {5, 1, 3}, {-3, 2, 1}};
    for (const Vec3& p : points)
    {
        const Vec4 clip = viewProj * Vec4(p, 1.0f);
        const Vec3 v = cam.worldToViewportPoint(p);
        // The clip w of a perspective matrix is the view depth, so it must match the viewport
        // point's z.
        EXPECT_NEAR(clip.w, v.z, 1e-3f);
        // Dividing by w gives -1 to 1 across the picture; halving and adding 0.5 maps that to the
        // viewport's 0 to 1.
        EXPECT_NEAR(clip.x / clip.w * 0.5f + 0.5f, v.x, 1e-4f);
        EXPECT_NEAR(clip.y / clip.w * 0.5f + 0.5f, v.y, 1e-4f);
    }
}
} // namespace
} // namespace bt
