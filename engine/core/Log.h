// The diagnostic log: plain text lines at two levels, ordinary and error.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace bt
{
enum class LogLevel
{
    Info,
    Error
};

namespace Log
{
void info(std::string_view message);
void error(std::string_view message);
void write(LogLevel level, std::string_view message);

// A sink receives every line; the default one prints info to stdout and errors to stderr.
using Sink = std::function<void(LogLevel, std::string_view)>;
// Replaces the sink and returns the previous one (tests capture lines this way).
Sink setSink(Sink sink);
// When quiet, the default sink prints errors only (headless runs print their own summary).
void setQuiet(bool quiet);
} // namespace Log

// Captures log lines for the lifetime of the object; restores the previous sink afterwards.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::string& text() const { return _text; }
    int errorCount() const { return _errors; }
    bool contains(std::string_view needle) const { return _text.find(needle) != std::string::npos; }
    void clear();

private:
    Log::Sink _previous;
    std::string _text;
    int _errors = 0;
};
} // namespace bt
