/*
 * Flattens a scene subtree, or one object's components, into refs appended to the caller's vector,
 * whose existing contents stay.
 */
#include "engine/core/detail/WalkScratch.h"

namespace bt::detail
{
void WalkScratch::collectTree(SceneObject& root, std::vector<ObjectRef>& out)
{
    auto pending = stack.lease();
    pending->push_back(&root);
    while (!pending->empty())
    {
        SceneObject* o = pending->back();
        pending->pop_back();
        out.push_back(o->ref());
        const auto& kids = o->transform().children();
        // The stack pops last in, first out, so pushing children in reverse keeps their order:
        // root with children A, B gives root, A, A's descendants, B.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        {
            pending->push_back(&(*it)->object());
        }
    }
}

void WalkScratch::collectComponents(const SceneObject& obj, std::vector<ComponentRef>& out)
{
    for (const auto& c : obj.components())
    {
        out.push_back(ComponentRef(c.get()));
    }
}
} // namespace bt::detail
