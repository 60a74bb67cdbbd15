/*
 * Turns scene objects into registry records and answers side and screen questions from them. The
 * handles follow the live object, while the side number is a copy taken in of(). Screen checks run
 * from position() through the main camera to a static test on plain numbers.
 */
#include "kits/shooter/CharacterRecord.h"

#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "kits/shooter/CombatCharacter.h"

namespace bt
{
CharacterRecord CharacterRecord::of(SceneObject& obj)
{
    CharacterRecord r;
    r.object = obj.ref();
    r.brain = Ref<CharacterBrain>(obj.getComponent<CharacterBrain>());
    if (CombatCharacter* c = obj.getComponent<CombatCharacter>())
    {
        r.character = Ref<CombatCharacter>(c);
        // Zero is a valid side; a negative one leaves `side` empty, which sends isSameSide() to
        // its brain comparison.
        if (c->side >= 0)
        {
            r.side = c->side;
        }
    }
    return r;
}

bool CharacterRecord::isSameSide(const CharacterRecord& other) const
{
    if (side && other.side)
    {
        return *side == *other.side;
    }
    return hasBrain() == other.hasBrain();
}

Vec3 CharacterRecord::position() const
{
    const SceneObject* o = object.get();
    return o ? o->transform().position() : Vec3(0.0f);
}

Vec3 CharacterRecord::viewportPoint() const
{
    return MainCamera::worldToViewportPoint(position());
}

Vec3 CharacterRecord::drawnViewportPoint() const
{
    const SceneObject* o = object.get();
    return MainCamera::worldToViewportPoint(o ? o->transform().drawnPosition() : Vec3(0.0f));
}

bool CharacterRecord::isOnScreen(float margin) const
{
    return isOnScreen(viewportPoint(), margin, static_cast<float>(Screen::width()),
                      static_cast<float>(Screen::height()));
}

bool CharacterRecord::isOnScreen(const Vec3& vp, float margin, float screenWidth, float screenHeight)
{
    // The margin is measured in screen heights on every edge, so it is as wide as it is tall.
    const float mx = screenWidth > 0.0f ? margin * screenHeight / screenWidth : margin;
    // At 1920 by 1080 a margin of 0.1 gives mx = 0.05625, so x must lie within 0.05625 and
    // 0.94375. The z test rejects points behind the camera, whose x and y can still fall in range.
    return vp.x >= mx && vp.x <= 1.0f - mx && vp.y >= margin && vp.y <= 1.0f - margin && vp.z > 0.0f;
}
} // namespace bt
