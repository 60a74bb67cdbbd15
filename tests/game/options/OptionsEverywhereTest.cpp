// The options as the program has them from its start: from the main menu as from the pause menu,
// the volumes on their buses (the music on its own), the window's size and fullscreen.
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/SceneManager.h"
#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "engine/core/SavedSettings.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/audio/MusicPlayer.h"
#include "game/common/GameOptions.h"
#include "game/options/OptionsMenu.h"
#include "tests/game/GameProjectFixture.h"

#include <gtest/gtest.h>

namespace game
{
namespace
{
// Runs the real main menu and town scenes, where music, volumes and pages have to agree across
// scene changes.
class OptionsEverywhereTest : public test::GameProjectFixture
{
protected:
    void TearDown() override
    {
        // Bus volumes belong to the audio system and not to the world, so they outlive the
        // fixture. They are set back to full so that later tests do not inherit a muted bus.
        GameProjectFixture::TearDown();
        bt::Audio::setBusVolume(bt::AudioBus::Effects, 1.0f);
        bt::Audio::setBusVolume(bt::AudioBus::Music, 1.0f);
    }
    // Counts by name among the root objects only, which is where the music object is expected. Two
    // would mean that a scene load started a second tune.
    int musicObjects() const
    {
        int n = 0;
        for (const bt::SceneObject* root : world->roots())
        {
            n += root->name() == MusicPlayer::OBJECT_NAME ? 1 : 0;
        }
        return n;
    }
};

TEST_F(OptionsEverywhereTest, TheMainMenusOptionsApplyAtOnceAndTheTunePlaysOnIntoTheGame)
{
    // Saved before the scene is loaded, so the menu has to apply it by itself at its start,
    // without a press.
    GameOptions::setMusicVolume(0.4f);
    ASSERT_TRUE(bt::SceneManager::loadSceneNow(*world, "MainMenu"));
    step(2);
    EXPECT_FLOAT_EQ(bt::Audio::busVolume(bt::AudioBus::Music), 0.4f) << "the saved volume holds in the menu";
    bt::AudioSource* tune = MusicPlayer::playing();
    ASSERT_NE(tune, nullptr);
    EXPECT_TRUE(tune->isPlaying());
    EXPECT_EQ(tune->bus, bt::AudioBus::Music);

    press("/UI/Options");
    ASSERT_TRUE(object("/UI/OptionsPanel").activeSelf());
    EXPECT_EQ(tryObject("/UI/OptionsPanel/Layout"), nullptr) << "no on-screen controls to lay out here";
    // One press is one step: music goes from 40 to 60 %, while sound, already at its loudest,
    // wraps round to silence.
    press("/UI/OptionsPanel/Music");
    press("/UI/OptionsPanel/Sound");
    EXPECT_EQ(label("/UI/OptionsPanel/Music"), "Music: 60 %");
    EXPECT_FLOAT_EQ(bt::Audio::busVolume(bt::AudioBus::Music), 0.6f) << "heard at once";
    EXPECT_FLOAT_EQ(bt::Audio::busVolume(bt::AudioBus::Effects), 0.0f);
    step();
    // A negative value means that the tune has no mixer channel, and then there is nothing to
    // compare. With one, the expected product is 0.6 * 0.6 = 0.36.
    if (tune->mixerVolume() >= 0.0f) // a channel of the mixer (any sound device, the silent one too)
    {
        EXPECT_NEAR(tune->mixerVolume(), 0.6f * 0.6f, 1.0f / 128) << "the tune's own volume x the music volume";
    }
    press("/UI/OptionsPanel/Back");
    EXPECT_FALSE(object("/UI/OptionsPanel").activeSelf());

    // Into the game: the same tune goes on, not a second one from its start.
    ASSERT_TRUE(bt::SceneManager::loadSceneNow(*world, "town"));
    step(2);
    // Comparing the pointer shows that the very same source survived the load; a new source
    // playing the same music would fail here.
    EXPECT_EQ(MusicPlayer::playing(), tune);
    EXPECT_TRUE(tune->isPlaying());
    EXPECT_EQ(musicObjects(), 1);
    // The pause menu's options are the same options.
    press("/UI/PauseButton");
    press("/UI/PausePanel/Options");
    EXPECT_EQ(label("/UI/OptionsPanel/Music"), "Music: 60 %");
    press("/UI/OptionsPanel/Music");
    // The step starts from the 60 % chosen in the main menu and reaches 80 %, so both pages work
    // on one stored value.
    EXPECT_FLOAT_EQ(bt::Audio::busVolume(bt::AudioBus::Music), 0.8f);
    ASSERT_TRUE(bt::SceneManager::loadSceneNow(*world, "MainMenu"));
    step();
    EXPECT_EQ(musicObjects(), 1) << "back in the menu the tune still plays once";
}

TEST_F(OptionsEverywhereTest, TheSavedWindowHoldsAtTheStartUnlessTheRunFixedIt)
{
    // The three variables are both input and output: they bring in the run's own window, and
    // applyWindow overwrites them only where a usable choice is stored.
    int w = 1280, h = 720;
    bool full = false;
    GameOptions::applyWindow(w, h, full);
    EXPECT_EQ(w, 1280) << "nothing chosen: the run's own window";
    EXPECT_FALSE(full);
    GameOptions::setResolution({1600, 900});
    GameOptions::setFullscreen(true);
    GameOptions::applyWindow(w, h, full);
    EXPECT_EQ(w, 1600);
    EXPECT_EQ(h, 900);
    EXPECT_TRUE(full);
    bt::SavedSettings::setInt(GameOptions::RESOLUTION_WIDTH_KEY, 0); // a 0x900 window: the run's own size
    // The call before left 1600 here, so the run's own width is put back to make a rejected choice
    // visible. One bad half spoils the pair: the stored height of 900 does not rescue the width of
    // 0.
    w = 1280;
    bt::LogCapture log;
    GameOptions::applyWindow(w, h, full);
    EXPECT_EQ(w, 1280);
    EXPECT_TRUE(log.contains("Options.ResolutionWidth")) << log.text();
}

TEST_F(OptionsEverywhereTest, WindowSizesOfferedFitTheDesktop)
{
    // A 1920x1080 desktop gets three sizes and a 2560x1600 one gets four. An unknown desktop,
    // given as 0x0, gets all five up to 3840, and one smaller than the smallest size still gets
    // that one, 1280 wide.
    struct Case
    {
        int desktopW, desktopH;
        size_t count;
        int largestW;
    } const cases[] = {{1920, 1080, 3, 1920}, {2560, 1600, 4, 2560}, {0, 0, 5, 3840}, {1024, 768, 1, 1280}};
    for (const Case& c : cases)
    {
        const std::vector<ScreenResolution> sizes = OptionsMenu::windowSizes(c.desktopW, c.desktopH);
        // The count is asserted first because back() needs a non-empty list. The last entry being
        // the widest relies on the sizes being in rising order.
        ASSERT_EQ(sizes.size(), c.count) << c.desktopW << "x" << c.desktopH;
        EXPECT_EQ(sizes.back().width, c.largestW);
    }
}

} // namespace
} // namespace game
