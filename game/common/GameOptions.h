// The player's options, kept in the saved settings under keys of their own ("Options." and a name),
// apart from the game's progress keys. A stored value that makes no sense (a negative volume, a
// 0x0 screen) reads as the default, with a log line naming the key.
#pragma once

#include <optional>
#include <string>

namespace bt
{
struct WindowRequest;
}

namespace game
{
enum class OnFootCamera
{
    ThirdPerson = 0, // behind the shoulder, turned by the look axes
    Mobile = 1       // high and diagonal, made for touch play
};

struct ScreenResolution
{
    int width = 0;
    int height = 0;
};

struct GameOptions
{
    inline static const std::string CAMERA_KEY = "Options.Camera";
    inline static const std::string SHADOWS_KEY = "Options.Shadows";
    inline static const std::string DRAW_DISTANCE_KEY = "Options.DrawDistance";
    inline static const std::string POPULATION_KEY = "Options.PopulationDensity";
    inline static const std::string SOUND_VOLUME_KEY = "Options.SoundVolume";
    inline static const std::string MUSIC_VOLUME_KEY = "Options.MusicVolume";
    inline static const std::string RESOLUTION_WIDTH_KEY = "Options.ResolutionWidth";
    inline static const std::string RESOLUTION_HEIGHT_KEY = "Options.ResolutionHeight";
    inline static const std::string FULLSCREEN_KEY = "Options.Fullscreen";

    // Ranges of the multipliers and volumes; outside them a stored value is refused.
    static constexpr float MIN_DRAW_DISTANCE = 0.25f, MAX_DRAW_DISTANCE = 4.0f;
    static constexpr float MIN_POPULATION = 0.0f, MAX_POPULATION = 4.0f;
    static constexpr int MIN_SCREEN_SIDE = 240, MAX_SCREEN_SIDE = 16384;

    // The camera the player chose for play on foot; none when never chosen or stored as nonsense.
    static std::optional<OnFootCamera> camera();
    static void setCamera(OnFootCamera choice);

    static bool shadows(); // default on
    static void setShadows(bool on);
    static float drawDistance(); // multiplier of the cameras' far planes, default 1
    static void setDrawDistance(float multiplier);
    static float populationDensity(); // multiplier of the population caps, default 1
    static void setPopulationDensity(float multiplier);
    static float soundVolume(); // 0..1, default 1
    static void setSoundVolume(float volume);
    static float musicVolume(); // 0..1, default 0.8
    static void setMusicVolume(float volume);
    // The window size chosen on a desktop; none: the game's default.
    static std::optional<ScreenResolution> resolution();
    static void setResolution(ScreenResolution r);
    static bool fullscreen(); // default off
    static void setFullscreen(bool on);
    // Window size and fullscreen are desktop options: a phone's screen is what it is.
    static bool windowOptionsApply();

    // The options that hold for the whole program, applied where they belong: the effects and
    // music volumes, and (on a desktop, where the run left them open) the window's size and
    // fullscreen. Runs at the program's start; the options menu applies each one again as it changes.
    static void applyVolumes();
    static void applyWindow(int& width, int& height, bool& fullscreenOn);
    // The program's start hook: the player's volumes and window hold from the first frame, menus included.
    static void atProgramStart(bt::WindowRequest& window);
};
} // namespace game
