/*
 * Runs the settings command inside the test process and checks its exit code, its two text streams
 * and what the store holds afterwards. The calls go through one helper that closes the store as
 * soon as the command returns, so a later command or direct read must find the value again by
 * itself. Exit code 0 means done, 1 means a missing key or a store that cannot be kept, and 2
 * means bad usage or a bad value.
 */
#include "engine/app/SettingsCommand.h"
#include "engine/core/Log.h"
#include "tests/engine/core/SavedSettingsFixture.h"

#include <sstream>

namespace bt::test
{
namespace
{
struct CommandResult
{
    int code;
    std::string out;
    std::string err;
};

CommandResult settings(const std::vector<std::string>& args)
{
    std::ostringstream out;
    std::ostringstream err;
    const int code = runSettingsCommand(args, out, err);
    // Each command is its own process in real use: the next one opens the file afresh.
    SavedSettings::close();
    return {code, out.str(), err.str()};
}
} // namespace

using SettingsCommandTest = SavedSettingsFixture;

TEST_F(SettingsCommandTest, SetGetListAndDeleteRoundTripThroughTheStore)
{
    EXPECT_EQ(settings({"set", "money", "int", "-1500"}).code, 0);
    EXPECT_EQ(settings({"set", "volume", "float", "0.1"}).code, 0);
    EXPECT_EQ(settings({"set", "2sQtVhi5L4", "text", "hash with spaces"}).code, 0);

    EXPECT_EQ(settings({"get", "money"}).out, "-1500\n");
    EXPECT_EQ(settings({"get", "volume"}).out, "0.1\n");
    EXPECT_EQ(settings({"get", "2sQtVhi5L4"}).out, "hash with spaces\n");
    // The typed text 0.1 must become exactly the nearest float, and this direct read has to reopen
    // the store that the helper closed.
    EXPECT_EQ(SavedSettings::getFloat("volume", 0), 0.1f);
    // The order is by key, not by time of writing: money was set first, but a digit sorts before a
    // letter.
    EXPECT_EQ(settings({"list"}).out, "2sQtVhi5L4 text hash with spaces\nmoney int -1500\nvolume float 0.1\n");

    EXPECT_EQ(settings({"delete", "money"}).code, 0);
    const CommandResult gone = settings({"get", "money"});
    EXPECT_EQ(gone.code, 1);
    EXPECT_EQ(gone.out, "");
    EXPECT_NE(gone.err.find("money"), std::string::npos);
    // Deleting a key that is already gone succeeds, unlike getting it.
    EXPECT_EQ(settings({"delete", "money"}).code, 0);
}

TEST_F(SettingsCommandTest, BadUsageAndBadValuesAreRefusedWithoutChangingTheStore)
{
    SavedSettings::setInt("money", 7);
    SavedSettings::close();
    // 2147483648 is one more than a 32-bit int holds, and 1e39 is beyond the largest float, about
    // 3.4e38, though a double could hold it.
    const std::vector<std::vector<std::string>> refused = {
        {},
        {"frobnicate"},
        {"list", "extra"},
        {"get"},
        {"set", "money", "int"},
        {"set", "money", "bool", "1"},
        {"set", "money", "int", "12abc"},
        {"set", "money", "int", "2147483648"},
        {"set", "money", "int", ""},
        {"set", "money", "float", "fast"},
        {"set", "money", "float", "-nan"},
        {"set", "money", "float", "nan"},
        {"set", "money", "float", "inf"},
        {"set", "money", "float", "-inf"},
        {"set", "money", "float", "1e39"},
    };
    for (const auto& args : refused)
    {
        const CommandResult r = settings(args);
        EXPECT_EQ(r.code, 2) << testing::PrintToString(args);
        EXPECT_FALSE(r.err.empty()) << testing::PrintToString(args);
    }
    EXPECT_EQ(SavedSettings::getInt("money", 0), 7);
}

TEST_F(SettingsCommandTest, AStoreThatCannotBeKeptIsReportedAsAFailure)
{
    // A folder cannot be made or opened where a plain file has the name, so this fails whatever
    // rights the user has.
    writeFile(dir / "blocker", "a file where the folder should be");
    SavedSettings::setDataDir((dir / "blocker").string());
    LogCapture log;
    const CommandResult r = settings({"set", "money", "int", "5"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("blocker"), std::string::npos) << r.err;
}
} // namespace bt::test
