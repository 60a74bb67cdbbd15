// The combat overlay: after all updates of every frame, a health bar over the head of each aware
// soldier on screen and an arrow at the screen's edge pointing toward each aware soldier off it. Bars and
// arrows are copies of two prototype widgets kept in the scene, made children of this object.
#pragma once

#include "engine/core/Core.h"
#include "engine/ui/RectTransform.h"
#include "kits/shooter/CharacterRecord.h"

#include <map>
#include <vector>

namespace game
{
class EnemyDisplayManager : public bt::Component
{
    BT_COMPONENT(EnemyDisplayManager, bt::Component)
public:
    static void describe(bt::TypeBuilder<EnemyDisplayManager>& t);

    bt::Ref<bt::RectTransform> HealthPrototype; // its object carries a HealthBarWidget; unset: no bars
    bt::Ref<bt::RectTransform> ArrowPrototype;  // unset: no arrows
    bt::ObjectRef Player;                       // never gets a bar or an arrow
    // A bar's foot stands this far (metres) over the top of its soldier's head, crouched or standing,
    // and then Offset (screen heights) higher: over the head near and far, never across the body.
    float HeadClearance = 0.25f;
    bt::Vec2 Offset{0.0f, 0.01f};

    static constexpr float ON_SCREEN_MARGIN = 0.01f;
    static constexpr float ARROW_EDGE = 0.05f;

    // The arrow's angle (degrees, counter-clockwise) for a viewport point already mirrored when
    // behind the camera.
    static float arrowAngle(float x, float y);

    // The bar or arrow shown for a soldier; null when it has none.
    bt::SceneObject* barOf(const bt::SceneObject& enemy) const;
    bt::SceneObject* arrowOf(const bt::SceneObject& enemy) const;
    size_t barCount() const { return _bars.size(); }
    size_t arrowCount() const { return _away.size(); }

    void onLateUpdate() override;

private:
    struct ByHandle
    {
        bool operator()(const bt::ObjectRef& a, const bt::ObjectRef& b) const
        {
            return a.index() != b.index() ? a.index() < b.index() : a.generation() < b.generation();
        }
    };
    using Shown = std::map<bt::ObjectRef, bt::ObjectRef, ByHandle>;

    void updateBars();
    void updateArrows();
    void removeStale(Shown& shown);
    bool qualifies(const bt::CharacterRecord& r) const;
    bool kept(const bt::ObjectRef& enemy) const;
    bt::Vec3 headViewportPoint(const bt::CharacterRecord& r) const;
    bt::SceneObject* showFor(Shown& shown, const bt::ObjectRef& enemy, bt::RectTransform& prototype);

    Shown _bars;
    Shown _away;
    std::vector<bt::ObjectRef> _keep;
};
} // namespace game
