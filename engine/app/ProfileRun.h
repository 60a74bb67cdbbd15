// The profiler's part of a run: the key that shows and hides its overlay, and the report a run
// asked for with --profile FILE, written when the run ends.
#pragma once

#include "engine/core/World.h"
#include "engine/input/Keys.h"

#include <iosfwd>
#include <string>

namespace bt
{
struct AppOptions;

constexpr Key PROFILER_KEY = Key::F4;

// Shows and hides the profiler's overlay with its key.
class ProfilerKey : public System
{
public:
    explicit ProfilerKey(World&) {}
    void afterUpdate(World&) override;
};

// The overlay as the command line wants it at the start, and the report's recording when there
// is one. False with a message when the report's file cannot be written (before the run, so no
// long run ends in a lost report).
bool startProfiling(const AppOptions& o, std::ostream& err);
// Writes the report (if one was asked for) and stops measuring. False with a message when the
// file could not be written.
bool finishProfiling(const AppOptions& o, std::ostream& out, std::ostream& err);
} // namespace bt
