#include "engine/Log.h"

#include <cstdio>

namespace Engine {

Logger::Sink Logger::StderrSink() {
    return [](LogLevel level, std::string_view line) {
        const char* prefix = "";
        switch (level) {
        case LogLevel::Debug:
            prefix = "debug: ";
            break;
        case LogLevel::Info:
            break;
        case LogLevel::Warning:
            prefix = "warning: ";
            break;
        case LogLevel::Error:
            prefix = "error: ";
            break;
        }
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
    };
}

const Logger& NullLogger() {
    static const Logger null; // immutable: it has no sink and cannot be given one through a const ref
    return null;
}

} // namespace Engine
