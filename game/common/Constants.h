// The game's fixed vocabulary: scene names, the keys of its saved settings and the time scale that
// freezes play. Everything that switches scenes by a fixed name or touches a saved key reads it here.
#pragma once

#include <string>

namespace game
{
struct Constants
{
    // Scenes.
    inline static const std::string INIT_SCENE = "init";
    inline static const std::string MENU_SCENE = "MainMenu";
    inline static const std::string GAME_SCENE = "freeRide2";
    inline static const std::string GARAGE_SCENE = "garage";
    inline static const std::string LOAD_SCENE = "loading";

    // Saved-setting keys.
    inline static const std::string SELECTED_CAR_PREF = "SelectedCarIndex";
    inline static const std::string MONEY_PREF = "money";
    inline static const std::string OPEN_CAR_PREF = "CarOpen"; // followed by the car index
    inline static const std::string CAR_COLOR_PREF = "CarColor";
    inline static const std::string CAR_RIMS_PREF = "CarRims";

    // The time scale of a paused game: not zero, so nothing divides by it, yet nothing moves.
    static constexpr float FREEZE_TIME = 1e-9f;

    // The key that records whether a car was bought: "CarOpen" and the index in decimal ("CarOpen12").
    static std::string openCarKey(int carIndex);
};
} // namespace game
