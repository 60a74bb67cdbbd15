/*
 * Writes the end-of-run report as plain text lines: watched objects first, then dumps, then the
 * hash if asked for. Watches and dumps resolve their objects through findForReport, and a missing
 * object still gets its line, so the output has one line per request. Numbers are formatted to
 * stay the same between equal runs.
 */
#include "engine/app/RunReport.h"

#include "engine/content/Json.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Core.h"

#include <cstdio>
#include <cstring>

namespace bt
{
namespace
{
void mix(uint64_t& h, const void* data, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i)
    {
        h ^= bytes[i];
        h *= 1099511628211ull;
    }
}

// Rounding a tiny negative such as -0.0004 gives "-0.000"; it is printed as "0.000" so that a
// meaningless sign does not make two reports differ.
std::string fmt(float f)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(f));
    return std::strcmp(buf, "-0.000") == 0 ? "0.000" : buf;
}
} // namespace

// A slash anywhere makes the text a path, with no second try as a name. Without one the name is
// tried first, then the same text as a path.
SceneObject* findForReport(const World& world, const std::string& pathOrName)
{
    if (pathOrName.find('/') != std::string::npos)
    {
        return world.findPath(pathOrName);
    }
    if (SceneObject* o = world.find(pathOrName))
    {
        return o;
    }
    return world.findPath(pathOrName);
}

uint64_t stateHash(const World& world)
{
    uint64_t h = 1469598103934665603ull;
    world.forEachObject([&](SceneObject& o) {
        // Stored as exactly 0 or 1 in one byte, so the hash input has a fixed form.
        const uint8_t active = o.activeInHierarchy() ? 1 : 0;
        mix(h, &active, 1);
        const Vec3 p = o.transform().position();
        const Quat q = o.transform().rotation();
        // Copied into a plain float array so that only the seven values are hashed, without
        // padding. The raw bits count: a change too small to show in a watch line still changes
        // the hash, and so does 0.0 against -0.0.
        const float values[7] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w};
        mix(h, values, sizeof values);
    });
    return h;
}

void printRunReport(const World& world, const std::vector<std::string>& watch, const std::vector<std::string>& dump,
                    bool hash, std::ostream& out)
{
    for (const std::string& w : watch)
    {
        const SceneObject* o = findForReport(world, w);
        if (!o)
        {
            out << "watch " << w << " missing\n";
            continue;
        }
        const Vec3 p = o->transform().position();
        out << "watch " << w << " active=" << (o->activeInHierarchy() ? 1 : 0) << " pos=" << fmt(p.x) << ","
            << fmt(p.y) << "," << fmt(p.z) << "\n";
    }
    for (const std::string& d : dump)
    {
        const SceneObject* o = findForReport(world, d);
        out << "dump " << d << " " << (o ? toJson(dumpObject(*o)) : std::string("null")) << "\n";
    }
    if (hash)
    {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(stateHash(world)));
        out << "state-hash=" << buf << "\n";
    }
}
} // namespace bt
