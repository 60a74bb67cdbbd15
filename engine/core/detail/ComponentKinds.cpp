/*
 * Keeps a ready list of components for each query, so that asking again costs no search.
 * Components are grouped by their exact class, and a query's test runs on one sample per class,
 * whose answer then holds for the whole class. A class with no component at hand when the query is
 * made keeps it in unresolved until add() brings the next one. From then on add() and remove()
 * update the class's own list and that of each query it matched.
 */
#include "engine/core/detail/ComponentKinds.h"

#include "engine/core/Component.h"

#include <algorithm>

namespace bt::detail
{
// The counter is static and thus shared by all ComponentKinds objects, so one of them may never be
// asked some ids. Its _queries then has empty slots, which the loops here skip.
uint32_t ComponentKinds::newQueryId()
{
    static uint32_t next = 0;
    return next++;
}

uint32_t ComponentKinds::add(Component& c, uint64_t serial)
{
    const uint32_t index = kindOf(c);
    Kind& kind = *_kinds[index];
    // Must come before the loop over kind.queries: a query that c settles here joins that list and
    // receives c there.
    for (const uint32_t query : kind.unresolved)
    {
        resolve(kind, query, c);
    }
    kind.unresolved.clear();
    kind.components.add(c, serial);
    for (const uint32_t query : kind.queries)
    {
        _queries[query]->components.add(c, serial);
    }
    return index;
}

uint32_t ComponentKinds::kindOf(Component& c)
{
    // Uses the dynamic type, so a derived class is a kind of its own. A new kind gets the current
    // size as its index, which is where push_back() puts it.
    const auto [it, isNew] = _kindIndex.try_emplace(std::type_index(typeid(c)), static_cast<uint32_t>(_kinds.size()));
    if (isNew)
    {
        _kinds.push_back(std::make_unique<Kind>());
        for (uint32_t query = 0; query < _queries.size(); ++query)
        {
            if (_queries[query])
            {
                _kinds.back()->unresolved.push_back(query); // answered by c itself in add()
            }
        }
    }
    return it->second;
}

void ComponentKinds::resolve(Kind& kind, uint32_t query, Component& sample)
{
    if (_queries[query]->test(sample))
    {
        kind.queries.push_back(query);
    }
}

void ComponentKinds::remove(uint32_t index, uint64_t serial)
{
    Kind& kind = *_kinds[index];
    kind.components.remove(serial);
    for (const uint32_t query : kind.queries)
    {
        _queries[query]->components.remove(serial);
    }
}

void ComponentKinds::compact()
{
    for (auto& kind : _kinds)
    {
        kind->components.compact();
    }
    for (auto& query : _queries)
    {
        if (query)
        {
            query->components.compact();
        }
    }
}

const ComponentList& ComponentKinds::matching(uint32_t query, Test test)
{
    if (query < _queries.size() && _queries[query])
    {
        return _queries[query]->components;
    }
    return makeQuery(query, test).components;
}

ComponentKinds::Query& ComponentKinds::makeQuery(uint32_t query, Test test)
{
    if (query >= _queries.size())
    {
        // Asking for id 5 with two slots present grows the vector to six and leaves 2 to 4 empty.
        _queries.resize(query + 1);
    }
    _queries[query] = std::make_unique<Query>();
    Query& q = *_queries[query];
    q.test = test;
    std::vector<ComponentList::Entry> found;
    for (auto& kind : _kinds)
    {
        const auto& entries = kind->components.entries();
        const auto live = std::find_if(entries.begin(), entries.end(), [](const auto& e) { return e.component; });
        if (live == entries.end())
        {
            kind->unresolved.push_back(query); // no component to ask: the next one of the class answers
            continue;
        }
        resolve(*kind, query, *live->component);
        // resolve() appends the query on a match, so it is the last entry exactly when this class
        // passed the test.
        if (kind->queries.empty() || kind->queries.back() != query)
        {
            continue;
        }
        for (const auto& e : entries)
        {
            if (e.component)
            {
                found.push_back(e);
            }
        }
    }
    // Kinds were made in the order their first components came; their members interleave.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.serial < b.serial; });
    // Added in serial order, as add() would have done: a kind with serials 1 and 4 and another
    // with 2 give 1, 2, 4.
    for (const auto& e : found)
    {
        q.components.add(*e.component, e.serial);
    }
    return q;
}
} // namespace bt::detail
