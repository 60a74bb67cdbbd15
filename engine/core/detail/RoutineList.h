// The world's running routines: started at once up to their first wait, resumed when what they
// wait for is due, stopped by their owners or with them.
#pragma once

#include "engine/core/Component.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bt
{
struct TimeState;

namespace detail
{
class RoutineList
{
public:
    RoutineList() = default;
    ~RoutineList();
    RoutineList(const RoutineList&) = delete;
    RoutineList& operator=(const RoutineList&) = delete;

    RoutineId start(Component& owner, Routine routine, std::string name);
    // Calls a method that returns a routine and names the routine after it.
    RoutineId startNamed(Component& owner, const MethodInfo& method, const std::any& arg);
    void stop(Component& owner, RoutineId id);
    // Every routine of the owner, or (all false) those of that name.
    void stopAll(Component& owner, std::string_view name, bool all);
    size_t count() const;
    // Resumes the routines whose waits are due: end-of-frame waits in that phase, the others in
    // the routine phase. Finished and stopped routines are dropped afterwards.
    void resume(const TimeState& time, bool endOfFramePhase);
    void clear();

    // The component whose routine is running; a routine awaited by it is started on it.
    static Component* currentOwner();

private:
    struct Entry
    {
        ComponentRef owner;
        RoutineId id;
        std::string name;
        Routine::Handle handle;
        bool running = false;
        bool cancelled = false;
    };
    static void cancel(Entry& e);
    static bool isDue(Routine::promise_type& p, const TimeState& time, bool endOfFramePhase);
    void runOne(size_t index, Component& owner);
    void sweep();
    std::unique_ptr<Entry> takeSpare();

    std::vector<std::unique_ptr<Entry>> _entries; // entries never move, so a resumed one stays put
    std::vector<std::unique_ptr<Entry>> _spare;   // entries of finished routines, for the next ones
    uint64_t _nextId = 1;
    RoutineId _lastStarted;
};
} // namespace detail
} // namespace bt
