// The world's components grouped by kind (their most derived class), in creation order, and for
// each kind asked about (a base class, say), the components of every kind derived from it: a
// search by kind walks only what it can find, never every component of the world.
#pragma once

#include "engine/core/detail/ComponentList.h"

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace bt::detail
{
class ComponentKinds
{
public:
    // Whether a component is of the kind asked about (a dynamic_cast; every component of one most
    // derived class answers alike, so one answer per class is kept).
    using Test = bool (*)(Component&);

    // Returns the index of c's class, to be given back at removal.
    uint32_t add(Component& c, uint64_t serial);
    void remove(uint32_t kind, uint64_t serial);
    void compact();

    // The components passing the test, in creation order. `query` names the kind asked about
    // (queryId<T>()); its list is built on the first ask and kept up to date from then on.
    const ComponentList& matching(uint32_t query, Test test);

    template <class T>
    static uint32_t queryId()
    {
        static const uint32_t id = newQueryId();
        return id;
    }

private:
    struct Kind
    {
        ComponentList components;
        std::vector<uint32_t> queries;    // the kinds asked about that this class is one of
        std::vector<uint32_t> unresolved; // asked about while no component of this class was there
    };
    struct Query
    {
        Test test = nullptr;
        ComponentList components;
    };

    static uint32_t newQueryId();
    uint32_t kindOf(Component& c);
    void resolve(Kind& kind, uint32_t query, Component& sample);
    Query& makeQuery(uint32_t query, Test test);

    std::unordered_map<std::type_index, uint32_t> _kindIndex;
    // Owned one by one: a walk holds on to a list while new kinds and queries are added.
    std::vector<std::unique_ptr<Kind>> _kinds;
    std::vector<std::unique_ptr<Query>> _queries; // by query id; null until first asked
};
} // namespace bt::detail
