#pragma once
// ContentReader: strict reading of one content file. Every problem becomes one line
// "file: /json/pointer: problem"; every object read through it reports the fields nobody asked for.
// Used by the content loaders and by the tools' own inputs (scenarios).
#include "engine/EnumTable.h"
#include "game/config/JsonReader.h"
#include "game/config/RecordFields.h"
#include "game/shop/Currencies.h"

#include <climits>
#include <filesystem>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Game::ContentLoading {

using Json = nlohmann::json;

// Collects the errors of one file.
class ContentFile {
public:
    ContentFile(std::string name, std::vector<std::string>& errors)
        : _name(std::move(name)), _errors(errors) {}

    const std::string& Name() const { return _name; }
    void Error(std::string_view path, std::string_view problem);
    std::size_t ErrorCount() const { return _count; }

private:
    std::string _name;
    std::vector<std::string>& _errors;
    std::size_t _count = 0;
};

// The document of `text`, or nothing with its one problem reported in `file`.
std::optional<Json> ParseContent(ContentFile& file, std::string_view text);
// The same for a file on disk; "cannot open the file" when it cannot be read.
std::optional<Json> LoadContent(ContentFile& file, const std::filesystem::path& path);

// A loader's result of one content file on disk: `parse(text)` of its text, or a `Result` whose
// `Errors` say "cannot open the file". `Result` is any load result with an `Errors` list.
template <class Result, class Parse>
Result LoadContentFile(const std::filesystem::path& directory, std::string_view fileName, Parse&& parse) {
    const auto text = ReadTextFile(directory / fileName);
    if (!text) {
        Result result;
        ContentFile(std::string(fileName), result.Errors).Error("", "cannot open the file");
        return result;
    }
    return parse(*text);
}

// A JSON pointer path one level down.
std::string ChildPath(std::string_view path, std::string_view key);
std::string ChildPath(std::string_view path, std::size_t index);

// What kind of JSON value this is, for "expected ..., got ..." messages.
std::string_view JsonKind(const Json& value);

std::string FormatFloat(float value);

// Single-value readers; each reports its own problem at `path` and answers whether it read.
bool ReadInt(ContentFile& file, const Json& value, std::string_view path, int& out, int min = INT_MIN,
             int max = INT_MAX);
bool ReadFloat(ContentFile& file, const Json& value, std::string_view path, float& out,
               float min = -std::numeric_limits<float>::infinity(),
               float max = std::numeric_limits<float>::infinity());
bool ReadString(ContentFile& file, const Json& value, std::string_view path, std::string& out,
                bool allowEmpty = true);
bool ReadBool(ContentFile& file, const Json& value, std::string_view path, bool& out);

// An enumeration member by name, or by its number.
template <class E, std::size_t N>
bool ReadEnum(ContentFile& file, const Json& value, std::string_view path, E& out,
              const Engine::EnumTable<E, N>& table, std::string_view typeName) {
    if (value.is_string()) {
        const auto& name = value.get_ref<const std::string&>();
        if (const auto member = table.FromName(name)) {
            out = *member;
            return true;
        }
        file.Error(path, "unknown " + std::string(typeName) + " name \"" + name + "\"");
        return false;
    }
    if (value.is_number_integer()) {
        const auto number = value.get<long long>();
        if (number >= INT_MIN && number <= INT_MAX)
            if (const auto member = table.FromValue(static_cast<int>(number))) {
                out = *member;
                return true;
            }
        file.Error(path, "unknown " + std::string(typeName) + " value " + std::to_string(number));
        return false;
    }
    file.Error(path, "expected a " + std::string(typeName) + " name, got " + std::string(JsonKind(value)));
    return false;
}

// An object being read: fields are taken by name, and Finish() reports the ones never taken.
class ObjectReader {
public:
    // Reports "expected an object" when `value` is not one; then every read answers false.
    ObjectReader(ContentFile& file, const Json& value, std::string path);

    bool Valid() const { return _value != nullptr; }
    const std::string& Path() const { return _path; }
    std::string FieldPath(std::string_view name) const { return ChildPath(_path, name); }
    ContentFile& File() const { return _file; }

    // The field, or null when absent (reported when required).
    const Json* Field(std::string_view name, Need need);

    bool Int(std::string_view name, int& out, Need need, int min = INT_MIN, int max = INT_MAX);
    bool Float(std::string_view name, float& out, Need need,
               float min = -std::numeric_limits<float>::infinity(),
               float max = std::numeric_limits<float>::infinity());
    bool String(std::string_view name, std::string& out, Need need, bool allowEmpty = true);
    bool Bool(std::string_view name, bool& out, Need need);
    template <class E, std::size_t N>
    bool Enum(std::string_view name, E& out, Need need, const Engine::EnumTable<E, N>& table,
              std::string_view typeName) {
        const Json* value = Field(name, need);
        return value && ReadEnum(_file, *value, FieldPath(name), out, table, typeName);
    }
    // A Cost object {Type, Value}; the value must not be negative.
    bool Cost(std::string_view name, Core::Cost& out, Need need);
    // Calls `each(element, path, index)` for every element of an array field; answers whether the
    // field was an array (an absent optional field answers false and calls nothing).
    bool Array(std::string_view name, Need need,
               const std::function<void(const Json&, const std::string&, std::size_t)>& each);

    // Fields that were taken but must not be reported later (read by someone else).
    void Take(std::string_view name) { _taken.insert(std::string(name)); }
    // Reports every field that was never taken.
    void Finish();

private:
    ContentFile& _file;
    const Json* _value;
    std::string _path;
    std::set<std::string, std::less<>> _taken;
};

bool ReadCost(ContentFile& file, const Json& value, const std::string& path, Core::Cost& out);

} // namespace Game::ContentLoading
