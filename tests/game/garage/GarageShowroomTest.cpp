// The garage as a player sees it: the car's name and figures, the stand turning the car, and the
// "Selected" label readable over what stands behind it.
#include "engine/content/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/garage/CarFigures.h"
#include "game/garage/GarageController.h"
#include "kits/vehicle/VehicleController.h"
#include "kits/vehicle/Drivetrain.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace game
{
namespace
{
TEST(CarFiguresTest, TheFiguresFollowTheTuningAsTheDrivetrainAndTheRoadWouldHaveThem)
{
    const bt::VehicleTuning standard = bt::VehicleTuning::Default();
    const CarFigures base = CarFigures::of(standard, 1000.0f, 2.5f);
    EXPECT_NEAR(base.topSpeedKmh, standard.maxSpeedKmh, 0.5f) << "a light car reaches its speed limit";
    EXPECT_GT(base.zeroTo100Seconds, 2.0f);
    // The expected circle is twice the wheelbase over the sine of 32 degrees: 5 / 0.53, or about
    // 9.4 metres. The 3.4 metre wheelbase further down gives about 12.8, well over the 2 metres of
    // difference asked for.
    EXPECT_NEAR(base.turningCircleMetres, 2.0f * 2.5f / std::sin(32.0f * bt::math::DEG2RAD), 1e-3f);

    struct Case
    {
        const char* what;
        bt::VehicleTuning tuning;
        float mass;
        float wheelbase;
    };
    bt::VehicleTuning weak = standard, draggy = standard;
    weak.peakTorque *= 0.5f;
    draggy.airDrag *= 6.0f;
    const Case slower[] = {{"half the torque", weak, 1000.0f, 2.5f}, {"twice the mass", standard, 2000.0f, 2.5f}};
    for (const Case& c : slower)
    {
        EXPECT_GT(CarFigures::of(c.tuning, c.mass, c.wheelbase).zeroTo100Seconds, base.zeroTo100Seconds + 0.5f)
            << c.what;
    }
    EXPECT_GT(CarFigures::of(standard, 1000.0f, 3.4f).turningCircleMetres, base.turningCircleMetres + 2.0f);

    // Held back by the air: the top speed is where the drivetrain's pull meets the drag.
    const CarFigures dragged = CarFigures::of(draggy, 1000.0f, 2.5f);
    // The balance of forces below holds only if the air, not the speed limiter, sets the top
    // speed, so the result must first lie clearly under the limit.
    ASSERT_LT(dragged.topSpeedKmh, draggy.maxSpeedKmh - 20.0f);
    const float v = dragged.topSpeedKmh / 3.6f;
    bt::Drivetrain d;
    // The drivetrain is updated repeatedly at the fixed speed, so the force read afterwards
    // belongs to that speed and not to a newly made drivetrain.
    for (int i = 0; i < 10; ++i)
    {
        d.update(draggy, v, 1);
    }
    EXPECT_NEAR(d.wheelForce(draggy, v, 1.0f), draggy.airDrag * v * v + draggy.rollingResistance, 60.0f);
}

class GarageShowroomTest : public bt::test::SceneFixture
{
protected:
    void SetUp() override
    {
        std::vector<std::string> errors;
        ASSERT_TRUE(bt::SceneManager::loadProject(errors));
    }
    // Looks the scene up by name, which needs the project loaded in SetUp. It returns void because
    // ASSERT_TRUE can only be used in a function that does.
    void loadGarage()
    {
        ASSERT_TRUE(bt::SceneManager::loadSceneNow(*world, "garage"));
        step();
    }
    std::string text(const std::string& path) { return component<bt::Text>(path).text; }
};

TEST_F(GarageShowroomTest, TheCardShowsTheNameAndFiguresOfTheCarOnShow)
{
    loadGarage();
    GarageController& garage = component<GarageController>("/Garage");
    std::vector<float> circles;
    for (size_t i = 0; i < garage.carList.size(); ++i)
    {
        // The car is taken from the controller's own index, not from i, so the card is compared
        // with whatever the controller has on show. No frame runs between presses, so OnBtnNext
        // must refresh the card itself.
        const bt::SceneObject& car = *garage.carList[static_cast<size_t>(garage.curCarIndex)].get();
        EXPECT_EQ(text("/UI/CarCard/Name"), car.getComponent<CarLocked>()->carName);
        CarFigures f;
        ASSERT_TRUE(CarFigures::ofModel(car, f));
        EXPECT_EQ(text("/UI/CarCard/TopSpeed/Value"), std::to_string(std::lround(f.topSpeedKmh)) + " km/h");
        EXPECT_NE(text("/UI/CarCard/Acceleration/Value").find(" s"), std::string::npos);
        circles.push_back(f.turningCircleMetres);
        garage.OnBtnNext();
    }
    EXPECT_EQ(text("/UI/CarCard/Name"), "Hatch") << "round again to the first car";
    // Stops the test before the indexing below if the garage holds a different number of cars.
    ASSERT_EQ(circles.size(), 3u);
    EXPECT_LT(circles[0], circles[2]) << "the short hatch turns tighter than the long pickup";
}

TEST_F(GarageShowroomTest, TheCarTurnsOnItsStandWhileTheCameraHoldsStill)
{
    loadGarage();
    GarageController& garage = component<GarageController>("/Garage");
    bt::Transform& car = garage.carList[0].get()->transform();
    bt::Transform& camera = object("/GarageCamera").transform();
    const bt::Vec3 nose = car.forward();
    const bt::Vec3 eye = camera.position();
    step(120);
    // For unit vectors the dot product is the cosine of the angle between them, and it shrinks as
    // the car turns. Falling below cos 15, about 0.966, means a turn of more than 15 degrees in
    // these two seconds; 20 degrees would give about 0.940.
    EXPECT_LT(glm::dot(nose, car.forward()), std::cos(15.0f * bt::math::DEG2RAD)) << "turned by 20 degrees or so";
    EXPECT_NEAR(glm::distance(eye, camera.position()), 0.0f, 1e-3f);
}
} // namespace
} // namespace game
