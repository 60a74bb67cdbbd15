/*
 * Moves designer settings between content values and C++ fields by way of FieldInfo tables.
 * Reading pushes each key on the context, so errors and deferred references know which field they
 * belong to; an object reference is just emptied and queued at that stage. Once it is resolved,
 * its target follows the same steps back down through assignRecordField to the slot. Writing walks
 * the table and names objects by their path. A failed read leaves a message on the context and
 * returns false, while a failed assign returns false without one.
 */
#include "engine/core/Reflect.h"

#include "engine/core/Component.h"
#include "engine/core/NumberText.h"
#include "engine/core/SceneObject.h"

#include <cstdio>

namespace bt
{
std::string LoadContext::fieldPath() const
{
    std::string out;
    for (const std::string& f : _fieldPath)
    {
        // List steps attach without a dot: "onClick", "[0]", "target" become onClick[0].target.
        if (!out.empty() && f.front() != '[')
        {
            out += '.';
        }
        out += f;
    }
    return out;
}

bool readRecordFields(const std::vector<FieldInfo>& fields, void* owner, const Value& v, LoadContext& ctx,
                      std::string_view typeName)
{
    if (!v.isObject())
    {
        ctx.error(std::string("expected a record, found ") + v.kindName());
        return false;
    }
    // A bad member does not stop the loop, so one load reports the errors of all members. Fields
    // the value does not mention keep what they held.
    bool ok = true;
    for (const auto& [key, value] : v.members())
    {
        const FieldInfo* field = nullptr;
        for (const FieldInfo& f : fields)
        {
            if (f.name == key)
            {
                field = &f;
                break;
            }
        }
        // Pushed before the lookup result is used, so that the error for an unknown key names that
        // key too.
        ctx.pushField(key);
        if (!field)
        {
            ctx.error(typeName.empty() ? "unknown field" : "unknown field of " + std::string(typeName));
            ok = false;
        }
        else
        {
            // The read stands left of && so that it still runs after an earlier member has failed.
            ok = field->read(owner, value, ctx) && ok;
        }
        ctx.popField();
    }
    return ok;
}

bool assignRecordField(const std::vector<FieldInfo>& fields, void* owner, FieldSteps steps,
                       const ReferenceTarget& target)
{
    // No steps left would mean the record itself, which is not a reference slot.
    if (steps.empty())
    {
        return false;
    }
    for (const FieldInfo& f : fields)
    {
        if (f.name == steps[0])
        {
            // The first step is used up here; the rest leads on inside the field, through nested
            // records or list items.
            return f.assign && f.assign(owner, steps.subspan(1), target);
        }
    }
    return false;
}

Value writeRecordFields(const std::vector<FieldInfo>& fields, const void* owner)
{
    Value out = Value::object();
    for (const FieldInfo& f : fields)
    {
        out.set(f.name, f.write(owner));
    }
    return out;
}

std::string objectPathOf(const SceneObject* obj)
{
    if (!obj)
    {
        return "(none)";
    }
    std::string path;
    // Climbs from the object to its root, putting each name in front: B under A gives "/B", then
    // "/A/B".
    for (const Transform* t = &obj->transform(); t; t = t->parent())
    {
        path = "/" + t->object().name() + path;
    }
    return path;
}

std::string componentPathOf(const Component* c)
{
    return c ? objectPathOf(&c->object()) + ":" + c->type().name() : "(none)";
}

namespace detail
{
bool parseIndexStep(const std::string& step, size_t size, size_t& index)
{
    // Three characters are the least that hold a digit between the brackets, so "[]" is refused.
    if (step.size() < 3 || step.front() != '[' || step.back() != ']')
    {
        return false;
    }
    index = 0;
    for (size_t i = 1; i + 1 < step.size(); ++i)
    {
        // Checking index against size before each digit stops a long run of digits early, before
        // it could overflow. With size 3, "[123]" is refused at its third digit, as 12 is already
        // past the end; "[12]" fails at the final comparison. The caller's index may have changed
        // even on failure.
        if (step[i] < '0' || step[i] > '9' || index > size)
        {
            return false;
        }
        index = index * 10 + static_cast<size_t>(step[i] - '0');
    }
    return index < size;
}

namespace
{
// Bounds as a designer wrote them: whole numbers without a fraction, others as the float reads.
std::string boundText(double d)
{
    // The limit keeps the cast within long long and sends infinity to the float text; NaN goes
    // there too, as it equals nothing.
    if (d == std::floor(d) && std::fabs(d) < 1e15)
    {
        return std::to_string(static_cast<long long>(d));
    }
    return shortestFloatText(static_cast<float>(d));
}
} // namespace

bool numberInRange(double value, double min, double max, bool whole, LoadContext& ctx)
{
    // Written as a test for being inside, so NaN, which fails both comparisons, is refused.
    if (value >= min && value <= max)
    {
        return true;
    }
    ctx.error(std::string("expected ") + (whole ? "a whole number" : "a number") + " from " + boundText(min) +
              " to " + boundText(max) + ", found " + boundText(value));
    return false;
}

bool countInRange(size_t count, const Range& range, const char* unit, LoadContext& ctx)
{
    const double n = static_cast<double>(count);
    if (n >= range.min && n <= range.max)
    {
        return true;
    }
    ctx.error("expected " + boundText(range.min) + " to " + boundText(range.max) + " " + unit + ", found " +
              std::to_string(count));
    return false;
}

size_t characterCount(const std::string& text)
{
    size_t n = 0;
    for (const char ch : text)
    {
        // "é" is the bytes 0xC3 0xA9: the first masks to 0xC0 and counts, the second masks to 0x80
        // and does not, giving 1.
        n += (static_cast<unsigned char>(ch) & 0xC0) != 0x80; // continuation bytes belong to the one before
    }
    return n;
}

bool refuseUnknownScene(const std::string& name, LoadContext& ctx)
{
    ctx.error("no scene \"" + name + "\" in content/project.json's scene list");
    return false;
}

bool readFloats(float* out, int count, const Value& v, LoadContext& ctx)
{
    if (!v.isArray() || static_cast<int>(v.asArray().size()) != count)
    {
        ctx.error("expected a list of " + std::to_string(count) + " numbers, found " +
                  (v.isArray() ? "a list of " + std::to_string(v.asArray().size()) : std::string(v.kindName())));
        return false;
    }
    for (int i = 0; i < count; ++i)
    {
        const Value& item = v.asArray()[static_cast<size_t>(i)];
        // fitsFloat also turns NaN away, since its comparison is then false.
        if (!item.isNumber() || !fitsFloat(item.asNumber()))
        {
            ctx.error("expected a number at position " + std::to_string(i) + ", found " +
                      (item.isNumber() ? "one beyond the range of a 32-bit float" : item.kindName()));
            return false;
        }
        // Items are stored as they pass, so a failure further on leaves the earlier ones
        // overwritten.
        out[i] = static_cast<float>(item.asNumber());
    }
    return true;
}

Value writeFloats(const float* in, int count)
{
    Value::Array a;
    for (int i = 0; i < count; ++i)
    {
        a.emplace_back(in[i]);
    }
    return a;
}
} // namespace detail

namespace
{
bool parseHexColor(const std::string& s, Color& out)
{
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
    {
        return false;
    }
    // Alpha starts at 255, so the six-digit form comes out opaque.
    unsigned parts[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < (s.size() - 1) / 2; ++i)
    {
        unsigned value = 0;
        for (size_t k = 0; k < 2; ++k)
        {
            const char ch = s[1 + i * 2 + k];
            unsigned digit;
            if (ch >= '0' && ch <= '9') digit = static_cast<unsigned>(ch - '0');
            else if (ch >= 'a' && ch <= 'f') digit = static_cast<unsigned>(ch - 'a' + 10);
            else if (ch >= 'A' && ch <= 'F') digit = static_cast<unsigned>(ch - 'A' + 10);
            else return false;
            // In "#FF8000" the pair "80" gives 8 * 16 + 0 = 128, which becomes about 0.502 below.
            value = value * 16 + digit;
        }
        parts[i] = value;
    }
    // Reached after all digits have parsed, so a malformed text leaves the colour as it was.
    out = {parts[0] / 255.0f, parts[1] / 255.0f, parts[2] / 255.0f, parts[3] / 255.0f};
    return true;
}
} // namespace

bool FieldCodec<Color>::read(Color& out, const Value& v, LoadContext& ctx)
{
    // A text that fails to parse falls through to the general error at the end, as it is no array
    // either.
    if (v.isString() && parseHexColor(v.asString(), out))
    {
        return true;
    }
    if (v.isArray() && (v.asArray().size() == 3 || v.asArray().size() == 4))
    {
        // The local array supplies alpha 1 for three-part lists and keeps a half-read list out of
        // the colour.
        float c[4] = {1, 1, 1, 1};
        if (detail::readFloats(c, static_cast<int>(v.asArray().size()), v, ctx))
        {
            out = {c[0], c[1], c[2], c[3]};
            return true;
        }
        return false;
    }
    ctx.error("expected a colour ([r, g, b], [r, g, b, a] or \"#RRGGBB\")");
    return false;
}

Value FieldCodec<Color>::write(const Color& c) { return Value::Array{c.r, c.g, c.b, c.a}; }

bool FieldCodec<Ref<SceneObject>>::read(Ref<SceneObject>& out, const Value& v, LoadContext& ctx)
{
    // Emptied first, so null, a wrong kind or a path that is not resolved later does not leave the
    // old target in place.
    out.reset();
    if (v.isNull())
    {
        return true;
    }
    if (!v.isString())
    {
        ctx.error(std::string("expected an object path (\"/A/B\") or null, found ") + v.kindName());
        return false;
    }
    // Success here means that the path was text; whether such an object exists is settled when
    // references are resolved.
    ctx.deferReference(v.asString(), nullptr);
    return true;
}

bool FieldCodec<Ref<SceneObject>>::assign(Ref<SceneObject>& slot, FieldSteps steps, const ReferenceTarget& target)
{
    // A reference has nothing inside it, so leftover steps mean the path names no slot.
    if (!steps.empty())
    {
        return false;
    }
    slot = Ref<SceneObject>(target.object);
    return true;
}

Value FieldCodec<Ref<SceneObject>>::write(const Ref<SceneObject>& r)
{
    const SceneObject* o = r.get();
    return o ? Value(objectPathOf(o)) : Value();
}
} // namespace bt
