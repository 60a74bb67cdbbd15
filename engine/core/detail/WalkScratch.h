// The buffers the world's tree walks reuse (messages, waking, switching off): what a walk visits,
// the components of one object, and a depth-first stack.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/detail/ScratchStack.h"

namespace bt::detail
{
struct WalkScratch
{
    ScratchStack<ObjectRef> objects;
    ScratchStack<ComponentRef> components;
    ScratchStack<SceneObject*> stack;

    // The object and everything below it, depth first in tree order, into `out`.
    void collectTree(SceneObject& root, std::vector<ObjectRef>& out);
    // Handles to the object's components, in component order: a walk over them survives
    // components added or removed by the hooks it calls.
    static void collectComponents(const SceneObject& obj, std::vector<ComponentRef>& out);
};
} // namespace bt::detail
