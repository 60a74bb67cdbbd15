/*
 * Plays the whole program inside the test process: each test hands it a command line and then
 * checks the exit code, the printed lines and the error text. Everything goes through one helper
 * that returns those three as a result, and single lines are looked up by their prefix. The screen
 * size, the safe insets, the content folder and the settings folder belong to the process and
 * outlast a run. A test that changes one of them therefore puts it back before it ends. The last
 * test also adds a start hook to the program's setup and needs a display for its second half.
 */
#include "engine/app/App.h"
#include "tests/support/AppRun.h"
#include "engine/content/Assets.h"
#include "engine/core/SavedSettings.h"
#include "engine/render/Display.h"
#include "engine/render/Screen.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <sstream>

namespace bt
{
namespace
{
using RunResult = test::AppRun;

RunResult run(std::vector<std::string> args) { return test::runBlocktown(std::move(args)); }

// Borrows the run result's own prefix lookup for any text by placing the text in an otherwise
// empty result. A prefix that is not found gives an empty string.
std::string line(const std::string& text, const std::string& prefix)
{
    test::AppRun r;
    r.out = text;
    return r.line(prefix);
}

TEST(HeadlessRun, SameSeedAndSceneGiveTheSameStateHashAndReportWatchedObjects)
{
    const RunResult a = run({"--headless", "--scene", "demo", "--frames", "30", "--seed", "7", "--state-hash",
                             "--watch", "RedBox", "--watch", "/Nope"});
    // This run watches nothing, so equal hashes also show that watching objects leaves the hashed
    // state alone.
    const RunResult b = run({"--headless", "--scene", "demo", "--frames", "30", "--seed", "7", "--state-hash"});
    ASSERT_EQ(a.code, 0) << a.err;
    // The prefix stops before the object count, so adding objects to the demo does not break the
    // test.
    EXPECT_FALSE(line(a.out, "frames=30 objects=").empty()) << a.out;
    EXPECT_EQ(line(a.out, "watch RedBox"), "watch RedBox active=1 pos=-2.500,0.500,5.000");
    EXPECT_EQ(line(a.out, "watch /Nope"), "watch /Nope missing");
    // Without this check two runs that print no hash at all would compare as equal below.
    EXPECT_FALSE(line(a.out, "state-hash=").empty());
    EXPECT_EQ(line(a.out, "state-hash="), line(b.out, "state-hash="));
}

TEST(HeadlessRun, BadOptionsAndUnknownScenesFailWithAMessage)
{
    struct Case
    {
        std::vector<std::string> args;
        // 2 is expected where the command line itself is refused, 1 where a valid command line
        // names a scene that does not exist.
        int code;
        const char* message;
    };
    // The three safe-area rows try too few numbers, a negative one and too many; all must give the
    // same message.
    const Case cases[] = {
        {{"--headless"}, 2, "needs --frames"},
        {{"--frames", "ten"}, 2, "--frames needs a whole number"},
        {{"--fixed-dt", "-1"}, 2, "--fixed-dt needs seconds"},
        {{"--bogus"}, 2, "unknown option --bogus"},
        {{"--safe-area", "90,0,40"}, 2, "--safe-area needs four pixel counts L,T,R,B"},
        {{"--safe-area", "90,0,40,-5"}, 2, "--safe-area needs four pixel counts L,T,R,B"},
        {{"--safe-area", "90,0,40,5,1"}, 2, "--safe-area needs four pixel counts L,T,R,B"},
        {{"--data-dir", "", "settings", "set", "money", "int", "1"}, 2, "--data-dir needs a folder"},
        {{"--headless", "--frames", "1", "--scene", "atlantis"}, 1, "unknown scene \"atlantis\""},
    };
    for (const Case& c : cases)
    {
        const RunResult r = run(c.args);
        EXPECT_EQ(r.code, c.code) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST(HeadlessRun, AFakedNotchMovesWidgetsThatKeepInsideTheSafeArea)
{
    // The demo's button keeps inside the safe area from its bottom-right corner: a rounded corner
    // of 50 pixels on the right and a home bar of 30 below push it in by as much.
    const RunResult r = run({"--headless", "--scene", "demo", "--frames", "2", "--safe-area", "0,0,50,30", "--dump",
                             "/UI/SpinButton"});
    // The insets outlive the run, so they are cleared before the first assertion that could leave
    // the test early.
    Screen::setSafeInsets({});
    ASSERT_EQ(r.code, 0) << r.err;
    // With insets of 50 and 30 taken off again, the button sits at -24, 24 from its corner: -24 -
    // 50 = -74 and 24 + 30 = 54.
    EXPECT_NE(r.out.find("\"anchoredPosition\":[-74,54]"), std::string::npos) << r.out;
}

TEST(HeadlessRun, CheckContentPassesOnTheGamesContentAndNamesTheFaultInABrokenFolder)
{
    const RunResult ok = run({"--check-content"});
    EXPECT_EQ(ok.code, 0) << ok.err;

    const std::string dir = ::testing::TempDir() + "/bt_broken_content";
    std::filesystem::create_directories(dir + "/scenes");
    auto write = [&](const std::string& rel, const char* text) {
        FILE* f = std::fopen((dir + "/" + rel).c_str(), "w");
        std::fputs(text, f);
        std::fclose(f);
    };
    write("project.json", R"({"scenes": ["broken"]})");
    // The fault is a position with two numbers where three are needed; everything else in the
    // folder is well formed.
    write("scenes/broken.json", R"({"objects": [{"name": "Box", "position": [1, 2]}]})");
    const std::string saved = Content::directory();
    const RunResult bad = run({"--check-content", "--content-dir", dir});
    // The folder is put back before the checks, so later tests read the game's content whatever
    // the outcome here.
    Content::setDirectory(saved);
    std::filesystem::remove_all(dir);
    EXPECT_EQ(bad.code, 1);
    // The message must lead an author to the spot: the file, the object's path, the field and what
    // it expected.
    EXPECT_NE(bad.err.find("content/scenes/broken.json: /Box: position: expected a list of 3 numbers"),
              std::string::npos)
        << bad.err;
}
TEST(HeadlessRun, TheComponentListShowsWhatEachRuledFieldMayHold)
{
    const RunResult r = run({"--list-components"});
    ASSERT_EQ(r.code, 0) << r.err;
    // Each component type is printed as one line of JSON, so the start of the line is enough to
    // pick a type. The three types show a plain range, a range on a nested field with a dotted
    // name, and a field that holds a scene name.
    const std::string spawner = r.line("{\"type\":\"CreateAI\"");
    EXPECT_NE(spawner.find("\"maxHumans\":{\"min\":0,\"max\":1000}"), std::string::npos) << spawner;
    const std::string soldier = r.line("{\"type\":\"AIController\"");
    EXPECT_NE(soldier.find("\"Cover.SearchRetryTime\":{\"min\":0,\"max\":3600}"), std::string::npos) << soldier;
    const std::string menu = r.line("{\"type\":\"MainMenu\"");
    EXPECT_NE(menu.find("\"gameSceneName\":\"scene\""), std::string::npos) << menu;
}

TEST(HeadlessRun, DataDirBeforeTheSettingsSubcommandChoosesTheStore)
{
    const std::string dir = ::testing::TempDir() + "/bt_data_dir_option";
    // A store left by an earlier run could otherwise make the reading half pass by itself.
    std::filesystem::remove_all(dir);
    const std::string saved = SavedSettings::dataDir();
    const RunResult set = run({"--data-dir", dir, "settings", "set", "CarNum", "int", "2"});
    // A second, separate run reads the value back, so it must have reached the store in the folder
    // and not just the first run's memory.
    const RunResult get = run({"--data-dir", dir, "settings", "get", "CarNum"});
    SavedSettings::setDataDir(saved);
    EXPECT_EQ(set.code, 0) << set.err;
    EXPECT_EQ(get.out, "2\n");
    EXPECT_TRUE(std::filesystem::exists(dir + "/" + SavedSettings::FILE_NAME));
    std::filesystem::remove_all(dir);
}

// A start hook standing for the game's saved window; it only speaks while a test asks it to.
bool g_askForAWindow = false;
// The request as the hook received it, copied before the hook writes its own size into it.
WindowRequest g_offered;
void askForAWindow(WindowRequest& w)
{
    if (g_askForAWindow)
    {
        g_offered = w;
        w.width = 640;
        w.height = 400;
    }
}

TEST(StartHooks, AHookChoosesTheWindowOnlyWhereTheCommandLineLeftItOpen)
{
    AppSetup setup = game::appSetup();
    setup.startHooks.push_back(&askForAWindow);
    // Hides the file's helper of the same name so that the runs below use the setup with the extra
    // hook.
    const auto run = [&setup](std::vector<std::string> args) { return test::runBlocktown(std::move(args), setup); };
    g_askForAWindow = true;
    const RunResult headless = run({"--headless", "--scene", "demo", "--frames", "1"});
    EXPECT_EQ(headless.code, 0) << headless.err;
    EXPECT_TRUE(g_offered.sizeGiven && g_offered.fullscreenGiven) << "a headless run has no window to choose";
    // The hook asked for 640 x 400 here too, and a headless run must ignore it.
    EXPECT_EQ(Screen::width(), 1280);
    if (!displayAvailable())
    {
        // The flag is global, so the skip has to clear it as well as the normal end of the test.
        g_askForAWindow = false;
        GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
    }
    const RunResult windowed = run({"--scene", "demo", "--frames", "2"});
    EXPECT_EQ(windowed.code, 0) << windowed.err;
    EXPECT_FALSE(g_offered.sizeGiven);
    EXPECT_EQ(Screen::width(), 640) << "the window opened at the hook's size";
    EXPECT_EQ(Screen::height(), 400);
    const RunResult given = run({"--scene", "demo", "--frames", "2", "--width", "800", "--height", "500"});
    EXPECT_EQ(given.code, 0) << given.err;
    EXPECT_TRUE(g_offered.sizeGiven);
    // The hook still writes 640 x 400 into the request, but a size given on the command line is
    // kept.
    EXPECT_EQ(Screen::width(), 800) << "the command line wins";
    g_askForAWindow = false;
    Screen::setSize(1280, 720);
}
} // namespace
} // namespace bt
