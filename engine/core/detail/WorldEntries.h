// Private bookkeeping records of World, shared by its implementation files.
#pragma once

#include "engine/core/World.h"

namespace bt
{
struct World::RoutineEntry
{
    ComponentRef owner;
    RoutineId id;
    std::string name;
    Routine::Handle handle;
    bool running = false;
    bool cancelled = false;
};

struct World::InvokeEntry
{
    ComponentRef owner;
    std::string method;
    double due = 0.0;
    float repeat = 0.0f;
    bool cancelled = false;
};

struct World::DelayedDestroy
{
    ObjectRef object;
    ComponentRef component;
    double due = 0.0;
};
} // namespace bt
