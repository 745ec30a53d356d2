#pragma once
// Logger: a small log facade with levels and one sink. It is owned by a context (the App, a Battle,
// a tool run) and handed to what needs it; nothing logs through a global. The debug channel carries
// the rules' diagnostic lines and is off unless asked for (`--log debug`).
#include <functional>
#include <string>
#include <string_view>

namespace Engine {

enum class LogLevel { Debug, Info, Warning, Error };

class Logger {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    Logger() = default;
    explicit Logger(Sink sink) : _sink(std::move(sink)) {}

    void SetSink(Sink sink) { _sink = std::move(sink); }
    void SetDebugEnabled(bool on) { _debug = on; }
    bool IsDebugEnabled() const { return _debug; }

    void Debug(std::string_view line) const {
        if (_debug)
            Write(LogLevel::Debug, line);
    }
    void Info(std::string_view line) const { Write(LogLevel::Info, line); }
    void Warning(std::string_view line) const { Write(LogLevel::Warning, line); }
    void Error(std::string_view line) const { Write(LogLevel::Error, line); }

    // Writes to standard error, one line per entry, prefixed by the level for warnings and errors.
    static Sink StderrSink();

private:
    void Write(LogLevel level, std::string_view line) const {
        if (_sink)
            _sink(level, line);
    }

    Sink _sink;
    bool _debug = false;
};

// A logger that drops everything; for code paths that were given no logger.
const Logger& NullLogger();

} // namespace Engine
