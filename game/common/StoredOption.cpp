/*
 * Reads one saved option and falls back, with an error in the log, when the value is out of
 * bounds. The bad value stays stored, so each read of it logs again.
 */
#include "game/common/StoredOption.h"

#include "engine/core/Log.h"
#include "engine/core/SavedSettings.h"

#include <cmath>

namespace game::StoredOption
{
void refused(const std::string& key, const std::string& stored, const std::string& fallback)
{
    bt::Log::error("Saved option " + key + " = \"" + stored + "\" makes no sense; using " + fallback);
}

bool readSwitch(const std::string& key, bool fallback)
{
    if (!bt::SavedSettings::hasKey(key))
    {
        return fallback;
    }
    // -1 is neither switch value, so this fallback ends in the refusal too.
    const int v = bt::SavedSettings::getInt(key, -1);
    if (v == 0 || v == 1)
    {
        return v == 1;
    }
    refused(key, std::to_string(v), fallback ? "on" : "off");
    return fallback;
}

float readFloat(const std::string& key, float fallback, float min, float max)
{
    if (!bt::SavedSettings::hasKey(key))
    {
        return fallback;
    }
    // NaN fails isfinite, so the fallback can never pass for a stored number.
    const float v = bt::SavedSettings::getFloat(key, std::nanf(""));
    if (std::isfinite(v) && v >= min && v <= max)
    {
        return v;
    }
    refused(key, std::to_string(v), std::to_string(fallback));
    return fallback;
}
} // namespace game::StoredOption
