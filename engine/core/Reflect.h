// Field reflection: how a designer setting of a component (or of a value record inside one) is
// read from content values and written back for dumps. Every field type has a FieldCodec.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Value.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace bt
{
class TypeInfo;
class SceneObject;
class Component;

// What a reference names once it is resolved: an object, or a component and its object.
struct ReferenceTarget
{
    SceneObject* object = nullptr;
    Component* component = nullptr;
};

// The steps from a component to one of its reference slots: field names and "[i]" list items,
// e.g. {"parts", "[1]"} or {"onClick", "[0]", "target"}.
using FieldSteps = std::span<const std::string>;

// What the content loader offers a codec while a file is read. Errors name the field being read;
// the loader adds the file and object path.
class LoadContext
{
public:
    virtual ~LoadContext() = default;
    virtual void error(std::string_view what) = 0;
    // References are resolved once the whole tree is built. The slot is the field being read (its
    // steps, as pushField left them), not its address: a later override may replace the list that
    // holds it. A null type asks for an object.
    virtual void deferReference(std::string path, const TypeInfo* componentType) = 0;
    // Loads (or finds already loaded) an asset of the given kind; null with an error on failure.
    virtual std::shared_ptr<void> loadAsset(std::type_index kind, const std::string& path) = 0;
    // A named content resource that is not an asset file (a template); null when unknown.
    virtual std::shared_ptr<const void> findResource(std::string_view kind, const std::string& name) = 0;

    // Whether values are held to the rules their fields declare (a copy of a live object is not:
    // play may have taken a value where a designer may not set it, as health below 0).
    virtual bool checksRules() const { return true; }
    // Whether `name` is one of the project's scenes.
    virtual bool knowsScene(const std::string& name) const = 0;

    void pushField(std::string name) { _fieldPath.push_back(std::move(name)); }
    void popField() { _fieldPath.pop_back(); }
    std::string fieldPath() const;
    const std::vector<std::string>& fieldSteps() const { return _fieldPath; }

private:
    std::vector<std::string> _fieldPath;
};

// Most items one list of a content file may hold: far beyond any list the game's content has (a
// few dozen), low enough that a runaway list is refused before it is built.
inline constexpr size_t MAX_LIST_ITEMS = 10000;

// What a designer field may hold, declared in its registration: a number from min to max (both
// included; every part of a vector alike), or for lists and texts a count of items or characters.
struct Range
{
    double min = 0;
    double max = 0;
};
// Marks a text field that names a scene: it must be one of content/project.json's scenes, or empty
// for none.
struct SceneName
{
};

struct FieldInfo;
// The rules a field's registration declares; the content loader holds read values to them.
struct FieldRules
{
    std::optional<Range> range;
    bool namesScene = false;
    // The fields of the record the field holds (itself, or as list items), for listings.
    const std::vector<FieldInfo>* (*recordFields)() = nullptr;
};

struct FieldInfo
{
    std::string name;
    FieldRules rules;
    std::function<bool(void* owner, const Value&, LoadContext&)> read;
    std::function<Value(const void* owner)> write;
    // Puts a resolved reference into the slot the steps name below this field; false when there
    // is no reference slot there.
    std::function<bool(void* owner, FieldSteps steps, const ReferenceTarget&)> assign;
};

template <class T, class Enable = void>
struct FieldCodec; // specialised per field type below (and by other layers for their own types)

namespace detail
{
// Codecs of kinds that hold references offer assign(); every other kind has no slot to fill.
template <class F>
bool assignSlot(F& slot, FieldSteps steps, const ReferenceTarget& target)
{
    if constexpr (requires { FieldCodec<F>::assign(slot, steps, target); })
    {
        return FieldCodec<F>::assign(slot, steps, target);
    }
    else
    {
        return false;
    }
}
// "[i]" back to i; false for anything else or an index past `size`.
bool parseIndexStep(const std::string& step, size_t size, size_t& index);
} // namespace detail

// Names of an enum's values, for content that writes enums by name.
template <class E>
struct EnumNames; // specialise: static constexpr std::pair<const char*, E> values[] = {...};

namespace detail
{
// A field's registration: how to read, write and fill it, held to the rules given (Range,
// SceneName). `Base` is what the owner pointer points at: the record itself, or Component.
template <class T, class Base, class F, class... Rules>
FieldInfo makeField(const char* name, F T::*member, const Rules&... rules);
} // namespace detail

// Collects the fields of a record or component type.
template <class T>
class RecordBuilder
{
public:
    explicit RecordBuilder(std::vector<FieldInfo>& fields) : _fields(fields) {}

    template <class F, class... Rules>
    RecordBuilder& field(const char* name, F T::*member, const Rules&... rules)
    {
        _fields.push_back(detail::makeField<T, T>(name, member, rules...));
        return *this;
    }

protected:
    std::vector<FieldInfo>& _fields;
};

// Reads a record's members by name; unknown names are errors.
bool readRecordFields(const std::vector<FieldInfo>& fields, void* owner, const Value& v, LoadContext& ctx,
                      std::string_view typeName);
Value writeRecordFields(const std::vector<FieldInfo>& fields, const void* owner);
bool assignRecordField(const std::vector<FieldInfo>& fields, void* owner, FieldSteps steps,
                       const ReferenceTarget& target);
// Absolute path of an object ("/Parent/Child"), as references are written.
std::string objectPathOf(const SceneObject* obj);
std::string componentPathOf(const Component* c);

template <class T>
concept Record = requires(RecordBuilder<T>& b) { T::describe(b); };

namespace detail
{
template <class F>
inline constexpr bool isList = false;
template <class I>
inline constexpr bool isList<std::vector<I>> = true;
template <class I, size_t N>
inline constexpr bool isList<std::array<I, N>> = true;
template <class F>
inline constexpr bool isFloatVector = false;
template <int N>
inline constexpr bool isFloatVector<glm::vec<N, float, glm::defaultp>> = true;
template <class F>
inline constexpr bool isNumber = std::is_arithmetic_v<F> && !std::is_same_v<F, bool>;
template <class F>
inline constexpr bool takesRange = isNumber<F> || isList<F> || isFloatVector<F> || std::is_same_v<F, std::string>;

template <class F>
void addRule(FieldRules& rules, const Range& range)
{
    static_assert(takesRange<F>, "a Range fits numbers, vectors, lists and texts");
    rules.range = range;
}
template <class F>
void addRule(FieldRules& rules, SceneName)
{
    static_assert(std::is_same_v<F, std::string>, "a SceneName marks a text field");
    rules.namesScene = true;
}

// Each says what is wrong on the context and gives false when the value breaks the range.
bool numberInRange(double value, double min, double max, bool whole, LoadContext& ctx);
bool countInRange(size_t count, const Range& range, const char* unit, LoadContext& ctx);
size_t characterCount(const std::string& text); // UTF-8 characters, not bytes
bool refuseUnknownScene(const std::string& name, LoadContext& ctx);

template <class F>
bool inRange(const F& value, const Range& r, LoadContext& ctx)
{
    if constexpr (isNumber<F>)
    {
        // A float is held to the bounds as a float reads them, so 0.01 admits 0.01.
        const double min = static_cast<double>(static_cast<F>(r.min));
        const double max = static_cast<double>(static_cast<F>(r.max));
        return numberInRange(static_cast<double>(value), min, max, std::is_integral_v<F>, ctx);
    }
    else if constexpr (isFloatVector<F>)
    {
        bool ok = true;
        for (int i = 0; i < F::length(); ++i)
        {
            ok = ok && inRange(value[i], r, ctx);
        }
        return ok;
    }
    else if constexpr (std::is_same_v<F, std::string>)
    {
        return countInRange(characterCount(value), r, "characters", ctx);
    }
    else
    {
        return countInRange(value.size(), r, "items", ctx);
    }
}

template <class F>
bool followsRules(const F& value, const FieldRules& rules, LoadContext& ctx)
{
    if constexpr (takesRange<F>)
    {
        if (rules.range && !inRange(value, *rules.range, ctx))
        {
            return false;
        }
    }
    if constexpr (std::is_same_v<F, std::string>)
    {
        if (rules.namesScene && !value.empty() && !ctx.knowsScene(value))
        {
            return refuseUnknownScene(value, ctx);
        }
    }
    return true;
}

using RecordFieldsFn = const std::vector<FieldInfo>* (*)();

template <class F>
RecordFieldsFn recordFieldsOf()
{
    if constexpr (Record<F>)
    {
        return [] { return &FieldCodec<F>::fields(); };
    }
    else if constexpr (isList<F>)
    {
        return recordFieldsOf<typename F::value_type>();
    }
    else
    {
        return nullptr;
    }
}

template <class T, class Base, class F, class... Rules>
FieldInfo makeField(const char* name, F T::*member, const Rules&... rules)
{
    FieldInfo info;
    info.name = name;
    (addRule<F>(info.rules, rules), ...);
    info.rules.recordFields = recordFieldsOf<F>();
    const FieldRules held = info.rules;
    info.read = [member, held](void* owner, const Value& v, LoadContext& ctx) {
        F& slot = static_cast<T*>(static_cast<Base*>(owner))->*member;
        return FieldCodec<F>::read(slot, v, ctx) && (!ctx.checksRules() || followsRules(slot, held, ctx));
    };
    info.write = [member](const void* owner) {
        return FieldCodec<F>::write(static_cast<const T*>(static_cast<const Base*>(owner))->*member);
    };
    info.assign = [member](void* owner, FieldSteps steps, const ReferenceTarget& target) {
        return assignSlot(static_cast<T*>(static_cast<Base*>(owner))->*member, steps, target);
    };
    return info;
}
} // namespace detail

// ---- Codecs of the basic kinds ---------------------------------------------------------------

template <>
struct FieldCodec<bool>
{
    static bool read(bool& out, const Value& v, LoadContext& ctx)
    {
        if (!v.isBool())
        {
            ctx.error(std::string("expected true or false, found ") + v.kindName());
            return false;
        }
        out = v.asBool();
        return true;
    }
    static Value write(bool b) { return b; }
};

template <>
struct FieldCodec<int32_t>
{
    static bool read(int32_t& out, const Value& v, LoadContext& ctx)
    {
        if (!v.isNumber() || v.asNumber() != std::floor(v.asNumber()) ||
            v.asNumber() < std::numeric_limits<int32_t>::min() || v.asNumber() > std::numeric_limits<int32_t>::max())
        {
            ctx.error(std::string("expected a 32-bit whole number, found ") +
                      (v.isNumber() ? "a number out of range or with a fraction" : v.kindName()));
            return false;
        }
        out = static_cast<int32_t>(v.asNumber());
        return true;
    }
    static Value write(int32_t i) { return i; }
};

namespace detail
{
// A number that a float holds without turning into infinity.
inline bool fitsFloat(double d) { return std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max()); }
} // namespace detail

template <>
struct FieldCodec<float>
{
    static bool read(float& out, const Value& v, LoadContext& ctx)
    {
        if (!v.isNumber())
        {
            ctx.error(std::string("expected a number, found ") + v.kindName());
            return false;
        }
        if (!detail::fitsFloat(v.asNumber()))
        {
            ctx.error("expected a number, found one beyond the range of a 32-bit float");
            return false;
        }
        out = static_cast<float>(v.asNumber());
        return true;
    }
    static Value write(float f) { return std::isfinite(f) ? Value(f) : Value(); }
};

template <>
struct FieldCodec<std::string>
{
    static bool read(std::string& out, const Value& v, LoadContext& ctx)
    {
        if (!v.isString())
        {
            ctx.error(std::string("expected text, found ") + v.kindName());
            return false;
        }
        out = v.asString();
        return true;
    }
    static Value write(const std::string& s) { return s; }
};

namespace detail
{
// "[i]" for list items in error paths; built in steps because g++ 12 at -O3 reports a false
// -Wrestrict for "[" + text + "]".
inline std::string indexField(size_t i)
{
    std::string key(1, '[');
    key += std::to_string(i);
    key += ']';
    return key;
}
bool readFloats(float* out, int count, const Value& v, LoadContext& ctx);
Value writeFloats(const float* in, int count);
} // namespace detail

template <int N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>>
{
    using V = glm::vec<N, float, glm::defaultp>;
    static bool read(V& out, const Value& v, LoadContext& ctx) { return detail::readFloats(&out[0], N, v, ctx); }
    static Value write(const V& in) { return detail::writeFloats(&in[0], N); }
};

// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color>
{
    static bool read(Color& out, const Value& v, LoadContext& ctx);
    static Value write(const Color& c);
};

template <class E>
    requires std::is_enum_v<E>
struct FieldCodec<E>
{
    static bool read(E& out, const Value& v, LoadContext& ctx)
    {
        if (v.isString())
        {
            for (const auto& [name, value] : EnumNames<E>::values)
            {
                if (v.asString() == name)
                {
                    out = value;
                    return true;
                }
            }
        }
        std::string names;
        for (const auto& [name, value] : EnumNames<E>::values)
        {
            names += names.empty() ? "" : ", ";
            names += name;
        }
        ctx.error("expected one of " + names + ", found " +
                  (v.isString() ? "\"" + v.asString() + "\"" : std::string(v.kindName())));
        return false;
    }
    static Value write(E e)
    {
        for (const auto& [name, value] : EnumNames<E>::values)
        {
            if (value == e)
            {
                return name;
            }
        }
        return static_cast<int>(e);
    }
};

template <class T>
struct FieldCodec<std::vector<T>>
{
    static bool read(std::vector<T>& out, const Value& v, LoadContext& ctx)
    {
        if (!v.isArray())
        {
            ctx.error(std::string("expected a list, found ") + v.kindName());
            return false;
        }
        if (v.asArray().size() > MAX_LIST_ITEMS)
        {
            ctx.error("a list of " + std::to_string(v.asArray().size()) + " items, more than the " +
                      std::to_string(MAX_LIST_ITEMS) + " one list may hold");
            return false;
        }
        out.clear();
        out.resize(v.asArray().size());
        bool ok = true;
        for (size_t i = 0; i < out.size(); ++i)
        {
            ctx.pushField(detail::indexField(i));
            if constexpr (std::is_same_v<T, bool>)
            {
                bool b = false;
                ok = FieldCodec<bool>::read(b, v.asArray()[i], ctx) && ok;
                out[i] = b;
            }
            else
            {
                ok = FieldCodec<T>::read(out[i], v.asArray()[i], ctx) && ok;
            }
            ctx.popField();
        }
        return ok;
    }
    static bool assign(std::vector<T>& slot, FieldSteps steps, const ReferenceTarget& target)
    {
        size_t i = 0;
        if (steps.empty() || !detail::parseIndexStep(steps[0], slot.size(), i))
        {
            return false;
        }
        if constexpr (std::is_same_v<T, bool>)
        {
            return false;
        }
        else
        {
            return detail::assignSlot(slot[i], steps.subspan(1), target);
        }
    }
    static Value write(const std::vector<T>& in)
    {
        Value::Array a;
        for (const auto& item : in)
        {
            a.push_back(FieldCodec<T>::write(item));
        }
        return a;
    }
};

template <class T, size_t N>
struct FieldCodec<std::array<T, N>>
{
    static bool read(std::array<T, N>& out, const Value& v, LoadContext& ctx)
    {
        if (!v.isArray() || v.asArray().size() != N)
        {
            ctx.error("expected a list of " + std::to_string(N) + " items");
            return false;
        }
        bool ok = true;
        for (size_t i = 0; i < N; ++i)
        {
            ctx.pushField(detail::indexField(i));
            ok = FieldCodec<T>::read(out[i], v.asArray()[i], ctx) && ok;
            ctx.popField();
        }
        return ok;
    }
    static bool assign(std::array<T, N>& slot, FieldSteps steps, const ReferenceTarget& target)
    {
        size_t i = 0;
        return !steps.empty() && detail::parseIndexStep(steps[0], N, i) &&
               detail::assignSlot(slot[i], steps.subspan(1), target);
    }
    static Value write(const std::array<T, N>& in)
    {
        Value::Array a;
        for (const auto& item : in)
        {
            a.push_back(FieldCodec<T>::write(item));
        }
        return a;
    }
};

// Value records with a static describe(RecordBuilder<T>&): { "field": value, ... }.
template <Record T>
struct FieldCodec<T>
{
    static const std::vector<FieldInfo>& fields()
    {
        static const std::vector<FieldInfo> f = [] {
            std::vector<FieldInfo> list;
            RecordBuilder<T> b(list);
            T::describe(b);
            return list;
        }();
        return f;
    }
    static bool read(T& out, const Value& v, LoadContext& ctx) { return readRecordFields(fields(), &out, v, ctx, ""); }
    static Value write(const T& in) { return writeRecordFields(fields(), &in); }
    static bool assign(T& slot, FieldSteps steps, const ReferenceTarget& target)
    {
        return assignRecordField(fields(), &slot, steps, target);
    }
};

// Object references: an absolute path "/A/B" or null.
template <>
struct FieldCodec<Ref<SceneObject>>
{
    static bool read(Ref<SceneObject>& out, const Value& v, LoadContext& ctx);
    static Value write(const Ref<SceneObject>& r);
    static bool assign(Ref<SceneObject>& slot, FieldSteps steps, const ReferenceTarget& target);
};

// Component references: "/A/B:TypeName", or "/A/B" for the first component of the field's kind.
template <class T>
    requires std::is_base_of_v<Component, T>
struct FieldCodec<Ref<T>>
{
    static bool read(Ref<T>& out, const Value& v, LoadContext& ctx)
    {
        out.reset();
        if (v.isNull())
        {
            return true;
        }
        if (!v.isString())
        {
            ctx.error(std::string("expected a component reference (\"/Path:Kind\") or null, found ") + v.kindName());
            return false;
        }
        ctx.deferReference(v.asString(), &T::staticType());
        return true;
    }
    static bool assign(Ref<T>& slot, FieldSteps steps, const ReferenceTarget& target)
    {
        if (!steps.empty())
        {
            return false;
        }
        slot = Ref<T>(dynamic_cast<T*>(target.component));
        return true;
    }
    static Value write(const Ref<T>& r)
    {
        const T* c = r.get();
        return c ? Value(componentPathOf(c)) : Value();
    }
};

// A shared asset (a texture, a sound clip) named by its path under content/.
template <class T>
struct Asset
{
    std::string path;
    std::shared_ptr<T> data;
    explicit operator bool() const { return data != nullptr; }
    T* get() const { return data.get(); }
    T* operator->() const { return data.get(); }
};

template <class T>
struct FieldCodec<Asset<T>>
{
    static bool read(Asset<T>& out, const Value& v, LoadContext& ctx)
    {
        out = {};
        if (v.isNull())
        {
            return true;
        }
        if (!v.isString())
        {
            ctx.error(std::string("expected an asset path, found ") + v.kindName());
            return false;
        }
        out.path = v.asString();
        // A kind without a loader in this program (sound in a tool) keeps just its path.
        out.data = std::static_pointer_cast<T>(ctx.loadAsset(std::type_index(typeid(T)), out.path));
        return true;
    }
    static Value write(const Asset<T>& a) { return a.path.empty() ? Value() : Value(a.path); }
};
} // namespace bt
