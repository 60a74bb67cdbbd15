// What World::each<T>() returns: the live components of kind T (and kinds derived from it) in
// creation order, for `for (T* t : world.each<T>())`; with inactive ones too for eachInactiveToo<T>().
#pragma once

#include "engine/core/Component.h"
#include "engine/core/detail/ComponentList.h"

#include <cstddef>
#include <iterator>
#include <type_traits>

namespace bt::detail
{
template <class T>
class KindRange
{
public:
    class iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using pointer = T**;
        using reference = T*;

        iterator() = default;
        T* operator*() const { return cast(_list->at(_index)); }
        iterator& operator++()
        {
            ++_index;
            skipHidden();
            return *this;
        }
        iterator operator++(int)
        {
            iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const iterator& o) const { return _index == o._index; }

    private:
        friend class KindRange;
        iterator(const ComponentList* list, size_t index, size_t end, bool inactiveToo)
            : _list(list), _index(index), _end(end), _inactiveToo(inactiveToo)
        {
            skipHidden();
        }
        // Read when reached, so a component destroyed or switched off earlier in the walk is passed.
        void skipHidden()
        {
            while (_index < _end && !visible(_list->at(_index), _inactiveToo))
            {
                ++_index;
            }
        }
        static bool visible(const Component* c, bool inactiveToo)
        {
            return c && !c->pendingDestroy() && (inactiveToo || c->object().activeInHierarchy());
        }
        static T* cast(Component* c)
        {
            // The list holds only components of T's kinds; a kind T that is not a component (an
            // interface some components have) needs the cross cast.
            if constexpr (std::is_base_of_v<Component, T>)
            {
                return static_cast<T*>(c);
            }
            else
            {
                return dynamic_cast<T*>(c);
            }
        }

        const ComponentList* _list = nullptr;
        size_t _index = 0;
        size_t _end = 0;
        bool _inactiveToo = false;
    };

    // `walks` counts the walks under way: the world compacts no list while one is.
    KindRange(const ComponentList& list, int& walks, bool inactiveToo = false)
        : _list(list), _end(list.size()), _walks(walks), _inactiveToo(inactiveToo)
    {
        ++_walks;
    }
    ~KindRange() { --_walks; }
    KindRange(const KindRange&) = delete;
    KindRange& operator=(const KindRange&) = delete;

    // Components created during the walk are not in it; removed ones are passed.
    iterator begin() const { return iterator(&_list, 0, _end, _inactiveToo); }
    iterator end() const { return iterator(&_list, _end, _end, _inactiveToo); }
    bool empty() const { return begin() == end(); }

private:
    const ComponentList& _list;
    size_t _end;
    int& _walks;
    bool _inactiveToo;
};
} // namespace bt::detail
