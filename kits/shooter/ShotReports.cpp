#include "kits/shooter/ShotReports.h"

namespace bt
{
void ShotReports::report(const ShotReport& shot) const
{
    // By index and a copy of each: a listener may add another (it hears the next shot) and the
    // list may move under the call.
    const size_t count = _listeners.size();
    for (size_t i = 0; i < count; ++i)
    {
        const Listener call = _listeners[i];
        call(shot);
    }
}
} // namespace bt
