// Weak, generation-checked handles to scene objects and components. A handle whose target was
// destroyed reads as none; it never dangles.
#pragma once

#include "engine/core/Assert.h"

#include <cstdint>
#include <type_traits>

namespace bt
{
class SceneObject;
class Component;

namespace detail
{
// Base of everything a handle can point at: its slot in the handle table.
struct Identified
{
    uint32_t handleIndex = 0;
};

struct HandleSlot
{
    void* target = nullptr;
    uint32_t generation = 1;
};

// The table behind every handle. Slot 0 is never used, so a zero handle is none.
class HandleTable
{
public:
    static uint32_t acquire(void* target);
    static void release(uint32_t index);
    static void* lookup(uint32_t index, uint32_t generation);
    static uint32_t generation(uint32_t index);
};
} // namespace detail

template <class T>
class Ref
{
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target);
    Ref(T& target) : Ref(&target) {}
    template <class U>
        requires std::is_base_of_v<T, U>
    Ref(const Ref<U>& other) : _index(other.index()), _generation(other.generation())
    {
    }

    // The target, or nullptr once it is destroyed (or when never set).
    T* get() const;
    // Reaching through a handle that reads none is a programming error: test it first.
    T* operator->() const { return checked(); }
    T& operator*() const { return *checked(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return _index == o._index && _generation == o._generation; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }

    uint32_t index() const { return _index; }
    uint32_t generation() const { return _generation; }
    void reset() { _index = 0, _generation = 0; }

private:
    T* checked() const
    {
        T* target = get();
        BT_ASSERT(target, "a handle that reads none was dereferenced");
        return target;
    }

    uint32_t _index = 0;
    uint32_t _generation = 0;
};

template <class T>
Ref<T>::Ref(T* target)
{
    if (target)
    {
        _index = static_cast<detail::Identified*>(target)->handleIndex;
        _generation = _index ? detail::HandleTable::generation(_index) : 0;
    }
}

template <class T>
T* Ref<T>::get() const
{
    void* p = detail::HandleTable::lookup(_index, _generation);
    return p ? static_cast<T*>(static_cast<detail::Identified*>(p)) : nullptr;
}

// A handle to the same target as a more specific kind; none when the target is not of that kind.
template <class T, class U>
Ref<T> refCast(const Ref<U>& r)
{
    return Ref<T>(dynamic_cast<T*>(r.get()));
}

using ObjectRef = Ref<SceneObject>;
} // namespace bt
