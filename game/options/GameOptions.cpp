/*
 * Reads and writes the player's choice of on-foot camera in the saved settings, letting through
 * just the numbers that match a known camera.
 */
#include "game/options/GameOptions.h"

#include "engine/core/Log.h"
#include "engine/core/SavedSettings.h"

namespace game
{
std::optional<OnFootCamera> GameOptions::camera()
{
    if (!bt::SavedSettings::hasKey(CAMERA_KEY))
    {
        return std::nullopt;
    }
    const int stored = bt::SavedSettings::getInt(CAMERA_KEY, -1);
    // Checked before the cast: a stored 7 would otherwise become an enum value that equals neither
    // camera.
    if (stored == static_cast<int>(OnFootCamera::ThirdPerson) || stored == static_cast<int>(OnFootCamera::Mobile))
    {
        return static_cast<OnFootCamera>(stored);
    }
    bt::Log::error("Saved option " + CAMERA_KEY + " = " + std::to_string(stored) +
                   " names no camera; using the scene's default");
    return std::nullopt;
}

void GameOptions::setCamera(OnFootCamera choice) { bt::SavedSettings::setInt(CAMERA_KEY, static_cast<int>(choice)); }
} // namespace game
