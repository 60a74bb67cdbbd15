/*
 * The constructor saves the old handlers and installs one that merely stores the signal's number
 * for received() to read; the destructor puts the old ones back.
 */
#include "engine/app/detail/QuitSignals.h"

#include <csignal>

namespace bt::detail
{
namespace
{
volatile std::sig_atomic_t g_received = 0;
struct sigaction g_oldTerm;
struct sigaction g_oldInt;

extern "C" void onQuitSignal(int signal) { g_received = signal; }
} // namespace

QuitSignals::QuitSignals()
{
    // Cleared before the handlers go in, so an earlier run's signal doesn't end this one.
    g_received = 0;
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, &g_oldTerm);
    sigaction(SIGINT, &action, &g_oldInt);
}

QuitSignals::~QuitSignals()
{
    sigaction(SIGTERM, &g_oldTerm, nullptr);
    sigaction(SIGINT, &g_oldInt, nullptr);
}

int QuitSignals::received() { return g_received; }
} // namespace bt::detail
