// Named timing scopes over the frame: where a frame's time goes, for the on-screen overlay and
// the run's report.
//     BT_PROFILE_SCOPE("physics step");
// A scope counts from that line to the end of its block. Scopes nest into a tree: a name met
// inside another scope is a scope of its own under that one (the query sync under the spawner and
// under the physics step are two), every line with the same name in the same place adds to the
// same figure, and a scope met again right inside itself counts once. The tree lives in fixed
// arrays (MAX_NAMES names, MAX_SCOPES places), so measuring allocates nothing per frame. While
// nothing measures (no overlay shown, no report recording) a scope costs one branch; with
// BT_PROFILER_OFF defined (the build's profiler option off) it is nothing at all, and the overlay
// and the report show the frame's time alone. Main thread only.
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
constexpr int MAX_NAMES = 64;
constexpr int MAX_SCOPES = 128;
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
// scope names are literals). Past MAX_NAMES names, every new one shares the last.
int nameId(const char* name);

// The scopes met so far, each a name in a place of the tree; ids run from 0 to scopeCount() - 1.
// Past MAX_SCOPES places, scopes met in new places are not measured (their time stays in the
// scope around them).
int scopeCount();
const char* scopeName(int id);
int scopeParent(int id); // NO_PARENT at the top
int scopeDepth(int id);  // 0 at the top
// The scope of that name right under `parent` (NO_PARENT: at the top), or -1.
int findScope(const char* name, int parent = NO_PARENT);
// Fills `ids` with the scopes in tree order (each followed by the scopes inside it, in the order
// they were first met); returns how many.
int treeOrder(int* ids, int capacity);

// False when this entry is not measured (past MAX_DEPTH or MAX_SCOPES); end() only follows a true.
bool begin(int nameId);
void end();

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

// Forgets every timing and scope and stops measuring; names stay registered (for tests).
void reset();
} // namespace Profiler

class ProfileScope
{
public:
    explicit ProfileScope(int nameId) : _measured(Profiler::measuring() && Profiler::begin(nameId)) {}
    ~ProfileScope()
    {
        if (_measured)
        {
            Profiler::end();
        }
    }
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;

private:
    bool _measured;
};

} // namespace bt

#define BT_PROFILE_JOIN2(a, b) a##b
#define BT_PROFILE_JOIN(a, b) BT_PROFILE_JOIN2(a, b)
#ifdef BT_PROFILER_OFF
#define BT_PROFILE_SCOPE(name) static_cast<void>(0)
#else
#define BT_PROFILE_SCOPE(name)                                                                                         \
    static const int BT_PROFILE_JOIN(btProfileId, __LINE__) = ::bt::Profiler::nameId(name);                            \
    const ::bt::ProfileScope BT_PROFILE_JOIN(btProfileScope, __LINE__) { BT_PROFILE_JOIN(btProfileId, __LINE__) }
#endif
