#include "engine/app/SettingsCommand.h"

#include "engine/core/NumberText.h"
#include "engine/core/SavedSettings.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace bt
{
namespace
{
const char* const USAGE = "usage: blocktown settings list | get KEY | set KEY int|float|text VALUE | delete KEY\n";

// Floats print in their shortest form that reads back as the same float.
std::string formatFloat(float v)
{
    return shortestFloatText(v);
}

std::string formatValue(const SavedSettings::Entry& e)
{
    switch (e.type)
    {
    case SavedSettings::Type::Int:
        return std::to_string(e.intValue);
    case SavedSettings::Type::Float:
        return formatFloat(e.floatValue);
    case SavedSettings::Type::Text:
        return e.textValue;
    }
    return {};
}

// The whole text must be the number; a 32-bit overflow or trailing text is refused.
bool parseNumber(const std::string& text, int32_t& out)
{
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, out);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

bool parseNumber(const std::string& text, float& out) { return parseFloatText(text, out); }

bool storeUsable(bool writes, std::ostream& err)
{
    if (SavedSettings::isPersistent())
    {
        return true;
    }
    if (SavedSettings::isHeldElsewhere())
    {
        // A running game would write its own values over the change: reading is all that is safe.
        if (!writes)
        {
            return true;
        }
        err << "settings: the game is running on the saved settings in " << SavedSettings::dataDir()
            << "; close it first to change them\n";
        return false;
    }
    err << "settings: cannot use the saved settings in " << SavedSettings::dataDir() << "\n";
    return false;
}

int list(std::ostream& out)
{
    for (const SavedSettings::Entry& e : SavedSettings::entries())
    {
        out << e.key << ' ' << toString(e.type) << ' ' << formatValue(e) << '\n';
    }
    return 0;
}

// Prints the bare value without key or type, unlike list.
int get(const std::string& key, std::ostream& out, std::ostream& err)
{
    const std::optional<SavedSettings::Entry> e = SavedSettings::entry(key);
    if (!e)
    {
        err << "settings: no key " << key << "\n";
        return 1;
    }
    out << formatValue(*e) << '\n';
    return 0;
}

// Reads the value text as the named type; false with a message when it is not one.
bool parseEntry(const std::string& type, const std::string& value, SavedSettings::Entry& e, std::ostream& err)
{
    if (type == "int")
    {
        e.type = SavedSettings::Type::Int;
        if (!parseNumber(value, e.intValue))
        {
            err << "settings: not a 32-bit integer: " << value << "\n";
            return false;
        }
        return true;
    }
    if (type == "float")
    {
        e.type = SavedSettings::Type::Float;
        if (!parseNumber(value, e.floatValue))
        {
            err << "settings: not a number: " << value << "\n";
            return false;
        }
        // from_chars accepts words such as "inf" and "nan" as floats, so parsing alone does not
        // keep them out.
        if (!std::isfinite(e.floatValue))
        {
            // The game never stores one, and it could not be read back as the same value.
            err << "settings: not a finite number: " << value << "\n";
            return false;
        }
        return true;
    }
    if (type == "text")
    {
        e.type = SavedSettings::Type::Text;
        e.textValue = value;
        return true;
    }
    err << "settings: unknown type " << type << " (int, float or text)\n" << USAGE;
    return false;
}

// Returns 2 when the type or value text is bad, before anything is written, and 1 when the store
// did not take the value.
int set(const std::string& key, const std::string& type, const std::string& value, std::ostream& err)
{
    SavedSettings::Entry wanted;
    if (!parseEntry(type, value, wanted, err))
    {
        return 2;
    }
    switch (wanted.type)
    {
    case SavedSettings::Type::Int:
        SavedSettings::setInt(key, wanted.intValue);
        break;
    case SavedSettings::Type::Float:
        SavedSettings::setFloat(key, wanted.floatValue);
        break;
    case SavedSettings::Type::Text:
        SavedSettings::setString(key, wanted.textValue);
        break;
    }
    // The store logs why a write failed; the command must not report such a write as done.
    const std::optional<SavedSettings::Entry> stored = SavedSettings::entry(key);
    // The type is compared as well as the text, because the int 1 and the text "1" print alike.
    // Comparing floats as text is exact here, since different finite floats have different
    // shortest forms.
    if (!stored || stored->type != wanted.type || formatValue(*stored) != formatValue(wanted))
    {
        err << "settings: could not store " << key << "\n";
        return 1;
    }
    return 0;
}
} // namespace

int runSettingsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    const std::string verb = args.empty() ? std::string() : args[0];
    const size_t wanted = verb == "list" ? 1 : verb == "get" || verb == "delete" ? 2 : verb == "set" ? 4 : 0;
    if (wanted == 0 || args.size() != wanted)
    {
        err << USAGE;
        return 2;
    }
    if (!storeUsable(verb == "set" || verb == "delete", err))
    {
        return 1;
    }
    if (verb == "list")
    {
        return list(out);
    }
    if (verb == "get")
    {
        return get(args[1], out, err);
    }
    if (verb == "delete")
    {
        SavedSettings::deleteKey(args[1]);
        return 0;
    }
    return set(args[1], args[2], args[3], err);
}
} // namespace bt
