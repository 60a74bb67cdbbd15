// SIGTERM and SIGINT end a run the way closing the window does: the frame loop stops at the end of
// the frame, the scene is taken down (so whatever waits to be saved is written) and the run
// reports as usual. Without this a headless run (no window system to turn the signal into a quit
// event) died mid-frame with its last changes unsaved.
#pragma once

namespace bt::detail
{
// Catches the two signals for as long as it lives and puts the previous handlers back after.
class QuitSignals
{
public:
    QuitSignals();
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // The signal that arrived since this run began (0: none).
    static int received();
};
} // namespace bt::detail
