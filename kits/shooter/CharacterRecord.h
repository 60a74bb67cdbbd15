// One entry of the character registry: a live character's object, its brain if it has one, and
// its side number if the level gives it one. Records are plain values; their handles read as none
// once the character is gone.
#pragma once

#include "engine/core/Component.h"
#include "kits/shooter/CharacterBrain.h"

#include <optional>

namespace bt
{
class CombatCharacter;

struct CharacterRecord
{
    ObjectRef object;
    Ref<CharacterBrain> brain;
    std::optional<int> side;
    Ref<CombatCharacter> character; // none for a record of an object that is not a character

    // The record of any object: its own brain, and the side of its own character if any.
    static CharacterRecord of(SceneObject& obj);

    bool hasBrain() const { return static_cast<bool>(brain); }
    // Both numbered: same number. Otherwise: both or neither have a brain. So with no numbers in
    // the scene all soldiers are friends and the player is everybody's enemy.
    bool isSameSide(const CharacterRecord& other) const;
    Vec3 position() const;

    // The main camera's viewport point of the character's position; (0, 0, 0) without a camera.
    Vec3 viewportPoint() const;
    // The same for where the character is drawn this frame: for what is laid over the picture
    // (bars, arrows), which would otherwise step at the simulation's rate.
    Vec3 drawnViewportPoint() const;
    // In front of the main camera and inside the screen by `margin` (a fraction of the screen
    // height on every edge).
    bool isOnScreen(float margin) const;
    static bool isOnScreen(const Vec3& viewport, float margin, float screenWidth, float screenHeight);
};
} // namespace bt
