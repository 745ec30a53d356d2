#pragma once
// SystemClock: the wall clock, read only by hosts (the window, the command-line tools) and handed to
// the rules as a value; nothing in the rules reads it by itself.
#include <cstdint>

namespace Engine {

// Microseconds since the Unix epoch in the machine's local time (UTC shifted by the local offset).
std::int64_t LocalUnixMicroseconds();

} // namespace Engine
