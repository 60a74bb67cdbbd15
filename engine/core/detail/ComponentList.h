// Components in creation order, each with its serial; a removed one reads as null until the list
// is compacted, so a walk by index survives removals made during it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bt
{
class Component;

namespace detail
{
class ComponentList
{
public:
    struct Entry
    {
        uint64_t serial;
        Component* component;
    };

    // Serials only grow, so appending keeps the list in creation order.
    void add(Component& c, uint64_t serial) { _entries.push_back({serial, &c}); }
    void remove(uint64_t serial);
    // Drops the null entries once they are a quarter of the list.
    void compact();

    size_t size() const { return _entries.size(); }
    Component* at(size_t i) const { return _entries[i].component; }
    const std::vector<Entry>& entries() const { return _entries; }

private:
    std::vector<Entry> _entries;
    size_t _removed = 0;
};
} // namespace detail
} // namespace bt
