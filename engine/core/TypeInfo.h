// Type descriptions of components: name, base kind, factory, designer fields and named methods
// (message handlers, delayed calls, routines started by name, button handlers).
//
// In the header:   class CarColor : public bt::Component { BT_COMPONENT(CarColor, bt::Component) ... };
// In the .cpp:     BT_REGISTER_COMPONENT(CarColor)
//                  void CarColor::describe(bt::TypeBuilder<CarColor>& t) { t.field("colors", &CarColor::colors); }
#pragma once

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace bt
{
class Component;

// The frame loop's per-frame hooks; a kind's `hooks` mask says which of them it defines, so the
// loop calls only the components that have something to do in that phase.
enum FrameHook : uint8_t
{
    HOOK_FIXED_UPDATE = 1,
    HOOK_UPDATE = 2,
    HOOK_LATE_UPDATE = 4,
    HOOK_OVERLAY = 8,
    HOOK_ALL = 15
};

struct MethodInfo
{
    std::string name;
    bool takesArgument = false;
    // Calls the method; a method that returns a Routine is started on the component.
    std::function<void(Component&, const std::any&)> call;
};

class TypeInfo
{
public:
    TypeInfo(std::string name, const TypeInfo* base) : _name(std::move(name)), _base(base) {}

    const std::string& name() const { return _name; }
    const TypeInfo* base() const { return _base; }
    bool isA(const TypeInfo& other) const;
    bool canCreate() const { return static_cast<bool>(_factory); }
    std::unique_ptr<Component> create() const { return _factory ? _factory() : nullptr; }

    // Own fields after those of the base kinds.
    std::vector<const FieldInfo*> allFields() const;
    const FieldInfo* findField(std::string_view name) const;
    // Derived kinds' methods hide their bases' methods of the same name.
    const MethodInfo* findMethod(std::string_view name) const;
    // What only the whole built tree can show (a handler named on a referenced component): this
    // kind's and its bases' checks, each problem written "field: what is wrong".
    void checkContent(const Component& c, std::vector<std::string>& problems) const;
    // This kind or the nearest of its bases that may stand once per object; null when none is.
    const TypeInfo* onePerObjectKind() const
    {
        const TypeInfo* t = this;
        while (t && !t->onePerObject)
        {
            t = t->_base;
        }
        return t;
    }

    // Filled by TypeRegistry::define.
    uint8_t hooks = HOOK_ALL; // FrameHook bits of the hooks the kind (or a base kind) overrides
    bool onePerObject = false;
    std::function<std::unique_ptr<Component>()> _factory;
    std::vector<FieldInfo> _fields;
    std::vector<MethodInfo> _methods;
    std::function<void(const Component&, std::vector<std::string>&)> _contentCheck;

private:
    std::string _name;
    const TypeInfo* _base;
};

namespace detail
{
template <class A>
bool anyToArg(const std::any& in, A& out)
{
    if (!in.has_value())
    {
        out = A{};
        return true;
    }
    if (const A* p = std::any_cast<A>(&in))
    {
        out = *p;
        return true;
    }
    if constexpr (std::is_arithmetic_v<A>)
    {
        if (const int* i = std::any_cast<int>(&in)) { out = static_cast<A>(*i); return true; }
        if (const float* f = std::any_cast<float>(&in)) { out = static_cast<A>(*f); return true; }
        if (const double* d = std::any_cast<double>(&in)) { out = static_cast<A>(*d); return true; }
        if (const bool* b = std::any_cast<bool>(&in)) { out = static_cast<A>(*b); return true; }
    }
    if constexpr (std::is_same_v<A, std::string>)
    {
        if (const char* const* s = std::any_cast<const char*>(&in)) { out = *s; return true; }
    }
    return false;
}

template <class R>
void finishCall(Component& c, R&& result);
void reportArgumentMismatch(const Component& c, std::string_view method);

// Whether T (or a base between it and Component) overrides a hook: &T::hook then names that
// class's function, not Component's. A hook T has made private cannot be named here; it counts
// as overridden, which only costs a call.
#define BT_DETAIL_OVERRIDES(hook)                                                                                      \
    template <class T, class Base>                                                                                     \
    constexpr bool overrides_##hook()                                                                                  \
    {                                                                                                                  \
        if constexpr (requires { &T::hook; })                                                                          \
        {                                                                                                              \
            return !std::is_same_v<decltype(&T::hook), void (Base::*)()>;                                              \
        }                                                                                                              \
        else                                                                                                           \
        {                                                                                                              \
            return true;                                                                                               \
        }                                                                                                              \
    }
BT_DETAIL_OVERRIDES(onFixedUpdate)
BT_DETAIL_OVERRIDES(onUpdate)
BT_DETAIL_OVERRIDES(onLateUpdate)
BT_DETAIL_OVERRIDES(onOverlay)
#undef BT_DETAIL_OVERRIDES

template <class T, class Base>
constexpr uint8_t hooksOf()
{
    if constexpr (std::is_same_v<T, Base>)
    {
        return HOOK_ALL; // a component kind without a description of its own answers for itself
    }
    else
    {
        return static_cast<uint8_t>((overrides_onFixedUpdate<T, Base>() ? HOOK_FIXED_UPDATE : 0) |
                                    (overrides_onUpdate<T, Base>() ? HOOK_UPDATE : 0) |
                                    (overrides_onLateUpdate<T, Base>() ? HOOK_LATE_UPDATE : 0) |
                                    (overrides_onOverlay<T, Base>() ? HOOK_OVERLAY : 0));
    }
}
} // namespace detail

template <class T>
class TypeBuilder : public RecordBuilder<T>
{
public:
    TypeBuilder(TypeInfo& info) : RecordBuilder<T>(info._fields), _info(info) {}

    // Component fields are read and written through a Component* owner, so base kinds' fields
    // work on derived components. Rules (a Range, a SceneName) follow the member.
    template <class F, class... Rules>
    TypeBuilder& field(const char* name, F T::*member, const Rules&... rules)
    {
        _info._fields.push_back(detail::makeField<T, Component>(name, member, rules...));
        return *this;
    }

    // An object may hold one component of this kind (or of a kind derived from it), not two.
    TypeBuilder& onePerObject()
    {
        _info.onePerObject = true;
        return *this;
    }

    // A check of the loaded content, run once references are resolved (see TypeInfo::checkContent).
    TypeBuilder& contentCheck(void (*check)(const T&, std::vector<std::string>& problems))
    {
        _info._contentCheck = [check](const Component& c, std::vector<std::string>& problems) {
            check(static_cast<const T&>(c), problems);
        };
        return *this;
    }

    // A method callable by name: void f(), void f(A), Routine f(), Routine f(A).
    template <class R>
    TypeBuilder& method(const char* name, R (T::*fn)())
    {
        _info._methods.push_back(MethodInfo{name, false, [fn](Component& c, const std::any&) {
                                                if constexpr (std::is_void_v<R>)
                                                    (static_cast<T&>(c).*fn)();
                                                else
                                                    detail::finishCall(c, (static_cast<T&>(c).*fn)());
                                            }});
        return *this;
    }
    template <class R, class Arg>
    TypeBuilder& method(const char* name, R (T::*fn)(Arg))
    {
        using A = std::remove_cvref_t<Arg>;
        std::string methodName = name;
        _info._methods.push_back(MethodInfo{name, true, [fn, methodName](Component& c, const std::any& arg) {
                                                A value{};
                                                if (!detail::anyToArg(arg, value))
                                                {
                                                    detail::reportArgumentMismatch(c, methodName);
                                                    return;
                                                }
                                                if constexpr (std::is_void_v<R>)
                                                    (static_cast<T&>(c).*fn)(value);
                                                else
                                                    detail::finishCall(c, (static_cast<T&>(c).*fn)(value));
                                            }});
        return *this;
    }

private:
    TypeInfo& _info;
};

template <class T>
concept HasDescribe = requires(TypeBuilder<T>& b) { T::describe(b); };

class TypeRegistry
{
public:
    static const TypeInfo* find(std::string_view name);
    static std::vector<const TypeInfo*> all();

    template <class T>
    static const TypeInfo& define(const char* name, const TypeInfo* base)
    {
        TypeInfo& info = add(name, base);
        info.hooks = detail::hooksOf<T, Component>();
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        {
            info._factory = [] { return std::unique_ptr<Component>(new T()); };
        }
        if constexpr (HasDescribe<T>)
        {
            TypeBuilder<T> b(info);
            T::describe(b);
        }
        return info;
    }

private:
    static TypeInfo& add(const char* name, const TypeInfo* base);
};
} // namespace bt

// Declares a component kind inside its class body.
#define BT_COMPONENT(Class, Base)                                                                                      \
public:                                                                                                                \
    using Super = Base;                                                                                                \
    static const ::bt::TypeInfo& staticType();                                                                         \
    const ::bt::TypeInfo& type() const override { return staticType(); }                                               \
                                                                                                                       \
private:

// Registers a component kind; put it in the kind's .cpp, in the kind's namespace.
#define BT_REGISTER_COMPONENT(Class)                                                                                   \
    const ::bt::TypeInfo& Class::staticType()                                                                          \
    {                                                                                                                  \
        static const ::bt::TypeInfo& info = ::bt::TypeRegistry::define<Class>(#Class, &Super::staticType());          \
        return info;                                                                                                   \
    }                                                                                                                  \
    [[maybe_unused]] static const ::bt::TypeInfo& bt_registered_##Class = Class::staticType();
