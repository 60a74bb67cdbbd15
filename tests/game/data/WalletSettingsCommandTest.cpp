// The wallet seen from outside, as a player who edits the store by hand would meet it: through the
// game's own `settings` command and headless runs of the garage.
#include "game/data/Utilities.h"
#include "tests/support/AppRun.h"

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

private:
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
