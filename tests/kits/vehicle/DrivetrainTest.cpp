/*
 * Checks engine torque, automatic shifting and wheel force on plain numbers, with default tuning
 * and no physics scene. Each update call sets gear and rpm from speed and direction, and
 * wheelForce then works from them, so update comes first.
 */
#include "kits/vehicle/Drivetrain.h"

#include <gtest/gtest.h>

namespace bt
{
namespace
{
TEST(Drivetrain, TheTorqueCurvePeaksBetweenIdleAndTheLimiter)
{
    const VehicleTuning t;
    EXPECT_NEAR(Drivetrain::torqueAt(t, t.idleRpm), 0.6f * t.peakTorque, 1e-3f);
    EXPECT_NEAR(Drivetrain::torqueAt(t, t.peakTorqueRpm), t.peakTorque, 1e-3f);
    EXPECT_NEAR(Drivetrain::torqueAt(t, t.maxRpm), 0.7f * t.peakTorque, 1e-3f);
    EXPECT_LT(Drivetrain::torqueAt(t, 2000.0f), Drivetrain::torqueAt(t, 3500.0f));
    EXPECT_GT(Drivetrain::torqueAt(t, 5000.0f), Drivetrain::torqueAt(t, 6500.0f));
}

TEST(Drivetrain, ShiftsUpOneGearAtATimeAsTheCarGainsSpeedAndDownAsItSlows)
{
    const VehicleTuning t;
    Drivetrain d;
    int previous = 1;
    // Steps of 0.25 m/s are fine enough that no single update should need to skip a gear.
    for (float v = 0.0f; v <= 60.0f; v += 0.25f)
    {
        d.update(t, v, 1);
        EXPECT_LE(d.gear - previous, 1) << "at " << v << " m/s";
        EXPECT_GE(d.gear, previous) << "no shift down while speeding up";
        EXPECT_LE(d.rpm, t.upshiftRpm * 1.3f) << "at " << v << " m/s";
        previous = d.gear;
    }
    EXPECT_EQ(d.gear, static_cast<int>(t.gearRatios.size()));
    for (float v = 60.0f; v >= 0.0f; v -= 0.25f)
    {
        d.update(t, v, 1);
        EXPECT_LE(d.gear, previous) << "no shift up while slowing";
        previous = d.gear;
    }
    EXPECT_EQ(d.gear, 1);
    EXPECT_EQ(d.rpm, t.idleRpm);
    // Direction -1 at standstill selects reverse, which is stored as gear -1.
    d.update(t, 0.0f, -1);
    EXPECT_EQ(d.gear, -1);
}

TEST(Drivetrain, ThePullFallsWithTheGearAndStopsAtTheLimits)
{
    const VehicleTuning t;
    Drivetrain d;
    d.update(t, 5.0f, 1);
    const float first = d.wheelForce(t, 5.0f, 1.0f);
    EXPECT_GT(first, 5000.0f);
    EXPECT_NEAR(d.wheelForce(t, 5.0f, 0.5f), first * 0.5f, 1e-2f);
    EXPECT_EQ(d.wheelForce(t, 5.0f, 0.0f), 0.0f);
    d.gear = 4;
    d.update(t, 25.0f, 1);
    EXPECT_LT(d.wheelForce(t, 25.0f, 1.0f), first);
    // Dividing by 3.6 turns km/h into m/s; the extra 0.1 lands just past the limit.
    EXPECT_EQ(d.wheelForce(t, t.maxSpeedKmh / 3.6f + 0.1f, 1.0f), 0.0f) << "top speed";
    d.update(t, 0.0f, -1);
    EXPECT_EQ(d.wheelForce(t, -(t.maxReverseKmh / 3.6f + 0.1f), 1.0f), 0.0f) << "top reverse speed";
    d.gear = 1;
    // Set by hand with no update afterwards, which would recompute the rpm from the speed.
    d.rpm = t.maxRpm;
    EXPECT_EQ(d.wheelForce(t, 1.0f, 1.0f), 0.0f) << "the limiter";
}
} // namespace
} // namespace bt
