/*
 * Pins the names and keys the game uses for scenes and saved values, and what an empty store
 * yields for them. Literal strings are compared with the constants, and the tests that need a
 * store open one in memory and close it again, so they leave nothing behind for each other.
 */
#include "game/common/Constants.h"

#include "engine/core/SavedSettings.h"

#include <gtest/gtest.h>

#include <bit>

namespace game
{
namespace
{
// The saved data and the scene files spell these names; changing one loses a player's progress.
TEST(ConstantsTest, NamesAreTheOnesTheSavedDataAndScenesUse)
{
    const std::pair<const std::string&, const char*> names[] = {
        {Constants::INIT_SCENE, "init"},
        {Constants::MENU_SCENE, "MainMenu"},
        {Constants::GAME_SCENE, "freeRide2"},
        {Constants::GARAGE_SCENE, "garage"},
        {Constants::LOAD_SCENE, "loading"},
        {Constants::SELECTED_CAR_PREF, "SelectedCarIndex"},
        {Constants::MONEY_PREF, "money"},
        {Constants::OPEN_CAR_PREF, "CarOpen"},
        {Constants::CAR_COLOR_PREF, "CarColor"},
        {Constants::CAR_RIMS_PREF, "CarRims"},
    };
    for (const auto& [actual, expected] : names)
    {
        EXPECT_EQ(actual, expected);
    }
    // Compares the bits, so even a neighbouring float value fails.
    EXPECT_EQ(std::bit_cast<uint32_t>(Constants::FREEZE_TIME), std::bit_cast<uint32_t>(1e-9f));
}

TEST(ConstantsTest, EachCarHasItsOwnOpenKeyWithThePlainDecimalIndex)
{
    EXPECT_EQ(Constants::openCarKey(0), "CarOpen0");
    EXPECT_EQ(Constants::openCarKey(1), "CarOpen1");
    EXPECT_EQ(Constants::openCarKey(10), "CarOpen10");
    EXPECT_EQ(Constants::openCarKey(12), "CarOpen12");

    // "CarOpen1" is the beginning of "CarOpen10", so opening car 1 must not open car 10 as well.
    ASSERT_TRUE(bt::SavedSettings::open(":memory:"));
    bt::SavedSettings::setInt(Constants::openCarKey(1), 1);
    EXPECT_EQ(bt::SavedSettings::getInt(Constants::openCarKey(10), 0), 0);
    EXPECT_EQ(bt::SavedSettings::getInt(Constants::openCarKey(1), 0), 1);
    bt::SavedSettings::close();
}

TEST(ConstantsTest, AFirstStartReadsCarZeroAndNoPaintOrRims)
{
    ASSERT_TRUE(bt::SavedSettings::open(":memory:"));
    // Nothing has been stored, so the second argument, 0, comes back.
    EXPECT_EQ(bt::SavedSettings::getInt(Constants::SELECTED_CAR_PREF, 0), 0);
    EXPECT_EQ(bt::SavedSettings::getInt(Constants::CAR_COLOR_PREF, 0), 0);
    EXPECT_EQ(bt::SavedSettings::getInt(Constants::CAR_RIMS_PREF, 0), 0);
    // A read with a default could not tell a missing amount from a stored one of the same value,
    // so the key itself is asked for.
    EXPECT_FALSE(bt::SavedSettings::hasKey(Constants::MONEY_PREF));
    bt::SavedSettings::close();
}
} // namespace
} // namespace game
