#pragma once
// JsonReader: the one way any JSON input becomes a document (content files, scenarios, scripts,
// replays, the save's JSON form). It reads without recursion and refuses, with the JSON path where it
// happened: nesting deeper than MaxJsonDepth, numbers beyond a double's range, the same key twice in
// one object and malformed text. Memory stays linear in the text's size: the open containers keep
// only their own key or index, and the path is spelled out only for the one error.
#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace Game::ContentLoading {

// Containers inside containers: the root object or array is level 1. Our files use fewer than ten.
inline constexpr std::size_t MaxJsonDepth = 64;

struct JsonReadError {
    std::string Path;    // JSON pointer, "/" for the whole text
    std::string Problem; // "duplicate field", "invalid JSON: ..."

    // "file: /json/path: problem"
    std::string Line(std::string_view file) const;
};

// Answers the document, or nothing with `error` filled. Instantiated for nlohmann::json and
// nlohmann::ordered_json.
template <class BasicJson> std::optional<BasicJson> ReadJson(std::string_view text, JsonReadError& error);

// The whole file's text, or nothing when it cannot be read (a folder, a missing file).
std::optional<std::string> ReadTextFile(const std::filesystem::path& path);

} // namespace Game::ContentLoading
