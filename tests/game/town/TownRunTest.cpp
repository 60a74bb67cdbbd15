// The test town played from outside, as a player would: a scripted walk to the parked car, a
// drive and a stop, checked by where things end up and which cameras and control panels are on.
#include "tests/support/AppRun.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <sstream>

namespace
{
struct Watched
{
    bool active = false;
    float x = 0, y = 0, z = 0;
};

struct RunResult
{
    int code = -1;
    std::map<std::string, Watched> watched;
    std::string hash;
    std::string out;
};

std::string scriptPath(const char* name)
{
    const char* content = std::getenv("BT_CONTENT_DIR");
    return std::string(content ? content : "content") + "/../tests/scripts/" + name;
}

RunResult play(std::vector<std::string> args)
{
    const bt::test::AppRun run = bt::test::runBlocktown(std::move(args));
    RunResult r;
    r.code = run.code;
    r.out = run.out;
    std::istringstream lines(r.out);
    for (std::string l; std::getline(lines, l);)
    {
        char path[128] = {};
        int active = 0;
        Watched w;
        if (std::sscanf(l.c_str(), "watch %127s active=%d pos=%f,%f,%f", path, &active, &w.x, &w.y, &w.z) == 5)
        {
            w.active = active != 0;
            r.watched[path] = w;
        }
        if (l.rfind("state-hash=", 0) == 0)
        {
            r.hash = l.substr(11);
        }
    }
    return r;
}

float flatDistance(const Watched& a, const Watched& b) { return std::hypot(a.x - b.x, a.z - b.z); }

const std::vector<std::string> WATCHES = {"--watch", "Hatch", "--watch", "Player", "--watch", "/SpawnPoint",
                                          "--watch", "/CarCamera", "--watch", "/TpsCamera", "--watch",
                                          "/UI/TpsControls", "--watch", "/UI/CarControls"};

RunResult playTown(int frames)
{
    std::vector<std::string> args = {"--headless", "--scene", "town", "--frames", std::to_string(frames), "--seed", "7",
                                     "--input-script", scriptPath("town-walk-drive-exit.txt"), "--state-hash"};
    args.insert(args.end(), WATCHES.begin(), WATCHES.end());
    return play(args);
}

TEST(TownRun, ThePlayerWalksToTheCarDrivesItAwayAndGetsOutBesideIt)
{
    // Mid-drive: the player is seated (a child of the car), the chase camera and the driving
    // panel are on, the on-foot ones off.
    const RunResult driving = playTown(200);
    ASSERT_EQ(driving.code, 0) << driving.out;
    const Watched& car = driving.watched.at("Hatch");
    EXPECT_GT(flatDistance(car, driving.watched.at("/SpawnPoint")), 10.0f);
    EXPECT_LT(flatDistance(car, driving.watched.at("Player")), 0.01f);
    EXPECT_TRUE(driving.watched.at("/CarCamera").active);
    EXPECT_FALSE(driving.watched.at("/TpsCamera").active);
    EXPECT_TRUE(driving.watched.at("/UI/CarControls").active);
    EXPECT_FALSE(driving.watched.at("/UI/TpsControls").active);

    // After the script: the car stands tens of metres up the lane, the player on foot next to
    // it, with the third-person camera and the on-foot panel back.
    const RunResult after = playTown(480);
    ASSERT_EQ(after.code, 0) << after.out;
    const Watched& parked = after.watched.at("Hatch");
    const Watched& player = after.watched.at("Player");
    EXPECT_GT(flatDistance(parked, after.watched.at("/SpawnPoint")), 30.0f);
    EXPECT_GT(flatDistance(parked, player), 1.0f);
    EXPECT_LT(flatDistance(parked, player), 3.0f);
    EXPECT_NEAR(player.y, 0.0f, 0.1f);
    EXPECT_FALSE(after.watched.at("/CarCamera").active);
    EXPECT_TRUE(after.watched.at("/TpsCamera").active);
    EXPECT_TRUE(after.watched.at("/UI/TpsControls").active);
    EXPECT_FALSE(after.watched.at("/UI/CarControls").active);

    // The same seed and script give the same game.
    EXPECT_FALSE(after.hash.empty());
    EXPECT_EQ(playTown(480).hash, after.hash);
}
TEST(TownRun, TheFirstFrameShowsTheCameraAndTheCarWhereTheyStay)
{
    // Standing still: where the camera and the car are on the first drawn frame is where they
    // still are two seconds later (no swoop up from the feet, no drop onto the wheels).
    const auto at = [](int frames) {
        return play({"--headless", "--scene", "town", "--frames", std::to_string(frames), "--seed", "7", "--watch",
                     "Hatch", "--watch", "/TpsCamera"});
    };
    const RunResult first = at(1);
    const RunResult later = at(120);
    ASSERT_EQ(first.code, 0) << first.out;
    ASSERT_EQ(later.code, 0) << later.out;
    const Watched& camera = first.watched.at("/TpsCamera");
    const Watched& settled = later.watched.at("/TpsCamera");
    EXPECT_NEAR(camera.y, settled.y, 0.05f);
    EXPECT_LT(std::hypot(camera.x - settled.x, camera.z - settled.z), 0.05f);
    // The springs take the weight of the car over the first moments: a few centimetres, no drop.
    EXPECT_NEAR(first.watched.at("Hatch").y, later.watched.at("Hatch").y, 0.1f);
}
} // namespace
