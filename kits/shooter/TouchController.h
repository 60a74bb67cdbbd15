// Touch play for a combat character seen from a high camera: the stick walks it relative to a
// forward direction that the camera hands over every frame, and "Fire" shoots straight ahead.
#pragma once

#include "engine/core/Component.h"

#include <string>

namespace bt
{
class CombatCharacter;

class TouchController : public Component
{
    BT_COMPONENT(TouchController, Component)
public:
    static void describe(TypeBuilder<TouchController>& t);

    // None: the character on this object or below it.
    Ref<CombatCharacter> character;
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    std::string fireButton = "Fire";
    float aimDistance = 20.0f; // how far ahead the character aims when firing
    int weaponSlot = 1;

    // The ground direction that counts as "up" on the stick; a zero direction walks nowhere.
    void setForward(const Vec3& direction);
    Vec3 forward() const { return _forward; }
    Vec3 right() const;

    void onCreate() override;
    void onUpdate() override;

private:
    Vec3 _forward{0.0f, 0.0f, 1.0f};
};
} // namespace bt
