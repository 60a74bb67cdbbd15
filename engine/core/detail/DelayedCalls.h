// Delayed calls by name (Component::invoke), once or repeating, on scaled game time.
#pragma once

#include "engine/core/Component.h"

#include <string>
#include <string_view>
#include <vector>

namespace bt::detail
{
class DelayedCalls
{
public:
    // The method must be described in the owner's type; an error line otherwise.
    void add(Component& owner, std::string_view method, double due, float repeat);
    // Every call of the owner when `method` is empty.
    void cancel(const Component& owner, std::string_view method);
    bool has(const Component& owner, std::string_view method) const;
    // Makes the calls that are due at `now`, in the order they were asked for.
    void run(double now);

private:
    struct Entry
    {
        ComponentRef owner;
        std::string method;
        double due = 0.0;
        float repeat = 0.0f;
        bool cancelled = false;
    };
    static bool matches(const Entry& e, const ComponentRef& owner, std::string_view method);

    std::vector<Entry> _entries;
};
} // namespace bt::detail
