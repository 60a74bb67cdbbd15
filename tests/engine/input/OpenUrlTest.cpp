/*
 * Exercises openUrl with a recording handler in place, to see which addresses are handed on and
 * which are refused with one logged error, and then without installing one, where the call still
 * succeeds but the address is just logged. The handler is state shared between the tests, so the
 * first test must install, call and restore in that order.
 */
#include "engine/core/Log.h"
#include "engine/input/OpenUrl.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace bt::test
{
namespace
{
TEST(OpenUrl, OnlyWebAndStoreAddressesAreHandedOn)
{
    const std::vector<std::pair<const char*, bool>> cases = {
        {"https://example.com/blocktown", true},
        {"HTTP://example.com", true},
        {"market://details?id=com.example.blocktown", true},
        {"itms-apps://itunes.apple.com/app/id1", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--flag", false},
        {"", false},
        {"/usr/bin/xterm", false},
    };
    std::vector<std::string> opened;
    // The lambda refers to the local list opened, so the previous handler has to be back before
    // this test returns.
    const UrlHandler previous = setUrlHandler([&](const std::string& u) {
        opened.push_back(u);
        return true;
    });
    std::vector<std::string> expected;
    for (const auto& [url, ok] : cases)
    {
        LogCapture log;
        EXPECT_EQ(openUrl(url), ok) << url;
        EXPECT_EQ(log.errorCount(), ok ? 0 : 1) << url;
        if (ok)
        {
            expected.push_back(url);
        }
    }
    EXPECT_EQ(opened, expected);
    setUrlHandler(previous);
}

TEST(OpenUrl, WithoutADisplayTheAddressIsOnlyLogged)
{
    LogCapture log;
    EXPECT_TRUE(openUrl("https://example.com/store"));
    EXPECT_TRUE(log.contains("not opened")) << log.text();
    EXPECT_TRUE(log.contains("https://example.com/store"));
    EXPECT_EQ(log.errorCount(), 0);
}
} // namespace
} // namespace bt::test
