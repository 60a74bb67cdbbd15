// The player's own layout of the on-screen controls below an object (`controls`, this one when not
// set) and of the driving panel's
// touch controls (the scene's VehicleDashboard): each control's place and size is kept in the
// saved settings ("Options.Layout." and its name; "Options.Layout.Driving." and the driving
// control's name) and restored when the scene loads. While editing, the game reads no input: a
// finger drags a control, or resizes it when it comes down on the control's outer quarter (away
// from its centre); reset brings the designer's layout of the page shown back. Two pages: the
// on-foot controls, and the driving panel's steering buttons and pedals (shown by the editor while
// the panel itself is hidden, the on-foot controls put away meanwhile). Editing while driving
// starts on the driving page; the on-foot page then shows the hidden on-foot controls until done.
#pragma once

#include "engine/core/Core.h"

#include <map>
#include <string>
#include <vector>

namespace bt
{
class RectTransform;
class Text;
class VehicleDashboard;
} // namespace bt

namespace game
{
class TouchLayout : public bt::Component
{
    BT_COMPONENT(TouchLayout, bt::Component)
public:
    inline static const std::string KEY_PREFIX = "Options.Layout.";
    inline static const std::string DRIVING_KEY_PREFIX = "Options.Layout.Driving.";
    static constexpr float MIN_SIZE = 60.0f;   // reference pixels
    static constexpr float MAX_SIZE = 1000.0f; // reference pixels

    bt::ObjectRef controls; // the on-foot controls' object; this object when not set
    bool editing = false;
    bool drivingPage = false; // editing the driving panel's controls rather than the on-foot ones
    // The page button's label: it names the page the button switches to.
    bt::Ref<bt::Text> pageLabel;

    static void describe(bt::TypeBuilder<TouchLayout>& t);

    void OnBtnEdit() { setEditing(true); }
    void OnBtnDone() { setEditing(false); }
    void OnBtnReset();
    void OnBtnPage() { showPage(!drivingPage); }
    void setEditing(bool on);
    void showPage(bool driving);

    void onCreate() override;
    void onUpdate() override;
    void onOverlay() override;
    void onDisable() override;

private:
    struct Place
    {
        bt::Vec2 position{0.0f};
        bt::Vec2 size{0.0f};
    };
    struct Grab
    {
        bt::Ref<bt::RectTransform> control; // an on-foot control, or
        int drivingControl = -1;            // one of the driving panel's
        bool resize = false;
        bt::Vec2 start{0.0f}; // finger, screen pixels
        bt::Vec2 centre{0.0f}; // the control's centre when grabbed, screen pixels
        Place from;
    };
    void restore(bt::RectTransform& rt);
    void save(const bt::RectTransform& rt) const;
    void restoreDriving();
    void saveDriving(int control) const;
    bt::RectTransform* controlAt(bt::Vec2 screenPoint) const;
    int drivingControlAt(bt::Vec2 screenPoint) const;
    bt::VehicleDashboard* dashboard() const;
    bt::SceneObject& onFootRoot() const;
    void putAwayOnFootControls(bool away);
    void refreshPageLabel();

    std::map<std::string, Place> _defaults;
    bt::Ref<bt::VehicleDashboard> _dashboard;
    std::vector<bt::Ref<bt::SceneObject>> _putAway; // on-foot controls hidden while the driving page shows
    bt::ObjectRef _shownForEditing; // the on-foot controls' object, hidden by the game, shown for the on-foot page
    std::map<int, Grab> _grabs; // by finger
};
} // namespace game
