#include "engine/core/detail/ComponentList.h"

#include <algorithm>

namespace bt::detail
{
void ComponentList::remove(uint64_t serial)
{
    // Entries stay in creation order, so the component is found by its serial.
    auto it = std::lower_bound(_entries.begin(), _entries.end(), serial,
                               [](const Entry& e, uint64_t s) { return e.serial < s; });
    if (it != _entries.end() && it->serial == serial && it->component)
    {
        it->component = nullptr;
        ++_removed;
    }
}

void ComponentList::compact()
{
    if (_removed == 0 || _removed < _entries.size() / 4)
    {
        return;
    }
    std::erase_if(_entries, [](const Entry& e) { return e.component == nullptr; });
    _removed = 0;
}
} // namespace bt::detail
