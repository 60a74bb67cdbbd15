// The driving bot at the wheel of the vehicle kit's test car, on a lane loop round a block like the
// city's: it laps at town speed and slows for the corners, stops short of what blocks its lane,
// and goes round it in the other lane when it stays there.
#include "game/bot/DrivingBot.h"
#include "kits/spline/SplinePath.h"
#include "tests/kits/vehicle/CarFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <sstream>

namespace game
{
namespace
{
constexpr float CORNER = 6.0f;
constexpr float WEST = 0.0f, EAST = 40.0f, SOUTH = -20.0f, NORTH = 80.0f;
constexpr float NODE_STEP = 16.0f;

// The lane round the block, clockwise seen from above (right turns only), as the city's generator
// lays it: nodes along each edge and two on each rounded corner. The car starts on its west edge.
std::string laneJson()
{
    std::vector<bt::Vec3> nodes;
    const auto straight = [&](bt::Vec3 a, bt::Vec3 b)
    {
        const int n = std::max(1, static_cast<int>(std::ceil(bt::math::length(b - a) / NODE_STEP)));
        for (int s = 0; s < n; ++s)
        {
            nodes.push_back(a + (b - a) * (static_cast<float>(s) / n));
        }
    };
    const auto corner = [&](float cx, float cz, float startDegrees)
    {
        for (int s = 0; s < 2; ++s)
        {
            const float a = (startDegrees - 45.0f * s) * bt::math::DEG2RAD;
            nodes.push_back({cx + CORNER * std::cos(a), 0.0f, cz + CORNER * std::sin(a)});
        }
    };
    straight({WEST, 0, SOUTH + CORNER}, {WEST, 0, NORTH - CORNER});
    corner(WEST + CORNER, NORTH - CORNER, 180.0f);
    straight({WEST + CORNER, 0, NORTH}, {EAST - CORNER, 0, NORTH});
    corner(EAST - CORNER, NORTH - CORNER, 90.0f);
    straight({EAST, 0, NORTH - CORNER}, {EAST, 0, SOUTH + CORNER});
    corner(EAST - CORNER, SOUTH + CORNER, 0.0f);
    straight({EAST - CORNER, 0, SOUTH}, {WEST + CORNER, 0, SOUTH});
    corner(WEST + CORNER, SOUTH + CORNER, -90.0f);
    std::ostringstream out;
    out << R"(, {"name": "Lane", "components": [{"type": "SplinePath", "closed": true}], "children": [)";
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        out << (i ? "," : "") << R"({"name": "Waypoint )" << i << R"(", "position": [)" << nodes[i].x << ", 0, "
            << nodes[i].z << "]}";
    }
    out << "]}";
    return out.str();
}

// A crate standing in the west edge's lane, heavy enough to stay put unless driven into.
const std::string CRATE = R"(, {"name": "Crate", "position": [0, 0.7, 50],
    "components": [{"type": "RigidBody", "mass": 300}, {"type": "BoxCollider", "size": [1.6, 1.4, 1.6]}]})";

class DrivingBotTest : public bt::test::CarFixture
{
protected:
    void start(const std::string& extra = "", DrivingBotSettings settings = DrivingBotSettings::Default())
    {
        loadCar(laneJson() + extra, R"(, "canControl": true)");
        lane = &component<bt::SplinePath>("/Lane");
        bot = std::make_unique<DrivingBot>(RoadMap::fromScene(*world), settings);
        bot->drive(*car);
    }
    // Drives for the time given, calling `watch` after every step.
    void drive(
        float seconds, const std::function<void()>& watch = [] {})
    {
        for (int f = 0; f * DT < seconds; ++f)
        {
            bot->update(DT);
            step(1, DT);
            watch();
        }
    }
    // How far the car is from the lane's line.
    float offLane() const
    {
        const std::vector<bt::Vec3>& p = lane->points();
        const bt::Vec3 at = onGround(car->transform().position());
        float best = std::numeric_limits<float>::infinity();
        for (size_t i = 0; i < p.size(); ++i)
        {
            const bt::Vec3 a = onGround(p[i]);
            const bt::Vec3 ab = onGround(p[(i + 1) % p.size()]) - a;
            const float t = std::clamp(glm::dot(at - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
            best = std::min(best, bt::math::length(at - (a + ab * t)));
        }
        return best;
    }
    // Halfway round a corner: heading across the block's edges.
    bool midCorner() const
    {
        const bt::Vec3 f = car->transform().forward();
        return std::abs(f.x) > 0.6f && std::abs(f.z) > 0.6f;
    }

    bt::SplinePath* lane = nullptr;
    std::unique_ptr<DrivingBot> bot;
};

TEST_F(DrivingBotTest, LapsItsLaneAtTownSpeedAndSlowsForTheCorners)
{
    start();
    const float town = DrivingBotSettings::Default().townSpeedKmh;
    float fastest = 0.0f, fastestInCorner = 0.0f, furthestOff = 0.0f, travelled = 0.0f;
    bt::Vec3 last = position();
    drive(60.0f,
          [&]
          {
              fastest = std::max(fastest, car->speedKmh());
              fastestInCorner = midCorner() ? std::max(fastestInCorner, car->speedKmh()) : fastestInCorner;
              furthestOff = std::max(furthestOff, offLane());
              travelled += groundDistance(last, position());
              last = position();
          });
    EXPECT_GT(fastest, town - 3.0f) << "it gets up to town speed";
    EXPECT_LT(fastest, town + 3.0f) << "and holds it";
    EXPECT_LT(fastestInCorner, 22.0f) << "slower round the corners";
    EXPECT_LT(furthestOff, 1.0f) << "in its lane all along";
    EXPECT_GT(travelled, 400.0f) << "one and a half laps or more in a minute";
    EXPECT_GT(uprightness(), 0.95f);
}

TEST_F(DrivingBotTest, StopsShortOfWhatBlocksItsLaneAndLeavesItUntouched)
{
    DrivingBotSettings patient = DrivingBotSettings::Default();
    patient.passAfter = 1000.0f;
    start(CRATE, patient);
    const bt::Transform& crate = object("/Crate").transform();
    const bt::Vec3 crateAt = crate.position();
    float fastest = 0.0f;
    drive(20.0f, [&] { fastest = std::max(fastest, car->speedKmh()); });
    EXPECT_GT(fastest, 25.0f) << "it came at speed";
    EXPECT_LT(car->speedKmh(), 1.0f) << "and stands";
    EXPECT_EQ(bot->mode(), DrivingBot::Mode::Waiting);
    const float gap = (crateAt.z - 0.8f) - (position().z + 2.0f);
    EXPECT_GT(gap, 1.0f) << "short of the crate";
    EXPECT_LT(gap, patient.stopGap + 1.5f);
    EXPECT_LT(bt::math::length(crate.position() - crateAt), 0.02f) << "the crate was never touched";
}

TEST_F(DrivingBotTest, GoesRoundWhatStaysInItsWayAndBackIntoItsLane)
{
    start(CRATE);
    const bt::Transform& crate = object("/Crate").transform();
    const bt::Vec3 crateAt = crate.position();
    bool wentRound = false;
    drive(30.0f, [&] { wentRound = wentRound || (bot->passing() && position().z > crateAt.z + 5.0f); });
    EXPECT_TRUE(wentRound) << "it passed the crate in the other lane";
    EXPECT_LT(bt::math::length(crate.position() - crateAt), 0.02f) << "without touching it";
    EXPECT_FALSE(bot->passing());
    EXPECT_LT(offLane(), 1.0f) << "and is back in its lane";
    EXPECT_GT(car->speedKmh(), 10.0f) << "driving on";
}
} // namespace
} // namespace game
