/*
 * Checks JSON content strictly and turns whatever does not fit into error lines in a list the
 * caller owns. ParseContent or LoadContent yields the document, an ObjectReader wraps an object in
 * it, and its typed methods fetch a field through Field() and hand it to the matching free reader.
 * Those readers write their output on success alone, so a default set beforehand survives a
 * missing or bad field. Finish() belongs after the last read, because it reports the keys that
 * neither Field() nor Take() has recorded. An ObjectReader points into the document, which must
 * outlive it.
 */
#include "game/config/ContentReader.h"

#include <charconv>
#include <cmath>

namespace Game::ContentLoading {

// An empty path means the document root and prints as "/". The caller's list may already hold
// other lines, so _count tracks what this object added.
void ContentFile::Error(std::string_view path, std::string_view problem) {
    _errors.push_back(_name + ": " + std::string(path.empty() ? "/" : path) + ": " + std::string(problem));
    ++_count;
}

std::optional<Json> ParseContent(ContentFile& file, std::string_view text) {
    JsonReadError error;
    auto document = ReadJson<Json>(text, error);
    if (!document)
        file.Error(error.Path, error.Problem);
    return document;
}

std::optional<Json> LoadContent(ContentFile& file, const std::filesystem::path& path) {
    const auto text = ReadTextFile(path);
    if (!text) {
        file.Error("", "cannot open the file");
        return std::nullopt;
    }
    return ParseContent(file, *text);
}

std::string ChildPath(std::string_view path, std::string_view key) {
    std::string result(path);
    result += '/';
    for (const char c : key) {
        // JSON pointer escapes, made in one pass so that the new '~' is not escaped again: key
        // "a/b~c" under "/x" gives "/x/a~1b~0c".
        if (c == '~')
            result += "~0";
        else if (c == '/')
            result += "~1";
        else
            result += c;
    }
    return result;
}

std::string ChildPath(std::string_view path, std::size_t index) {
    return std::string(path) + "/" + std::to_string(index);
}

std::string_view JsonKind(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::object:
        return "an object";
    case Json::value_t::array:
        return "an array";
    case Json::value_t::string:
        return "a string";
    case Json::value_t::boolean:
        return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return "an integer";
    case Json::value_t::number_float:
        return "a fractional number";
    default:
        return "an unsupported value";
    }
}

// Shortest text that reads back as the same float: 0.1f gives "0.1", but 1000000 gives "1e+06". It
// fits well within 32 characters, so the conversion's error code is not looked at.
std::string FormatFloat(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

namespace {

// Called once a bound is broken, so at least one side is set and the last return can rely on the
// upper one.
std::string RangeProblem(const std::string& low, const std::string& high, bool hasLow, bool hasHigh,
                         const std::string& got) {
    if (hasLow && hasHigh)
        return "must be between " + low + " and " + high + ", got " + got;
    if (hasLow)
        return (low == "0" ? std::string("must not be negative") : "must be at least " + low) + ", got " +
               got;
    return "must be at most " + high + ", got " + got;
}

} // namespace

bool ReadInt(ContentFile& file, const Json& value, std::string_view path, int& out, int min, int max) {
    if (!value.is_number_integer()) {
        file.Error(path, "expected an integer, got " + std::string(JsonKind(value)));
        return false;
    }
    long long number = 0;
    // Checked while still unsigned: 18446744073709551615 would turn into -1 as a long long and
    // could then pass the range test.
    if (value.is_number_unsigned()) {
        const auto u = value.get<unsigned long long>();
        if (u > static_cast<unsigned long long>(INT_MAX)) {
            file.Error(path, "integer out of range");
            return false;
        }
        number = static_cast<long long>(u);
    } else {
        number = value.get<long long>();
    }
    // Taken before the caller's bounds, because with the default ones RangeProblem would have no
    // side to name.
    if (number < INT_MIN || number > INT_MAX) {
        file.Error(path, "integer out of range");
        return false;
    }
    if (number < min || number > max) {
        file.Error(path, RangeProblem(std::to_string(min), std::to_string(max), min != INT_MIN,
                                      max != INT_MAX, std::to_string(number)));
        return false;
    }
    out = static_cast<int>(number);
    return true;
}

bool ReadFloat(ContentFile& file, const Json& value, std::string_view path, float& out, float min,
               float max) {
    if (!value.is_number()) {
        file.Error(path, "expected a number, got " + std::string(JsonKind(value)));
        return false;
    }
    const double number = value.get<double>();
    // Tested as a double, since converting a finite value beyond float's range, such as 1e39, is
    // undefined behaviour.
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max()) {
        file.Error(path, "number out of range");
        return false;
    }
    const auto f = static_cast<float>(number);
    // The bounds apply after rounding to float, so 1.00000001 becomes 1 and passes a maximum of 1.
    if (f < min || f > max) {
        file.Error(path, RangeProblem(FormatFloat(min), FormatFloat(max), std::isfinite(min),
                                      std::isfinite(max), FormatFloat(f)));
        return false;
    }
    out = f;
    return true;
}

bool ReadString(ContentFile& file, const Json& value, std::string_view path, std::string& out,
                bool allowEmpty) {
    if (!value.is_string()) {
        file.Error(path, "expected a string, got " + std::string(JsonKind(value)));
        return false;
    }
    const auto& text = value.get_ref<const std::string&>();
    if (!allowEmpty && text.empty()) {
        file.Error(path, "must not be empty");
        return false;
    }
    out = text;
    return true;
}

bool ReadBool(ContentFile& file, const Json& value, std::string_view path, bool& out) {
    if (!value.is_boolean()) {
        file.Error(path, "expected a boolean, got " + std::string(JsonKind(value)));
        return false;
    }
    out = value.get<bool>();
    return true;
}

bool ReadCost(ContentFile& file, const Json& value, const std::string& path, Core::Cost& out) {
    ObjectReader cost(file, value, path);
    if (!cost.Valid())
        return false;
    // Works on a copy so that a half-read cost does not reach the caller.
    Core::Cost read = out;
    // The single & runs both reads, so two bad fields give two errors. With && a bad Type would
    // skip Value, and Finish() would then call Value unknown.
    const bool ok = cost.Enum("Type", read.Type, Need::Required, Core::CurrenciesTable, "Currencies") &
                    cost.Float("Value", read.Value, Need::Required, 0.0f);
    cost.Finish();
    if (ok)
        out = read;
    return ok;
}

ObjectReader::ObjectReader(ContentFile& file, const Json& value, std::string path)
    : _file(file), _value(&value), _path(std::move(path)) {
    // One error stands for the whole object: the null pointer makes later reads return false
    // without reporting more.
    if (!value.is_object()) {
        _file.Error(_path, "expected an object, got " + std::string(JsonKind(value)));
        _value = nullptr;
    }
}

const Json* ObjectReader::Field(std::string_view name, Need need) {
    if (!_value)
        return nullptr;
    // Recorded before the lookup and before the type check, so a field of the wrong type is not
    // also reported as unknown.
    _taken.insert(std::string(name));
    const auto it = _value->find(name);
    if (it == _value->end()) {
        if (need == Need::Required)
            _file.Error(FieldPath(name), "required field is missing");
        return nullptr;
    }
    return &*it;
}

bool ObjectReader::Int(std::string_view name, int& out, Need need, int min, int max) {
    const Json* value = Field(name, need);
    return value && ReadInt(_file, *value, FieldPath(name), out, min, max);
}

bool ObjectReader::Float(std::string_view name, float& out, Need need, float min, float max) {
    const Json* value = Field(name, need);
    return value && ReadFloat(_file, *value, FieldPath(name), out, min, max);
}

bool ObjectReader::String(std::string_view name, std::string& out, Need need, bool allowEmpty) {
    const Json* value = Field(name, need);
    return value && ReadString(_file, *value, FieldPath(name), out, allowEmpty);
}

bool ObjectReader::Bool(std::string_view name, bool& out, Need need) {
    const Json* value = Field(name, need);
    return value && ReadBool(_file, *value, FieldPath(name), out);
}

bool ObjectReader::Cost(std::string_view name, Core::Cost& out, Need need) {
    const Json* value = Field(name, need);
    return value && ReadCost(_file, *value, FieldPath(name), out);
}

// True means the field was an array, even an empty one or one whose elements failed; the callback
// has to report or remember those failures itself.
bool ObjectReader::Array(std::string_view name, Need need,
                         const std::function<void(const Json&, const std::string&, std::size_t)>& each) {
    const Json* value = Field(name, need);
    if (!value)
        return false;
    const std::string path = FieldPath(name);
    if (!value->is_array()) {
        _file.Error(path, "expected an array, got " + std::string(JsonKind(*value)));
        return false;
    }
    for (std::size_t i = 0; i < value->size(); ++i)
        each((*value)[i], ChildPath(path, i), i);
    return true;
}

// Unknown fields become errors in the file but do not change what the reads returned. Calling this
// twice would report them twice.
void ObjectReader::Finish() {
    if (!_value)
        return;
    for (auto it = _value->begin(); it != _value->end(); ++it)
        if (!_taken.contains(it.key()))
            _file.Error(ChildPath(_path, it.key()), "unknown field");
}

} // namespace Game::ContentLoading
