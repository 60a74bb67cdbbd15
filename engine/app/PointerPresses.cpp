/*
 * Passes the position of every touch in its Began phase to the world's UiSystem; touches in other
 * phases are skipped.
 */
#include "engine/app/PointerPresses.h"

#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace bt
{
void PointerPresses::beginFrame(World& world)
{
    for (const Touch& t : Input::touches())
    {
        if (t.phase == TouchPhase::Began)
        {
            world.system<UiSystem>().pressAt(t.position);
        }
    }
}
} // namespace bt
