// Assertions for programmer mistakes (the other error channel, for bad data, is a logged refusal).
// A debug build stops at once with the message; a release build logs it as an error and goes on.
#pragma once

#include <string_view>

namespace bt::detail
{
// Prints the failed condition and aborts.
[[noreturn]] void assertionFailed(const char* condition, std::string_view message, const char* file, int line);
// Logs the failed condition through Log::error.
void assertionLogged(const char* condition, std::string_view message, const char* file, int line);
} // namespace bt::detail

// The message is only built when the condition fails.
#ifdef NDEBUG
#define BT_ASSERT(cond, message)                                                                                       \
    ((cond) ? static_cast<void>(0) : ::bt::detail::assertionLogged(#cond, (message), __FILE__, __LINE__))
#else
#define BT_ASSERT(cond, message)                                                                                       \
    ((cond) ? static_cast<void>(0) : ::bt::detail::assertionFailed(#cond, (message), __FILE__, __LINE__))
#endif
