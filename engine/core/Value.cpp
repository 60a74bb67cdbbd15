/*
 * Looks up and sets record members by a linear search in file order, and names kinds for messages.
 */
#include "engine/core/Value.h"

namespace bt
{
const Value* Value::find(std::string_view key) const
{
    if (!isObject())
    {
        return nullptr;
    }
    for (const auto& [k, v] : members())
    {
        if (k == key)
        {
            return &v;
        }
    }
    return nullptr;
}

Value* Value::find(std::string_view key)
{
    // Reuses the const search; the cast only restores the access the caller already had.
    return const_cast<Value*>(static_cast<const Value*>(this)->find(key));
}

void Value::set(std::string_view key, Value v)
{
    if (isNull())
    {
        _v = Members{};
    }
    if (Value* existing = find(key))
    {
        *existing = std::move(v);
        return;
    }
    // New keys go last, keeping file order. On a number, text or list, members() throws
    // std::bad_variant_access.
    members().emplace_back(std::string(key), std::move(v));
}

const char* Value::kindName(Kind k)
{
    switch (k)
    {
    case Kind::Null: return "null";
    case Kind::Bool: return "true or false";
    case Kind::Number: return "a number";
    case Kind::String: return "text";
    case Kind::Array: return "a list";
    case Kind::Object: return "a record";
    }
    return "?";
}
} // namespace bt
