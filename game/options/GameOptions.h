// The player's options, kept in the saved settings under keys of their own ("Options." and a name),
// apart from the game's progress keys. A stored value that makes no sense reads as "not chosen",
// with a log line, so the scene's or the game's default applies.
#pragma once

#include <optional>
#include <string>

namespace game
{
enum class OnFootCamera
{
    ThirdPerson = 0, // behind the shoulder, turned by the look axes
    Mobile = 1       // high and diagonal, made for touch play
};

struct GameOptions
{
    inline static const std::string CAMERA_KEY = "Options.Camera";

    // The camera the player chose for play on foot; none when never chosen or stored as nonsense.
    static std::optional<OnFootCamera> camera();
    static void setCamera(OnFootCamera choice);
};
} // namespace game
