// Named timing scopes over the frame: where a frame's time goes, for the on-screen overlay and
// the run's report.
//     BT_PROFILE_SCOPE("physics step");
// A scope counts from that line to the end of its block. A name is a scope: every line with the
// same name adds to the same figure, and a scope met again inside itself counts once. Scopes are
// kept in fixed arrays (at most MAX_SCOPES names), so measuring allocates nothing per frame.
// While nothing measures (no overlay shown, no report recording) a scope costs one branch; with
// BT_PROFILER_OFF defined (the build's profiler option off) it is nothing at all. Main thread only.
#pragma once

#include <cstdint>
#include <iosfwd>

namespace bt
{
namespace detail
{
extern unsigned g_profilerWanted; // the reasons measuring is on for
}

namespace Profiler
{
constexpr int MAX_SCOPES = 64;
constexpr int MAX_DEPTH = 32;
constexpr int RECENT_FRAMES = 240; // what the overlay can show
constexpr int NO_PARENT = -1;

// Who asks for measuring; measuring goes on while any of them does.
enum Reason : unsigned
{
    FOR_OVERLAY = 1u,
    FOR_REPORT = 2u,
    FOR_CALLER = 4u
};

// Nanoseconds from any fixed point; tests hand in a fake one. Null: the steady clock.
using Clock = uint64_t (*)();
void setClock(Clock clock);

void measureFor(unsigned reason, bool on);
inline bool measuring() { return detail::g_profilerWanted != 0; }

// The id of a scope's name, registered on first use (a name's text must outlive the program:
// scope names are literals). Past MAX_SCOPES names, every new one shares the last slot.
int scopeId(const char* name);
int scopeCount();
const char* scopeName(int id);
// The scope a scope was first met inside, and how deep that is (0 at the top).
int scopeParent(int id);
int scopeDepth(int id);

void begin(int id);
void end(int id);

// Closes the frame that began at the previous mark and opens the next one; the world calls it at
// the start of every frame, so a frame's time runs from one frame's start to the next one's.
void frameMark();

// A finished frame's time in milliseconds, 0 the latest, up to RECENT_FRAMES - 1 back (0 for
// frames not measured); recentFrames() says how many there are.
float recentFrameMs(int framesBack);
float recentScopeMs(int id, int framesBack);
int recentFrames();

// The report over a run: per scope, its time per frame at the 50th and 95th percentiles (to
// within 1 %, and never outside the least and greatest frame) and at worst, over every frame
// since recording started (a frame the scope did not run in counts as 0).
void startRecording();
void stopRecording();
bool recording();
int recordedFrames();
void writeReport(std::ostream& out);

// Forgets every timing and stops measuring; names stay registered (for tests).
void reset();
} // namespace Profiler

class ProfileScope
{
public:
    explicit ProfileScope(int id) : _id(Profiler::measuring() ? id : -1)
    {
        if (_id >= 0)
        {
            Profiler::begin(_id);
        }
    }
    ~ProfileScope()
    {
        if (_id >= 0)
        {
            Profiler::end(_id);
        }
    }
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;

private:
    int _id;
};

} // namespace bt

#define BT_PROFILE_JOIN2(a, b) a##b
#define BT_PROFILE_JOIN(a, b) BT_PROFILE_JOIN2(a, b)
#ifdef BT_PROFILER_OFF
#define BT_PROFILE_SCOPE(name) static_cast<void>(0)
#else
#define BT_PROFILE_SCOPE(name)                                                                                         \
    static const int BT_PROFILE_JOIN(btProfileId, __LINE__) = ::bt::Profiler::scopeId(name);                           \
    const ::bt::ProfileScope BT_PROFILE_JOIN(btProfileScope, __LINE__) { BT_PROFILE_JOIN(btProfileId, __LINE__) }
#endif
