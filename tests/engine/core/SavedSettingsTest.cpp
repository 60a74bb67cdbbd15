/*
 * Checks the saved settings as a typed key-value store: defaults, round trips through the file,
 * the choice of data folder, and what happens when the store cannot be used or is damaged. The
 * tests share the static SavedSettings interface, where a read or write after close() opens the
 * store again, so close() is how a test makes sure that a value came from the file. LogCapture is
 * created just before the step whose errors are to be counted. The damage test runs once for each
 * way of spoiling a healthy file.
 */
#include "SavedSettingsFixture.h"

#include "engine/core/Log.h"

#include <bit>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace bt::test
{
namespace fs = std::filesystem;

using SavedSettingsTest = SavedSettingsFixture;

TEST_F(SavedSettingsTest, AbsentKeysReadAsTheCallersDefault)
{
    EXPECT_EQ(SavedSettings::getInt("SelectedCarIndex", 0), 0);
    EXPECT_EQ(SavedSettings::getInt("money", 250), 250);
    EXPECT_EQ(SavedSettings::getFloat("volume", 0.5f), 0.5f);
    EXPECT_EQ(SavedSettings::getString("hash", "none"), "none");
    // Asked after the reads, to show that reading with a default does not store that default.
    EXPECT_FALSE(SavedSettings::hasKey("money"));
    EXPECT_TRUE(SavedSettings::keys().empty());
}

TEST_F(SavedSettingsTest, ValuesSurviveClosingAndReopening)
{
    // The length is needed: without it the string would end at the zero byte and hold just "a".
    const std::string nul("a\0b", 3);
    // Used below as key and as value, because either would break out of a statement built by
    // pasting text together.
    const std::string injection = "x'); DROP TABLE settings; --";
    SavedSettings::setInt("min", INT_MIN);
    SavedSettings::setInt("max", INT_MAX);
    SavedSettings::setInt("minusOne", -1);
    SavedSettings::setFloat("tiny", 1e-9f);
    SavedSettings::setFloat("negZero", -0.0f);
    SavedSettings::setFloat("inf", std::numeric_limits<float>::infinity());
    SavedSettings::setFloat("nan", std::numeric_limits<float>::quiet_NaN());
    SavedSettings::setString("empty", "");
    SavedSettings::setString("utf8", "Grüße, 東京");
    SavedSettings::setString("nul", nul);
    SavedSettings::setString(injection, injection);
    // The empty string is a key like any other and counts among the twelve below.
    SavedSettings::setInt("", 5);
    SavedSettings::close();

    EXPECT_EQ(SavedSettings::getInt("min", 0), INT_MIN);
    EXPECT_EQ(SavedSettings::getInt("max", 0), INT_MAX);
    EXPECT_EQ(SavedSettings::getInt("minusOne", 0), -1);
    // Compares the bits, so even a change in the last binary digit on the way through the file
    // fails.
    EXPECT_EQ(std::bit_cast<uint32_t>(SavedSettings::getFloat("tiny", 0)), std::bit_cast<uint32_t>(1e-9f));
    // -0.0 == 0.0 is true, so an ordinary comparison would not notice a lost sign. NaN, below,
    // needs isnan because it equals nothing, itself included.
    EXPECT_TRUE(std::signbit(SavedSettings::getFloat("negZero", 1)));
    EXPECT_EQ(SavedSettings::getFloat("inf", 0), std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(SavedSettings::getFloat("nan", 0)));
    // The default differs from the stored value, which tells a stored empty text from an absent
    // key.
    EXPECT_EQ(SavedSettings::getString("empty", "default"), "");
    EXPECT_EQ(SavedSettings::getString("utf8"), "Grüße, 東京");
    EXPECT_EQ(SavedSettings::getString("nul"), nul);
    EXPECT_EQ(SavedSettings::getString(injection), injection);
    EXPECT_EQ(SavedSettings::getInt("", 0), 5);
    EXPECT_EQ(SavedSettings::keys().size(), 12u);
    EXPECT_EQ(SavedSettings::path(), storeFile().string());
}

TEST_F(SavedSettingsTest, ReadingWithAnotherTypeGivesTheDefaultAndSettingReplacesTheType)
{
    SavedSettings::setFloat("k", 1.5f);
    // Nothing is converted: the float 1.5 does not read as 1, nor does the text "12" further down
    // read as 12. Each time the caller's default comes back.
    EXPECT_EQ(SavedSettings::getInt("k", 7), 7);
    EXPECT_EQ(SavedSettings::getString("k", "d"), "d");
    EXPECT_EQ(SavedSettings::getFloat("k", 0), 1.5f);
    EXPECT_TRUE(SavedSettings::hasKey("k"));

    SavedSettings::setString("k", "12");
    EXPECT_EQ(SavedSettings::getInt("k", 7), 7);
    EXPECT_EQ(SavedSettings::getFloat("k", 2.0f), 2.0f);

    SavedSettings::setInt("k", 3);
    EXPECT_EQ(SavedSettings::getInt("k", 7), 3);
    EXPECT_EQ(SavedSettings::getFloat("k", 9.0f), 9.0f);
    // A key has one entry whatever its type, so three writes of different types leave a single
    // key.
    EXPECT_EQ(SavedSettings::keys(), std::vector<std::string>{"k"});
}

TEST_F(SavedSettingsTest, DeleteKeyRemovesOneKeyAndDeleteAllRemovesEveryKey)
{
    SavedSettings::setInt("b", 1);
    SavedSettings::setInt("a", 2);
    SavedSettings::setString("c", "x");
    // Written as b, a, c but listed in sorted order.
    EXPECT_EQ(SavedSettings::keys(), (std::vector<std::string>{"a", "b", "c"}));

    SavedSettings::deleteKey("b");
    // Deleting an absent key does nothing and leaves the others alone.
    SavedSettings::deleteKey("never-there");
    EXPECT_FALSE(SavedSettings::hasKey("b"));
    EXPECT_EQ(SavedSettings::getInt("b", -4), -4);
    EXPECT_EQ(SavedSettings::keys(), (std::vector<std::string>{"a", "c"}));

    SavedSettings::deleteAll();
    // Reopening shows that the deletion reached the file and not just the open session.
    SavedSettings::close();
    EXPECT_TRUE(SavedSettings::keys().empty());
}

// Sets or clears an environment variable for the length of a test.
class ScopedEnv
{
public:
    // A null value clears the variable. The name is kept as a pointer, so it must outlive this
    // object; the tests pass literals.
    ScopedEnv(const char* name, const char* value) : _name(name)
    {
        if (const char* old = std::getenv(name))
        {
            // Copied at once, because the setenv or unsetenv below may invalidate the pointer
            // getenv returned.
            _old = old;
            _had = true;
        }
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { _had ? setenv(_name, _old.c_str(), 1) : unsetenv(_name); }

private:
    const char* _name;
    std::string _old;
    // Tells a variable that was set to an empty text from one that was not set, since _old is
    // empty in both cases.
    bool _had = false;
};

TEST_F(SavedSettingsTest, DataDirComesFromTheFlagThenTheVariableThenTheUserDataFolder)
{
    // Clears the folder given by flag, which would otherwise win over every variable set below.
    // The cases then climb from the weakest source to the strongest.
    SavedSettings::setDataDir({});
    ScopedEnv home("HOME", "/home/player");
    {
        ScopedEnv own("BLOCKTOWN_DATA_DIR", nullptr);
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        EXPECT_EQ(SavedSettings::dataDir(), "/home/player/.local/share/blocktown");
    }
    {
        ScopedEnv own("BLOCKTOWN_DATA_DIR", nullptr);
        ScopedEnv xdg("XDG_DATA_HOME", "relative/is/ignored");
        EXPECT_EQ(SavedSettings::dataDir(), "/home/player/.local/share/blocktown");
    }
    // Lives to the end of the test, so the cases below also show that BLOCKTOWN_DATA_DIR and then
    // the flag win while this one is set.
    ScopedEnv xdg("XDG_DATA_HOME", "/data");
    {
        ScopedEnv own("BLOCKTOWN_DATA_DIR", nullptr);
        EXPECT_EQ(SavedSettings::dataDir(), "/data/blocktown");
    }
    ScopedEnv own("BLOCKTOWN_DATA_DIR", "/tmp/bt-own");
    EXPECT_EQ(SavedSettings::dataDir(), "/tmp/bt-own");
    SavedSettings::setDataDir("/tmp/bt-flag");
    EXPECT_EQ(SavedSettings::dataDir(), "/tmp/bt-flag");
}

TEST_F(SavedSettingsTest, TheDefaultStoreIsCreatedInANewDataFolder)
{
    // Two missing levels, so creating only the last folder would not be enough.
    const fs::path nested = dir / "a" / "b";
    SavedSettings::setDataDir(nested.string());
    SavedSettings::setInt("money", 40);
    EXPECT_TRUE(fs::exists(nested / SavedSettings::FILE_NAME));
    EXPECT_TRUE(SavedSettings::isPersistent());
    EXPECT_EQ(SavedSettings::notice(), "") << "nothing to tell the player";
}

TEST_F(SavedSettingsTest, AnUnusableLocationFallsBackToAStoreThatIsNotKept)
{
    // A plain file in the folder's place stops every user, root included, whereas removed
    // permissions would not stop root.
    writeFile(dir / "blocker", "a file where the folder should be");
    SavedSettings::setDataDir((dir / "blocker").string());
    LogCapture log;
    SavedSettings::setInt("money", 40);
    EXPECT_EQ(SavedSettings::getInt("money", 0), 40);
    EXPECT_FALSE(SavedSettings::isPersistent());
    EXPECT_GE(log.errorCount(), 1);
    EXPECT_TRUE(log.contains("not be kept")) << log.text();
    EXPECT_NE(SavedSettings::notice(), "") << "the player is told that progress is not kept";
}

struct Damage
{
    // Becomes the end of the test's name through the function at the bottom, so it must be unique
    // and made of letters, digits or underscores.
    const char* name;
    // Turns a healthy store file's bytes into damaged ones.
    std::string (*spoil)(std::string healthy);
};

class DamagedStoreTest : public SavedSettingsFixture, public ::testing::WithParamInterface<Damage>
{
};

TEST_P(DamagedStoreTest, IsKeptAsideLoggedAndReplacedByAnEmptyStore)
{
    SavedSettings::setInt("money", 900);
    SavedSettings::setString("2sQtVhi5L4", std::string(32, 'a'));
    // At least 8000 bytes of values, so the store outgrows its first 4096 bytes. A smaller file
    // would leave the last kind of damage nothing to overwrite.
    for (int i = 0; i < 200; ++i)
    {
        SavedSettings::setString("CarOpen" + std::to_string(i), std::string(40, 'x'));
    }
    SavedSettings::close();
    const std::string damaged = GetParam().spoil(readFile(storeFile()));
    writeFile(storeFile(), damaged);

    LogCapture log;
    EXPECT_EQ(SavedSettings::getInt("money", -1), -1);
    EXPECT_TRUE(SavedSettings::keys().empty());
    EXPECT_EQ(log.errorCount(), 1) << log.text();
    EXPECT_TRUE(log.contains(storeFile().string())) << log.text();

    std::vector<fs::path> aside;
    for (const auto& f : fs::directory_iterator(dir))
    {
        if (f.path().filename().string().starts_with("settings.db.damaged-"))
        {
            aside.push_back(f.path());
        }
    }
    // Exactly one file, holding the damaged bytes unchanged, so whatever can still be rescued from
    // it is there.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readFile(aside[0]), damaged);
    EXPECT_TRUE(log.contains(aside[0].string())) << log.text();

    // The new store works and is kept.
    EXPECT_TRUE(SavedSettings::isPersistent()) << "a damaged store is replaced, not left to a memory store";
    SavedSettings::setInt("money", 5);
    SavedSettings::close();
    // Drops the error about the damage, so the count below covers only the reopening of the new
    // store.
    log.clear();
    EXPECT_EQ(SavedSettings::getInt("money", -1), 5);
    EXPECT_EQ(log.errorCount(), 0) << log.text();
}

// The three kinds need different depths of checking: a wrong header shows at once, broken later
// pages show when they are read, and an unused page shows only in a full integrity check.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedStoreTest,
    ::testing::Values(Damage{"GarbageBytes",
                             [](std::string healthy) {
                                 for (size_t i = 0; i < healthy.size(); ++i)
                                 {
                                     // A fixed pattern instead of random bytes, so each run meets
                                     // the same damage: byte 0 becomes 13, byte 1 becomes 151. The
                                     // file header is overwritten too.
                                     healthy[i] = static_cast<char>((i * 7919u + 13u) % 251u);
                                 }
                                 return healthy;
                             }},
                      Damage{"APageTheCheckFindsUnused",
                             [](std::string healthy) {
                                 // One more page than the tree uses: every read works, only the
                                 // integrity check tells.
                                 const size_t pageSize = (static_cast<unsigned char>(healthy[16]) << 8) |
                                                         static_cast<unsigned char>(healthy[17]);
                                 // The page count after the extra page is added: a file of 16384
                                 // bytes with pages of 4096 gives 4 + 1 = 5.
                                 const size_t pages = healthy.size() / pageSize + 1;
                                 healthy += std::string(pageSize, '\0');
                                 for (int i = 0; i < 4; ++i)
                                 {
                                     // SQLite keeps the page count in header bytes 28 to 31,
                                     // highest byte first, so 5 is stored as 0, 0, 0, 5. With the
                                     // old count the added page would lie past the database's
                                     // stated end.
                                     healthy[28 + i] = static_cast<char>((pages >> (8 * (3 - i))) & 0xff);
                                 }
                                 return healthy;
                             }},
                      Damage{"BrokenPagesBehindAHealthyHeader",
                             [](std::string healthy) {
                                 // Starts behind the first 4096 bytes, so the header stays valid
                                 // and the file still looks like a store when opened.
                                 for (size_t i = 4096; i < healthy.size(); ++i)
                                 {
                                     healthy[i] = static_cast<char>(0xA5 ^ (i & 0xff));
                                 }
                                 return healthy;
                             }}),
    [](const auto& p) { return std::string(p.param.name); });
} // namespace bt::test
