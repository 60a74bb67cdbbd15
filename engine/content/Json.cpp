/*
 * Converts between JSON text and the engine's Value tree, with nlohmann's ordered type in between
 * so that object members keep their order. parseJson() scans the nesting depth first, then parses
 * and converts, turning the library's exceptions into an error text. toJson() goes the other way.
 * Both conversions recurse once per nesting level, and the depth scan bounds only the reading
 * side.
 */
#include "engine/content/Json.h"

#include "engine/core/Files.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace bt
{
namespace
{
Value fromJson(const nlohmann::ordered_json& j)
{
    switch (j.type())
    {
    case nlohmann::ordered_json::value_t::null: return Value();
    case nlohmann::ordered_json::value_t::boolean: return Value(j.get<bool>());
    case nlohmann::ordered_json::value_t::number_integer:
    case nlohmann::ordered_json::value_t::number_unsigned:
    // All numbers become doubles, so integers beyond 2^53 may be rounded: 9007199254740993 turns
    // into 9007199254740992.
    case nlohmann::ordered_json::value_t::number_float: return Value(j.get<double>());
    case nlohmann::ordered_json::value_t::string: return Value(j.get<std::string>());
    case nlohmann::ordered_json::value_t::array:
    {
        Value::Array a;
        a.reserve(j.size());
        for (const auto& item : j)
        {
            a.push_back(fromJson(item));
        }
        return Value(std::move(a));
    }
    case nlohmann::ordered_json::value_t::object:
    {
        Value::Members m;
        m.reserve(j.size());
        for (auto it = j.begin(); it != j.end(); ++it)
        {
            m.emplace_back(it.key(), fromJson(it.value()));
        }
        return Value::object(std::move(m));
    }
    default: return Value();
    }
}

nlohmann::ordered_json toNlohmann(const Value& v)
{
    switch (v.kind())
    {
    case Value::Kind::Null: return nullptr;
    case Value::Kind::Bool: return v.asBool();
    case Value::Kind::Number:
    {
        const double d = v.asNumber();
        // Whole numbers are written as integers, 3 rather than 3.0. The limit of 9e15 lies just
        // below 2^53, so the cast is exact. NaN and infinity fail this test and the library writes
        // them as null.
        if (std::floor(d) == d && std::abs(d) < 9e15)
        {
            return static_cast<int64_t>(d);
        }
        return d;
    }
    case Value::Kind::String: return v.asString();
    case Value::Kind::Array:
    {
        nlohmann::ordered_json a = nlohmann::ordered_json::array();
        for (const Value& item : v.asArray())
        {
            a.push_back(toNlohmann(item));
        }
        return a;
    }
    case Value::Kind::Object:
    {
        nlohmann::ordered_json o = nlohmann::ordered_json::object();
        for (const auto& [k, item] : v.members())
        {
            o[k] = toNlohmann(item);
        }
        return o;
    }
    }
    return nullptr;
}

// Line and column of a byte offset, for readable parse errors.
std::string position(std::string_view text, size_t offset)
{
    size_t line = 1, col = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i)
    {
        if (text[i] == '\n')
        {
            ++line;
            col = 1;
        }
        else
        {
            ++col;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

// Content nests a few dozen levels at most; far deeper text is refused before it is read, so
// the recursive conversions (and the loader after them) never run out of stack on a broken file.
constexpr int MAX_DEPTH = 512;

// The offset where nesting first passes MAX_DEPTH, or npos.
size_t tooDeepAt(std::string_view text)
{
    // May drop below zero on text with stray closing brackets; the parser rejects such text at the
    // first one.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char ch = text[i];
        if (inString)
        {
            // Skips the escaped character, so that \" does not end the string. Brackets inside
            // strings are not counted.
            if (ch == '\\')
            {
                ++i;
            }
            else if (ch == '"')
            {
                inString = false;
            }
        }
        else if (ch == '"')
        {
            inString = true;
        }
        else if (ch == '[' || ch == '{')
        {
            // 512 open levels pass; the opening bracket of the 513th is the offset returned.
            if (++depth > MAX_DEPTH)
            {
                return i;
            }
        }
        else if (ch == ']' || ch == '}')
        {
            --depth;
        }
    }
    return std::string_view::npos;
}
} // namespace

bool parseJson(std::string_view text, Value& out, std::string& error)
{
    if (const size_t at = tooDeepAt(text); at != std::string_view::npos)
    {
        error = "not valid JSON at " + position(text, at) + ": nested deeper than " + std::to_string(MAX_DEPTH) +
                " levels";
        return false;
    }
    try
    {
        // out is assigned only after parsing and conversion have both succeeded, so a failed call
        // leaves it as it was.
        out = fromJson(nlohmann::ordered_json::parse(text.begin(), text.end()));
        return true;
    }
    catch (const nlohmann::json::parse_error& e)
    {
        // The library counts bytes from 1 and position() from 0. The test for zero keeps the
        // unsigned subtraction from wrapping. This handler must stand before the general one,
        // which would also catch a parse_error.
        error = "not valid JSON at " + position(text, e.byte > 0 ? e.byte - 1 : 0);
        return false;
    }
    catch (const nlohmann::json::exception& e)
    {
        // A number beyond double range ("1e400") is refused by the parser with another kind of error.
        error = std::string("not valid JSON: ") + (e.id == 406 ? "a number is too large" : e.what());
        return false;
    }
}

// An indent of 2 spreads the text over lines, -1 puts it all on one. dump() throws on a string
// that is not valid UTF-8, and that exception goes on to the caller.
std::string toJson(const Value& v, bool pretty) { return toNlohmann(v).dump(pretty ? 2 : -1); }

bool readTextFile(const std::string& path, std::string& out, std::string& error)
{
    std::string why;
    if (!files::readRegular(path, out, why))
    {
        // The path is added here because the reason from readRegular() arrives separately in why.
        error = "cannot read " + path + ": " + why;
        return false;
    }
    return true;
}
} // namespace bt
