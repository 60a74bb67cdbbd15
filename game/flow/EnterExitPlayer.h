// On the on-foot player's body object: looks for an enterable car straight ahead, shows the get-in
// prompt (keyboard) or the on-screen get-in button (mobile, which includes keyboard scenes played by
// touch), and asks the car to take the player in.
// Play changes mode when a car says the player got in or out (GameEvents): on foot, the third-person
// camera and the on-foot panel are on; driving (the body hidden), the driving panel takes over.
#pragma once

#include "engine/core/Core.h"
#include "engine/render/Rect.h"

#include <string>

namespace game
{
enum class PlayerType
{
    FPS = 0, // the search ray starts at the object's own height
    TPS = 1  // the search ray starts rayHeight above the feet
};

class EnterExitPlayer : public bt::Component
{
    BT_COMPONENT(EnterExitPlayer, bt::Component)
public:
    PlayerType playerType = PlayerType::FPS;
    bt::ObjectRef rootOfPlayer; // the whole player object moved into the car; the hierarchy's root if unset
    bt::ObjectRef meshOfPlayer; // the body hidden while driving; this component sits on it or below it
    float maxRayDistance = 2.0f;
    float rayHeight = 1.0f;
    bt::ObjectRef TPSCamera;
    bool showGui = false; // a car is within reach this frame

    static void describe(bt::TypeBuilder<EnterExitPlayer>& t);

    // "Press ''F'' key to Get In" for the get-in key (the kit's enter/exit key, or the one the player
    // chose in the controls), named as the engine names keys.
    static std::string promptText();
    static constexpr float PROMPT_FONT = 24.0f; // reference pixels (UiScale)
    static constexpr bt::Color PROMPT_BACKING{0.0f, 0.0f, 0.0f, 0.55f};
    // Draws a prompt at the top left of the area: scaled text on a backing panel.
    static void drawPrompt(const bt::Rect& area, const std::string& text);

    void onCreate() override;
    void onEnable() override;
    void onStart() override;
    void onUpdate() override;
    void onOverlay() override;

private:
    void setOnFootMode(bool onFoot);
    // The body a car took in or let out is this player's (the one this component sits on or below).
    bool isMine(const bt::SceneObject* body) const;

    bool _began = false; // the first switch-on has set the on-foot mode
    void tryEnter(bt::SceneObject& hitObject);
};
} // namespace game

template <> struct bt::EnumNames<game::PlayerType>
{
    static constexpr std::pair<const char*, game::PlayerType> values[] = {{"FPS", game::PlayerType::FPS},
                                                                          {"TPS", game::PlayerType::TPS}};
};
