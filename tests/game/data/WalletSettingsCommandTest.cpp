// The wallet seen from outside, as a player who edits the store by hand would meet it: through the
// game's own `settings` command and headless runs of the garage.
#include "engine/core/World.h"
#include "game/data/PlayerMoney.h"
#include "game/data/Utilities.h"
#include "tests/support/AppRun.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>

namespace game
{
namespace
{
class WalletSettingsCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = ::testing::TempDir() + "blocktown-wallet-cli-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(_dir); }

    bt::test::AppRun run(std::vector<std::string> args)
    {
        args.insert(args.begin(), {"--data-dir", _dir});
        return bt::test::runBlocktown(args);
    }
    std::string get(const std::string& key) { return run({"settings", "get", key}).out; }
    // The balance the garage's wallet shows after it loaded the store.
    std::string garageMoney()
    {
        const bt::test::AppRun r = run({"--headless", "--frames", "3", "--scene", "garage", "--dump", "/UI/Money"});
        EXPECT_EQ(r.code, 0) << r.err;
        const std::string line = r.line("dump /UI/Money");
        const size_t at = line.find("\"text\":");
        return at == std::string::npos ? line : line.substr(at, line.find(',', at) - at);
    }

    std::string _dir;
};

TEST_F(WalletSettingsCommandTest, AHandEditedBalanceLoadsAsZeroAndTheZeroIsStoredWithItsHash)
{
    ASSERT_EQ(run({"settings", "set", "money", "int", "500"}).code, 0);
    ASSERT_EQ(run({"settings", "set", Utilities::moneyVerifyField, "text", Utilities::Md5Sum("500")}).code, 0);
    EXPECT_EQ(garageMoney(), "\"text\":\"500\"");

    ASSERT_EQ(run({"settings", "set", "money", "int", "600"}).code, 0); // the player's edit
    EXPECT_EQ(garageMoney(), "\"text\":\"0\"");
    EXPECT_EQ(get("money"), "0\n");
    EXPECT_EQ(get(Utilities::moneyVerifyField), Utilities::Md5Sum("0") + "\n");
}
// Gives the garage's wallet coins on frame 5 and sends the process a signal on frame 7, in the
// middle of the wallet's count, the way a shell's kill or Ctrl-C would reach a headless run.
class SignalMidCount : public bt::System
{
public:
    explicit SignalMidCount(bt::World& world) : _world(world) {}
    static inline int signal = SIGTERM;
    void afterUpdate(bt::World&) override
    {
        ++_frames;
        if (_frames == 5)
        {
            for (PlayerMoney* wallet : _world.each<PlayerMoney>())
            {
                wallet->AddMoney(700, false);
            }
        }
        if (_frames == 7)
        {
            std::raise(signal);
        }
    }

private:
    bt::World& _world;
    int _frames = 0;
};

TEST_F(WalletSettingsCommandTest, ATerminateOrInterruptSignalEndsAHeadlessRunWithTheCountSaved)
{
    for (const int sig : {SIGTERM, SIGINT})
    {
        SCOPED_TRACE(sig == SIGTERM ? "SIGTERM" : "SIGINT");
        ASSERT_EQ(run({"settings", "delete", "money"}).code, 0);
        SignalMidCount::signal = sig;
        bt::AppSetup setup = appSetup();
        setup.worldSetups.push_back([](bt::World& world) { world.system<SignalMidCount>(); });
        const bt::test::AppRun r = bt::test::runBlocktown(
            {"--data-dir", _dir, "--headless", "--frames", "100000", "--scene", "garage"}, setup);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.line("frames=").rfind("frames=7 ", 0), 0u) << r.out;
        EXPECT_NE(r.err.find("received: ending the run"), std::string::npos) << r.err;
        EXPECT_EQ(get("money"), "700\n");
        EXPECT_EQ(get(Utilities::moneyVerifyField), Utilities::Md5Sum("700") + "\n");
    }
}
} // namespace
} // namespace game

namespace game
{
namespace
{
TEST(QuitFromTheMenuTest, TheQuitButtonEndsAHeadlessRunAfterItsFrame)
{
    const bt::test::AppRun r = bt::test::runBlocktown(
        {"--headless", "--frames", "600", "--scene", "MainMenu", "--input-script", "12 touch 0 640 200\n"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.line("frames=").rfind("frames=12 ", 0), 0u) << r.out;
}
} // namespace
} // namespace game
