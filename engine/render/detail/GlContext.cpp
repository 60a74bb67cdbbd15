/*
 * Holds the current context's id and a counter handing out ids from 1, so 0 can mean none.
 */
#include "engine/render/detail/GlContext.h"

namespace bt::detail
{
namespace
{
uint64_t g_context = 0;
uint64_t g_lastContext = 0;
} // namespace

uint64_t currentGlContext() { return g_context; }
void setCurrentGlContext(uint64_t id) { g_context = id; }
uint64_t newGlContextId() { return ++g_lastContext; }
} // namespace bt::detail
