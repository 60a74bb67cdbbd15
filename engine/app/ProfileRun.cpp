#include "engine/app/ProfileRun.h"

#include "engine/app/AppOptions.h"
#include "engine/core/Profiler.h"
#include "engine/input/Input.h"
#include "engine/render/ProfilerOverlay.h"

#include <fstream>
#include <ostream>

namespace bt
{
void ProfilerKey::afterUpdate(World&)
{
    if (Input::getKeyDown(PROFILER_KEY))
    {
        ProfilerOverlay::setShown(!ProfilerOverlay::shown());
    }
}

bool startProfiling(const AppOptions& o, std::ostream& err)
{
    Profiler::reset(); // an earlier run in the same process leaves nothing behind
    ProfilerOverlay::setShown(o.profileOverlay);
    if (o.profile.empty())
    {
        return true;
    }
    // Opened for writing now, so a path that cannot be written fails before the run, not after.
    std::ofstream file(o.profile, std::ios::trunc);
    if (!file)
    {
        err << "blocktown: cannot write the profile report " << o.profile << "\n";
        return false;
    }
    Profiler::startRecording();
    return true;
}

bool finishProfiling(const AppOptions& o, std::ostream& out, std::ostream& err)
{
    bool ok = true;
    Profiler::frameMark(); // closes the last frame, which no next frame's start closes
    if (!o.profile.empty())
    {
        std::ofstream file(o.profile, std::ios::trunc);
        Profiler::writeReport(file);
        file.close();
        if (!file)
        {
            err << "blocktown: could not write the profile report " << o.profile << "\n";
            ok = false;
        }
        else
        {
            out << "profile " << o.profile << " frames=" << Profiler::recordedFrames() << "\n";
        }
    }
    ProfilerOverlay::setShown(false);
    Profiler::reset();
    return ok;
}
} // namespace bt
