/*
 * Keeps the one table of component kinds by name and answers questions about a kind by walking its
 * chain of bases. TypeRegistry::add creates the entry that TypeRegistry::define then fills, and
 * the TypeInfo lookups read it. Searches start at the kind itself and move toward the root, so a
 * derived entry hides a base entry of the same name.
 */
#include "engine/core/TypeInfo.h"

#include "engine/core/Component.h"

#include <map>

namespace bt
{
namespace
{
std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>>& registry()
{
    // Built on first use, because kinds register during static initialization, whose order across
    // source files is not fixed. std::less<> allows lookup by string_view without making a string.
    static std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> r;
    return r;
}
} // namespace

bool TypeInfo::isA(const TypeInfo& other) const
{
    for (const TypeInfo* t = this; t; t = t->_base)
    {
        // Compares addresses, which works because a name has a single TypeInfo in the registry.
        if (t == &other)
        {
            return true;
        }
    }
    return false;
}

std::vector<const FieldInfo*> TypeInfo::allFields() const
{
    std::vector<const FieldInfo*> out;
    if (_base)
    {
        out = _base->allFields();
    }
    for (const FieldInfo& f : _fields)
    {
        // The pointers lead into the _fields vectors, so adding a field to a kind later can leave
        // them dangling.
        out.push_back(&f);
    }
    return out;
}

const FieldInfo* TypeInfo::findField(std::string_view name) const
{
    for (const TypeInfo* t = this; t; t = t->_base)
    {
        for (const FieldInfo& f : t->_fields)
        {
            if (f.name == name)
            {
                return &f;
            }
        }
    }
    return nullptr;
}

void TypeInfo::checkContent(const Component& c, std::vector<std::string>& problems) const
{
    for (const TypeInfo* t = this; t; t = t->_base)
    {
        if (t->_contentCheck)
        {
            t->_contentCheck(c, problems);
        }
    }
}

const MethodInfo* TypeInfo::findMethod(std::string_view name) const
{
    for (const TypeInfo* t = this; t; t = t->_base)
    {
        for (const MethodInfo& m : t->_methods)
        {
            if (m.name == name)
            {
                return &m;
            }
        }
    }
    return nullptr;
}

TypeInfo& TypeRegistry::add(const char* name, const TypeInfo* base)
{
    auto& r = registry();
    auto it = r.find(name);
    if (it != r.end())
    {
        // Two kinds with one content name would make scene files ambiguous.
        Log::error(std::string("component kind registered twice: ") + name);
        return *it->second;
    }
    auto info = std::make_unique<TypeInfo>(name, base);
    TypeInfo& ref = *info;
    r.emplace(name, std::move(info));
    return ref;
}

const TypeInfo* TypeRegistry::find(std::string_view name)
{
    auto& r = registry();
    auto it = r.find(name);
    return it == r.end() ? nullptr : it->second.get();
}

std::vector<const TypeInfo*> TypeRegistry::all()
{
    std::vector<const TypeInfo*> out;
    for (const auto& [name, info] : registry())
    {
        out.push_back(info.get());
    }
    return out;
}

void detail::reportArgumentMismatch(const Component& c, std::string_view method)
{
    // Sits here because the header only forward-declares Component.
    Log::error("message " + std::string(method) + " to " + c.type().name() + " of " + objectPathOf(&c.object()) +
               " carries an argument of another type");
}
} // namespace bt
