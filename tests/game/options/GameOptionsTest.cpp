/*
 * Checks that game options survive being stored and that unusable stored values are replaced by
 * defaults. Each test works on an empty in-memory store, writes through the setters or directly
 * under the option's key, and reads back through the getters. The log is watched as well: good
 * values must read without an error, a bad one must give exactly one that names its key.
 */
#include "game/common/GameOptions.h"

#include "engine/core/Log.h"
#include "engine/core/SavedSettings.h"

#include <cmath>
#include <gtest/gtest.h>

namespace game
{
namespace
{
class GameOptionsTest : public ::testing::Test
{
protected:
    // A fresh store for each test, since the defaults can only be seen while nothing has been
    // chosen.
    void SetUp() override { bt::SavedSettings::open(":memory:"); }
    void TearDown() override { bt::SavedSettings::close(); }
};

TEST_F(GameOptionsTest, NeverChosenOptionsReadAsDefaultsAndChosenOnesComeBack)
{
    // An empty camera or resolution means that no choice was made, which is kept apart from any
    // real value.
    EXPECT_EQ(GameOptions::camera(), std::nullopt);
    EXPECT_TRUE(GameOptions::shadows());
    EXPECT_EQ(GameOptions::drawDistance(), 1.0f);
    EXPECT_EQ(GameOptions::populationDensity(), 1.0f);
    EXPECT_EQ(GameOptions::soundVolume(), 1.0f);
    EXPECT_EQ(GameOptions::musicVolume(), 0.8f);
    EXPECT_FALSE(GameOptions::resolution().has_value());
    EXPECT_FALSE(GameOptions::fullscreen());

    GameOptions::setCamera(OnFootCamera::Mobile);
    GameOptions::setShadows(false);
    GameOptions::setDrawDistance(0.5f);
    GameOptions::setPopulationDensity(1.5f);
    GameOptions::setSoundVolume(0.25f);
    // Zero is a real choice, silence, and must not be mistaken for a missing value that falls back
    // to 0.8.
    GameOptions::setMusicVolume(0.0f);
    GameOptions::setResolution({1920, 1080});
    GameOptions::setFullscreen(true);
    // Created after the setters, so it counts only what the getters report.
    bt::LogCapture log;
    EXPECT_EQ(GameOptions::camera(), OnFootCamera::Mobile);
    EXPECT_FALSE(GameOptions::shadows());
    EXPECT_EQ(GameOptions::drawDistance(), 0.5f);
    EXPECT_EQ(GameOptions::populationDensity(), 1.5f);
    EXPECT_EQ(GameOptions::soundVolume(), 0.25f);
    EXPECT_EQ(GameOptions::musicVolume(), 0.0f);
    ASSERT_TRUE(GameOptions::resolution().has_value());
    EXPECT_EQ(GameOptions::resolution()->width, 1920);
    EXPECT_EQ(GameOptions::resolution()->height, 1080);
    EXPECT_TRUE(GameOptions::fullscreen());
    EXPECT_EQ(log.errorCount(), 0) << log.text();
    for (const bt::SavedSettings::Entry& e : bt::SavedSettings::entries())
    {
        // rfind with position 0 can match only at the very start, so this is a prefix test.
        EXPECT_EQ(e.key.rfind("Options.", 0), 0u) << e.key << ": options keep to keys of their own";
    }
}

TEST_F(GameOptionsTest, AbsurdStoredValuesFallBackToTheDefaultsWithALogLineNamingTheKey)
{
    // One float column serves both kinds of entry; for the integer options the value is cast
    // before it is stored, so 9.0 becomes 9.
    struct Case
    {
        const char* key;
        bool isFloat;
        float value;
    };
    // The cases sit below, above and at the edge of what is allowed. NAN needs care of its own:
    // every ordered comparison with it is false, so a check written as "less than the minimum or
    // more than the maximum" would let it through.
    for (const Case& c : {Case{"Options.SoundVolume", true, -0.5f}, Case{"Options.MusicVolume", true, 7.0f},
                          Case{"Options.DrawDistance", true, 0.0f}, Case{"Options.PopulationDensity", true, NAN},
                          Case{"Options.Shadows", false, 3.0f}, Case{"Options.Fullscreen", false, -1.0f},
                          Case{"Options.Camera", false, 9.0f}, Case{"Options.ResolutionWidth", false, 0.0f}})
    {
        // Clears the previous case's entry, which would otherwise log a second error.
        bt::SavedSettings::deleteAll();
        if (c.isFloat)
        {
            bt::SavedSettings::setFloat(c.key, c.value);
        }
        else
        {
            bt::SavedSettings::setInt(c.key, static_cast<int>(c.value));
        }
        if (std::string(c.key) == "Options.ResolutionWidth")
        {
            // Width and height are read as a pair, and both being zero must still give one error
            // and not two.
            bt::SavedSettings::setInt("Options.ResolutionHeight", 0); // a 0x0 screen
        }
        bt::LogCapture log;
        // All getters are read in every case, each of them once. That shows that the bad entry
        // does not disturb its neighbours, and it makes the error count of 1 exact.
        EXPECT_EQ(GameOptions::soundVolume(), 1.0f) << c.key;
        EXPECT_EQ(GameOptions::musicVolume(), 0.8f) << c.key;
        EXPECT_EQ(GameOptions::drawDistance(), 1.0f) << c.key;
        EXPECT_EQ(GameOptions::populationDensity(), 1.0f) << c.key;
        EXPECT_TRUE(GameOptions::shadows()) << c.key;
        EXPECT_FALSE(GameOptions::fullscreen()) << c.key;
        EXPECT_EQ(GameOptions::camera(), std::nullopt) << c.key;
        EXPECT_FALSE(GameOptions::resolution().has_value()) << c.key;
        EXPECT_EQ(log.errorCount(), 1) << c.key << ": " << log.text();
        EXPECT_TRUE(log.contains(c.key)) << log.text();
    }
}
} // namespace
} // namespace game
