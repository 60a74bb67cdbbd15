/*
 * Measures how long named scopes take and gathers the times per frame. begin() and end() work a
 * stack of open scopes, and the path on that stack picks a node in a tree, so one name met under
 * two parents has two nodes. frameMark() closes the frame: it moves each node's running sums into
 * a ring of recent frames and, while recording, into a histogram record, then zeroes the sums. It
 * takes two marks to make one frame, because the first one just sets the starting time. All of it
 * lives in one State, which reset() empties except for the names and the clock.
 */
#include "engine/core/Profiler.h"

#include "engine/core/detail/ProfileHistogram.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <memory>

namespace bt
{
namespace detail
{
// One bit per reason given to measureFor(), so several users can ask for measuring without
// switching each other off.
unsigned g_profilerWanted = 0;
}

namespace
{
using detail::ProfileHistogram;

uint64_t steadyNow()
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// A name in a place of the tree.
struct Scope
{
    int name = 0;
    int parent = Profiler::NO_PARENT;
    int depth = 0;
    int firstChild = -1;
    int nextSibling = -1;
    // end() adds time when this falls back to zero, so an inner entry's time is not added on top
    // of the outer one's.
    int open = 0; // entries under way (a scope right inside itself counts once)
    uint64_t frameNs = 0;
    uint64_t frameCalls = 0;
    uint64_t calls = 0; // in the frames recorded
    // Shares slot numbers with recentFrameMs, so one recentPos serves the frame and its scopes.
    std::array<float, Profiler::RECENT_FRAMES> recentMs{};
};

// What the report keeps per scope (and for the frame itself, in the last slot).
struct Record
{
    uint32_t counts[ProfileHistogram::BUCKETS];
    uint64_t frames; // frames with a time above zero
    uint64_t totalUs;
    uint32_t minUs;
    uint32_t maxUs;
};

struct Open
{
    int scope;
    uint64_t start;
};

struct State
{
    Profiler::Clock clock = &steadyNow;
    std::array<const char*, Profiler::MAX_NAMES> names{};
    int nameCount = 0;
    std::array<Scope, Profiler::MAX_SCOPES> scopes;
    int scopeCount = 0;
    int firstRoot = -1;
    std::array<Open, Profiler::MAX_DEPTH> stack{};
    int depth = 0;
    bool haveMark = false;
    uint64_t lastMark = 0;
    std::array<float, Profiler::RECENT_FRAMES> recentFrameMs{};
    int recentPos = 0; // slot of the next finished frame
    int recentCount = 0;
    // Null until startRecording(); stopRecording() leaves it in place so the results can still be
    // read.
    std::unique_ptr<Record[]> records; // MAX_SCOPES + 1 once recording started
    int recordedFrames = 0;
};

State& state()
{
    static State s;
    return s;
}

// The frame's own record follows those of the scopes, at an index no scope id can reach.
constexpr int FRAME_RECORD = Profiler::MAX_SCOPES;

uint32_t toUs(uint64_t ns)
{
    // Rounds to the nearest microsecond: 1499 ns gives 1 and 1500 ns gives 2, while anything under
    // 500 ns gives 0. The result is capped at the 32-bit maximum, about 71 minutes.
    const uint64_t us = (ns + 500) / 1000;
    return us > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(us);
}

void add(Record& r, uint64_t ns)
{
    const uint32_t us = toUs(ns);
    r.counts[ProfileHistogram::bucketOf(us)]++;
    r.frames++;
    r.totalUs += us;
    // Records start zeroed, so the first frame must set the minimum outright or it would stay at
    // 0.
    r.minUs = r.frames == 1 ? us : std::min(r.minUs, us);
    r.maxUs = std::max(r.maxUs, us);
}

void closeFrame(State& s, uint64_t frameNs)
{
    const bool recording = s.records && Profiler::recording();
    for (int id = 0; id < s.scopeCount; ++id)
    {
        Scope& scope = s.scopes[static_cast<size_t>(id)];
        // Written for scopes that did not run too; otherwise the slot would still show the time
        // from one turn of the ring earlier.
        scope.recentMs[static_cast<size_t>(s.recentPos)] = static_cast<float>(scope.frameNs) * 1e-6f;
        // Frames in which the scope took no time stay out of its record, so its minimum and frame
        // count describe frames where it ran.
        if (recording && scope.frameNs > 0)
        {
            add(s.records[static_cast<size_t>(id)], scope.frameNs);
        }
        scope.calls += recording ? scope.frameCalls : 0;
        scope.frameNs = 0;
        scope.frameCalls = 0;
    }
    s.recentFrameMs[static_cast<size_t>(s.recentPos)] = static_cast<float>(frameNs) * 1e-6f;
    s.recentPos = (s.recentPos + 1) % Profiler::RECENT_FRAMES;
    s.recentCount = std::min(s.recentCount + 1, Profiler::RECENT_FRAMES);
    if (recording)
    {
        add(s.records[FRAME_RECORD], frameNs);
        s.recordedFrames++;
    }
}

const Scope& scopeOf(int id) { return state().scopes[static_cast<size_t>(id)]; }

int firstChildOf(const State& s, int parent)
{
    return parent == Profiler::NO_PARENT ? s.firstRoot : s.scopes[static_cast<size_t>(parent)].firstChild;
}

// The scope of a name under a parent, made on first meeting (-1 once the tree is full).
int placeScope(State& s, int name, int parent)
{
    int last = -1;
    for (int c = firstChildOf(s, parent); c >= 0; c = s.scopes[static_cast<size_t>(c)].nextSibling)
    {
        if (s.scopes[static_cast<size_t>(c)].name == name)
        {
            return c;
        }
        // Remembers the end of the sibling list, so a new scope is appended and siblings keep the
        // order in which they were first met.
        last = c;
    }
    if (s.scopeCount == Profiler::MAX_SCOPES)
    {
        return -1;
    }
    const int id = s.scopeCount++;
    Scope& scope = s.scopes[static_cast<size_t>(id)];
    // The slot may hold a scope from before reset(), which sets the count back without wiping the
    // array.
    scope = Scope{};
    scope.name = name;
    scope.parent = parent;
    scope.depth = parent == Profiler::NO_PARENT ? 0 : s.scopes[static_cast<size_t>(parent)].depth + 1;
    // The new id goes after the last sibling, or becomes the first root or first child when the
    // list was empty.
    int& link = last >= 0                       ? s.scopes[static_cast<size_t>(last)].nextSibling
                : parent == Profiler::NO_PARENT ? s.firstRoot
                                                : s.scopes[static_cast<size_t>(parent)].firstChild;
    link = id;
    return id;
}

int recentSlot(const State& s, int framesBack)
{
    // In C++ the remainder of a negative number is negative, hence the added RECENT_FRAMES. With
    // recentPos 0 and framesBack 0, -1 becomes RECENT_FRAMES - 1, the slot written last.
    return ((s.recentPos - 1 - framesBack) % Profiler::RECENT_FRAMES + Profiler::RECENT_FRAMES) %
           Profiler::RECENT_FRAMES;
}
} // namespace

namespace detail
{

bool profileRecord(int id, ProfileRecordView& out)
{
    const State& s = state();
    // Accepts ids of placed scopes and FRAME_RECORD; unused ids between them are refused.
    if (!s.records || id < 0 || id > FRAME_RECORD || (id < FRAME_RECORD && id >= s.scopeCount))
    {
        return false;
    }
    const Record& r = s.records[static_cast<size_t>(id)];
    out = {r.counts, r.frames, r.totalUs,
           r.minUs,  r.maxUs,  id < FRAME_RECORD ? s.scopes[static_cast<size_t>(id)].calls : 0};
    return true;
}
} // namespace detail

void Profiler::setClock(Clock clock)
{
    state().clock = clock ? clock : &steadyNow;
    // A mark taken with the old clock can't be subtracted from a time of the new one.
    state().haveMark = false;
}

void Profiler::measureFor(unsigned reason, bool on)
{
    detail::g_profilerWanted = on ? (detail::g_profilerWanted | reason) : (detail::g_profilerWanted & ~reason);
    if (!measuring())
    {
        state().haveMark = false; // the next frame measured starts at its own mark
    }
}

int Profiler::nameId(const char* name)
{
    State& s = state();
    for (int id = 0; id < s.nameCount; ++id)
    {
        if (std::strcmp(s.names[static_cast<size_t>(id)], name) == 0)
        {
            return id;
        }
    }
    // With the table full, the last slot is renamed and its id is shared by every further new
    // name.
    if (s.nameCount == MAX_NAMES)
    {
        s.names[MAX_NAMES - 1] = "(other scopes)";
        return MAX_NAMES - 1;
    }
    // Keeps the pointer, not a copy, so the text must live as long as the profiler is used; a
    // string literal does.
    s.names[static_cast<size_t>(s.nameCount)] = name;
    return s.nameCount++;
}

int Profiler::scopeCount() { return state().scopeCount; }
const char* Profiler::scopeName(int id) { return state().names[static_cast<size_t>(scopeOf(id).name)]; }
int Profiler::scopeParent(int id) { return scopeOf(id).parent; }
int Profiler::scopeDepth(int id) { return scopeOf(id).depth; }

// Looks at the direct children of the parent, or at the roots for NO_PARENT, and not deeper.
int Profiler::findScope(const char* name, int parent)
{
    const State& s = state();
    for (int c = firstChildOf(s, parent); c >= 0; c = s.scopes[static_cast<size_t>(c)].nextSibling)
    {
        if (std::strcmp(scopeName(c), name) == 0)
        {
            return c;
        }
    }
    return -1;
}

int Profiler::treeOrder(int* ids, int capacity)
{
    const State& s = state();
    int count = 0;
    // Depth first without a stack: down to the first child, else on to the next sibling of the
    // nearest scope that has one.
    for (int c = s.firstRoot; c >= 0 && count < capacity;)
    {
        ids[count++] = c;
        const Scope* at = &s.scopes[static_cast<size_t>(c)];
        if (at->firstChild >= 0)
        {
            c = at->firstChild;
            continue;
        }
        // Climbs until a scope has a next sibling. At a last root there is none, so c becomes -1
        // and the walk ends. For roots A and C with B under A, the order is A, B, C.
        while (at->nextSibling < 0 && at->parent != NO_PARENT)
        {
            at = &s.scopes[static_cast<size_t>(at->parent)];
        }
        c = at->nextSibling;
    }
    return count;
}

// Returns false when the stack or the tree is full and then pushes nothing, so end() must be
// called only after a true; an extra end() would close the enclosing scope.
bool Profiler::begin(int name)
{
    State& s = state();
    if (s.depth == MAX_DEPTH)
    {
        return false;
    }
    // Direct recursion stays on the same node, so A inside A adds no depth to the tree. A inside B
    // inside A gets a node of its own under B.
    const int parent = s.depth > 0 ? s.stack[static_cast<size_t>(s.depth - 1)].scope : NO_PARENT;
    const int id = parent != NO_PARENT && s.scopes[static_cast<size_t>(parent)].name == name
                       ? parent
                       : placeScope(s, name, parent);
    if (id < 0)
    {
        return false;
    }
    ++s.scopes[static_cast<size_t>(id)].open;
    s.stack[static_cast<size_t>(s.depth++)] = {id, s.clock()};
    return true;
}

void Profiler::end()
{
    State& s = state();
    if (s.depth == 0)
    {
        return; // reset() while the scope was open
    }
    const Open entry = s.stack[static_cast<size_t>(--s.depth)];
    Scope& scope = s.scopes[static_cast<size_t>(entry.scope)];
    if (--scope.open == 0)
    {
        // The whole time goes to the frame in which the scope ends, even if it began before the
        // last frameMark().
        scope.frameNs += s.clock() - entry.start;
    }
    ++scope.frameCalls;
}

void Profiler::frameMark()
{
    if (!measuring())
    {
        return;
    }
    State& s = state();
    const uint64_t now = s.clock();
    if (s.haveMark)
    {
        closeFrame(s, now - s.lastMark);
    }
    else
    {
        // No earlier mark means there is no frame length to set these sums against, so they are
        // dropped.
        for (int id = 0; id < s.scopeCount; ++id)
        {
            // Measured before any frame began.
            s.scopes[static_cast<size_t>(id)].frameNs = 0;
            s.scopes[static_cast<size_t>(id)].frameCalls = 0;
        }
    }
    s.haveMark = true;
    s.lastMark = now;
}

float Profiler::recentFrameMs(int framesBack)
{
    const State& s = state();
    return framesBack >= 0 && framesBack < s.recentCount
               ? s.recentFrameMs[static_cast<size_t>(recentSlot(s, framesBack))]
               : 0.0f;
}

float Profiler::recentScopeMs(int id, int framesBack)
{
    const State& s = state();
    if (id < 0 || id >= s.scopeCount || framesBack < 0 || framesBack >= s.recentCount)
    {
        return 0.0f;
    }
    return s.scopes[static_cast<size_t>(id)].recentMs[static_cast<size_t>(recentSlot(s, framesBack))];
}

int Profiler::recentFrames() { return state().recentCount; }

void Profiler::startRecording()
{
    State& s = state();
    // Replaces the records of any earlier recording, so each one starts from nothing.
    s.records = std::make_unique<Record[]>(MAX_SCOPES + 1); // value-initialised: all zero
    s.recordedFrames = 0;
    for (Scope& scope : s.scopes)
    {
        scope.calls = 0;
    }
    measureFor(FOR_REPORT, true);
}

// Clears one reason; measuring asked for on other grounds goes on, as does the ring of recent
// frames.
void Profiler::stopRecording() { measureFor(FOR_REPORT, false); }
bool Profiler::recording() { return (detail::g_profilerWanted & FOR_REPORT) != 0; }
int Profiler::recordedFrames() { return state().recordedFrames; }

void Profiler::reset()
{
    State& s = state();
    detail::g_profilerWanted = 0;
    s.records.reset();
    s.recordedFrames = 0;
    // Scopes still open lose their stack entries here, and their end() then finds the stack empty
    // and returns.
    s.depth = 0;
    s.haveMark = false;
    s.recentPos = 0;
    s.recentCount = 0;
    s.recentFrameMs.fill(0.0f);
    // Scope ids handed out earlier no longer hold, but ids from nameId() do, since the name table
    // is left as it is.
    s.scopeCount = 0;
    s.firstRoot = -1;
}
} // namespace bt
