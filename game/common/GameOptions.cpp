/*
 * Turns the saved option keys into checked values and applies those that concern the whole
 * program. Each getter reads the saved settings afresh, so nothing is cached here and a setter's
 * new value is seen by the next read. Setters only store; the volumes and the window change when
 * applyVolumes or applyWindow runs, as atProgramStart makes them do for the opening window.
 */
#include "game/common/GameOptions.h"

#include "engine/app/App.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/SavedSettings.h"
#include "game/common/StoredOption.h"

#include <cmath>

namespace game
{
using StoredOption::readFloat;
using StoredOption::readSwitch;
using StoredOption::refused;

void GameOptions::atProgramStart(bt::WindowRequest& window)
{
    GameOptions::applyVolumes();
    // Worked out on copies, because a size or fullscreen state already given for this run beats
    // the saved one. With 1280x720 given and 1920x1080 saved, the window stays 1280x720, while a
    // saved fullscreen still applies if that was not given.
    int w = window.width, h = window.height;
    bool full = window.fullscreen;
    GameOptions::applyWindow(w, h, full);
    if (!window.sizeGiven)
    {
        window.width = w;
        window.height = h;
    }
    if (!window.fullscreenGiven)
    {
        window.fullscreen = full;
    }
}

std::optional<OnFootCamera> GameOptions::camera()
{
    if (!bt::SavedSettings::hasKey(CAMERA_KEY))
    {
        return std::nullopt;
    }
    // The fallback -1 matches neither camera, so it ends in the refusal below.
    const int stored = bt::SavedSettings::getInt(CAMERA_KEY, -1);
    if (stored == static_cast<int>(OnFootCamera::ThirdPerson) || stored == static_cast<int>(OnFootCamera::Mobile))
    {
        return static_cast<OnFootCamera>(stored);
    }
    refused(CAMERA_KEY, std::to_string(stored), "the scene's default camera");
    return std::nullopt;
}

// Stores the enum's number, so renumbering OnFootCamera would change what saved choices mean.
void GameOptions::setCamera(OnFootCamera choice) { bt::SavedSettings::setInt(CAMERA_KEY, static_cast<int>(choice)); }

bool GameOptions::shadows() { return readSwitch(SHADOWS_KEY, true); }
void GameOptions::setShadows(bool on) { bt::SavedSettings::setInt(SHADOWS_KEY, on ? 1 : 0); }

// Both ends of the range are allowed: 0.25 and 4 are kept, 5 is logged and reads as 1.
float GameOptions::drawDistance() { return readFloat(DRAW_DISTANCE_KEY, 1.0f, MIN_DRAW_DISTANCE, MAX_DRAW_DISTANCE); }
void GameOptions::setDrawDistance(float multiplier) { bt::SavedSettings::setFloat(DRAW_DISTANCE_KEY, multiplier); }

float GameOptions::populationDensity() { return readFloat(POPULATION_KEY, 1.0f, MIN_POPULATION, MAX_POPULATION); }
void GameOptions::setPopulationDensity(float multiplier) { bt::SavedSettings::setFloat(POPULATION_KEY, multiplier); }

float GameOptions::soundVolume() { return readFloat(SOUND_VOLUME_KEY, 1.0f, 0.0f, 1.0f); }
void GameOptions::setSoundVolume(float volume) { bt::SavedSettings::setFloat(SOUND_VOLUME_KEY, volume); }

float GameOptions::musicVolume() { return readFloat(MUSIC_VOLUME_KEY, 0.8f, 0.0f, 1.0f); }
void GameOptions::setMusicVolume(float volume) { bt::SavedSettings::setFloat(MUSIC_VOLUME_KEY, volume); }

std::optional<ScreenResolution> GameOptions::resolution()
{
    // One key alone is enough to go on: a saved width of 1920 without a height gives 1920x0, which
    // is refused and logged rather than passed over in silence.
    if (!bt::SavedSettings::hasKey(RESOLUTION_WIDTH_KEY) && !bt::SavedSettings::hasKey(RESOLUTION_HEIGHT_KEY))
    {
        return std::nullopt;
    }
    const ScreenResolution r{bt::SavedSettings::getInt(RESOLUTION_WIDTH_KEY, 0),
                             bt::SavedSettings::getInt(RESOLUTION_HEIGHT_KEY, 0)};
    auto fits = [](int side) { return side >= MIN_SCREEN_SIDE && side <= MAX_SCREEN_SIDE; };
    if (fits(r.width) && fits(r.height))
    {
        return r;
    }
    refused(RESOLUTION_WIDTH_KEY + " x " + RESOLUTION_HEIGHT_KEY,
            std::to_string(r.width) + "x" + std::to_string(r.height), "the default window size");
    return std::nullopt;
}

void GameOptions::setResolution(ScreenResolution r)
{
    // Both sides go in one call, since resolution() accepts them only as a pair.
    bt::SavedSettings::setEntries({bt::SavedSettings::intEntry(RESOLUTION_WIDTH_KEY, r.width),
                                   bt::SavedSettings::intEntry(RESOLUTION_HEIGHT_KEY, r.height)});
}

bool GameOptions::fullscreen() { return readSwitch(FULLSCREEN_KEY, false); }
void GameOptions::setFullscreen(bool on) { bt::SavedSettings::setInt(FULLSCREEN_KEY, on ? 1 : 0); }

bool GameOptions::windowOptionsApply()
{
#if defined(__ANDROID__) || (defined(__APPLE__) && TARGET_OS_IPHONE)
    return false;
#else
    return true;
#endif
}

void GameOptions::applyVolumes()
{
    bt::Audio::setBusVolume(bt::AudioBus::Effects, soundVolume());
    bt::Audio::setBusVolume(bt::AudioBus::Music, musicVolume());
}

void GameOptions::applyWindow(int& width, int& height, bool& fullscreenOn)
{
    if (!windowOptionsApply())
    {
        return;
    }
    if (const std::optional<ScreenResolution> r = resolution())
    {
        width = r->width;
        height = r->height;
    }
    // fullscreen() answers false for a key never stored, which would switch off a fullscreen the
    // caller asked for; hence the test first.
    if (bt::SavedSettings::hasKey(FULLSCREEN_KEY))
    {
        fullscreenOn = fullscreen();
    }
}
} // namespace game
