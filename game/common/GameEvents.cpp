#include "game/common/GameEvents.h"

namespace game
{
void GameEvents::deliver(std::type_index kind, void* event)
{
    auto it = _listeners.find(kind);
    if (it == _listeners.end())
    {
        return;
    }
    ++_delivering;
    // By index and up to the count at the start: a handler may start more listeners (they hear the
    // next event), and the vector may grow under us.
    std::vector<Listener>& list = it->second;
    const size_t count = list.size();
    for (size_t i = 0; i < count && i < list.size(); ++i)
    {
        if (list[i].owner || list[i].forWorld)
        {
            // A copy: the handler may add listeners to this very list and move it.
            const std::function<void(void*)> call = list[i].call;
            call(event);
        }
    }
    --_delivering;
}

void GameEvents::dropGone(std::vector<Listener>& list)
{
    std::erase_if(list, [](const Listener& l) { return !l.owner && !l.forWorld; });
}
} // namespace game
