/*
 * Passes each log line to one replaceable sink shared by the whole program. info() and error() go
 * through write(), and LogCapture swaps in a sink that gathers the lines as text and counts the
 * errors.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace bt
{
namespace
{
bool g_quiet = false;

void defaultSink(LogLevel level, std::string_view message)
{
    if (level == LogLevel::Error)
    {
        // A string_view need not end in a zero byte, so the length is passed explicitly.
        std::fprintf(stderr, "error: %.*s\n", static_cast<int>(message.size()), message.data());
    }
    else if (!g_quiet)
    {
        std::fprintf(stdout, "%.*s\n", static_cast<int>(message.size()), message.data());
    }
}

Log::Sink& sink()
{
    static Log::Sink s = defaultSink;
    return s;
}
} // namespace

namespace Log
{
void info(std::string_view message) { write(LogLevel::Info, message); }
void error(std::string_view message) { write(LogLevel::Error, message); }

void write(LogLevel level, std::string_view message)
{
    if (sink())
    {
        sink()(level, message);
    }
}

Sink setSink(Sink s)
{
    Sink previous = std::move(sink());
    // An empty sink means the default one, so setSink(nullptr) restores normal printing.
    sink() = s ? std::move(s) : Sink(defaultSink);
    return previous;
}

void setQuiet(bool quiet) { g_quiet = quiet; }
} // namespace Log

LogCapture::LogCapture()
{
    // The sink holds this, so the object must stay at its address while installed.
    _previous = Log::setSink([this](LogLevel level, std::string_view message) {
        _text += level == LogLevel::Error ? "error: " : "";
        _text += message;
        _text += '\n';
        _errors += level == LogLevel::Error ? 1 : 0;
    });
}

// Nested captures must end in reverse order of creation, since each puts back the sink it found.
LogCapture::~LogCapture() { Log::setSink(std::move(_previous)); }

void LogCapture::clear()
{
    _text.clear();
    _errors = 0;
}
} // namespace bt
