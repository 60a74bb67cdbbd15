// The run's profile as JSON: the frame's time and every scope's, per frame, at p50, p95 and worst.
#include "engine/core/Profiler.h"

#include "engine/core/detail/ProfileHistogram.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>

namespace bt
{
namespace
{
using detail::ProfileHistogram;
using detail::ProfileRecordView;

// The nearest-rank percentile over `frames` frames, of which those not in the record were 0.
uint32_t percentileUs(const ProfileRecordView& r, uint64_t frames, double p)
{
    // Adding 0.999999 before the cast rounds up: 10 frames at 0.95 give 10.499999, so rank 10,
    // while an exact 5.0 stays 5. The floor of 1 keeps the rank valid when there are no frames.
    const uint64_t rank = std::max<uint64_t>(1, static_cast<uint64_t>(p * static_cast<double>(frames) + 0.999999));
    // Frames the scope missed sort before the measured ones. The min keeps the unsigned
    // subtraction from wrapping if the record holds more frames than were passed.
    const uint64_t zeros = frames - std::min(frames, r.frames);
    // With 10 frames and 4 of them in the record there are 6 zeros: p50 has rank 5 and is 0, p95
    // has rank 10 and is looked up in the buckets.
    if (rank <= zeros)
    {
        return 0;
    }
    uint64_t seen = zeros;
    for (int b = 0; b < ProfileHistogram::BUCKETS; ++b)
    {
        seen += r.counts[b];
        if (seen >= rank)
        {
            // The bucket's edge stands for the times in it and can lie below the least one
            // recorded, hence the clamp.
            return std::clamp(ProfileHistogram::lowerEdge(b), r.minUs, r.maxUs);
        }
    }
    return r.maxUs;
}

void writeMs(std::ostream& out, const char* key, double us)
{
    char text[48];
    std::snprintf(text, sizeof text, "\"%s\": %.3f", key, us / 1000.0);
    out << text;
}

void writeName(std::ostream& out, const char* name)
{
    out << '"';
    for (const char* c = name; *c; ++c)
    {
        if (*c == '"' || *c == '\\')
        {
            out << '\\';
        }
        // The cast matters where char is signed: UTF-8 bytes above 0x7F would compare as negative
        // and be dropped along with the control characters.
        if (static_cast<unsigned char>(*c) >= 0x20)
        {
            out << *c;
        }
    }
    out << '"';
}

void writeFigures(std::ostream& out, const ProfileRecordView& r, uint64_t frames)
{
    writeMs(out, "p50_ms", percentileUs(r, frames, 0.50));
    out << ", ";
    writeMs(out, "p95_ms", percentileUs(r, frames, 0.95));
    out << ", ";
    writeMs(out, "max_ms", r.maxUs);
    out << ", ";
    // Divides by the run's frames rather than r.frames, so the mean counts missed frames as 0 just
    // as the percentiles do.
    writeMs(out, "mean_ms", frames > 0 ? static_cast<double>(r.totalUs) / static_cast<double>(frames) : 0.0);
}

// "update/spawner/physics query sync": the names from the top down to the scope.
std::string pathOf(int id)
{
    const int parent = Profiler::scopeParent(id);
    return (parent == Profiler::NO_PARENT ? std::string() : pathOf(parent) + "/") + Profiler::scopeName(id);
}

void writeScope(std::ostream& out, int id, const ProfileRecordView& r, uint64_t frames)
{
    out << "    {\"name\": ";
    writeName(out, Profiler::scopeName(id));
    out << ", \"path\": ";
    writeName(out, pathOf(id).c_str());
    out << ", \"parent\": ";
    // The parent is given as a full path because a name alone can occur in several places of the
    // tree.
    if (Profiler::scopeParent(id) == Profiler::NO_PARENT)
    {
        out << "null";
    }
    else
    {
        writeName(out, pathOf(Profiler::scopeParent(id)).c_str());
    }
    out << ", \"depth\": " << Profiler::scopeDepth(id) << ", \"frames\": " << r.frames << ", \"calls\": " << r.calls
        << ", ";
    writeFigures(out, r, frames);
    out << "}";
}
} // namespace

void Profiler::writeReport(std::ostream& out)
{
    ProfileRecordView frame{};
    // Scope ids end at MAX_SCOPES - 1; the index MAX_SCOPES asks for the record of the whole
    // frame.
    if (!detail::profileRecord(MAX_SCOPES, frame))
    {
        out << "{\"frames\": 0, \"frame\": null, \"scopes\": []}\n";
        return;
    }
    const uint64_t frames = static_cast<uint64_t>(recordedFrames());
    out << "{\n  \"frames\": " << frames << ",\n  \"frame\": {";
    writeFigures(out, frame, frames);
    out << "},\n  \"scopes\": [";
    bool first = true;
    int ids[MAX_SCOPES];
    const int count = treeOrder(ids, MAX_SCOPES);
    for (int i = 0; i < count; ++i)
    {
        const int id = ids[i];
        ProfileRecordView r{};
        if (!detail::profileRecord(id, r) || (r.frames == 0 && r.calls == 0))
        {
            continue; // not met while recording
        }
        // Skipped scopes make the last entry unknown in advance, so the comma goes before each
        // entry after the first.
        out << (first ? "\n" : ",\n");
        writeScope(out, id, r, frames);
        first = false;
    }
    out << (first ? "]\n}\n" : "\n  ]\n}\n");
}
} // namespace bt
