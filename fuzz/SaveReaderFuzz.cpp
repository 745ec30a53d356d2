// Fuzz target: the save file reader on hostile bytes. It must never crash, hang or allocate without
// bound; whatever it accepts must write back to a stream that reads as the same state.
#include "game/meta/SaveBinarySerializer.h"
#include "game/meta/SaveJSONSerializer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Game::SaveBinarySerializer serializer;
    auto r = serializer.Read(std::as_bytes(std::span(data, size)));
    if (!r.Data)
        return 0;
    const std::string again = serializer.Write(*r.Data);
    auto back = serializer.Read(std::as_bytes(std::span(again.data(), again.size())));
    if (!back.Data)
        std::abort(); // what we write must read
    // The JSON view of both must agree (it covers every stored field).
    if (Game::SaveJSONSerializer::ToText(*r.Data) != Game::SaveJSONSerializer::ToText(*back.Data))
        std::abort();
    return 0;
}
