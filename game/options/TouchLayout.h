// The player's own layout of the on-screen controls below this object: each control's place and
// size is kept in the saved settings ("Options.Layout." and its name) and restored when the scene
// loads. While editing, the game reads no input: a finger drags a control, or resizes it when it
// comes down on the control's outer quarter (away from its centre); reset brings the designer's
// layout back.
#pragma once

#include "engine/core/Core.h"

#include <map>
#include <string>

namespace bt
{
class RectTransform;
} // namespace bt

namespace game
{
class TouchLayout : public bt::Component
{
    BT_COMPONENT(TouchLayout, bt::Component)
public:
    inline static const std::string KEY_PREFIX = "Options.Layout.";
    static constexpr float MIN_SIZE = 60.0f;   // reference pixels
    static constexpr float MAX_SIZE = 1000.0f; // reference pixels

    bool editing = false;

    static void describe(bt::TypeBuilder<TouchLayout>& t);

    void OnBtnEdit() { setEditing(true); }
    void OnBtnDone() { setEditing(false); }
    void OnBtnReset();
    void setEditing(bool on);

    void onCreate() override;
    void onUpdate() override;
    void onDisable() override;

private:
    struct Place
    {
        bt::Vec2 position{0.0f};
        bt::Vec2 size{0.0f};
    };
    struct Grab
    {
        bt::Ref<bt::RectTransform> control;
        bool resize = false;
        bt::Vec2 start{0.0f}; // finger, screen pixels
        Place from;
    };
    void restore(bt::RectTransform& rt);
    void save(const bt::RectTransform& rt) const;
    bt::RectTransform* controlAt(bt::Vec2 screenPoint) const;

    std::map<std::string, Place> _defaults;
    std::map<int, Grab> _grabs; // by finger
};
} // namespace game
