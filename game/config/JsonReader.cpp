/*
 * Turns JSON text into a document while tracking where in it the parser is, so that an error can
 * name the exact value. ReadJson feeds nlohmann's event parser into a DocumentBuilder, whose stack
 * of frames mirrors the open containers and supplies both the place to store the next value and
 * its path. Duplicate fields and too deep nesting are refused, and the first failure ends the
 * parse with no document returned. ReadTextFile separately supplies the raw contents of a file.
 */
#include "game/config/JsonReader.h"

#include <fstream>
#include <iterator>
#include <unordered_set>
#include <vector>

namespace Game::ContentLoading {

// An empty path stands for the whole document and is shown as "/", as in "cards.json: /: invalid
// JSON".
std::string JsonReadError::Line(std::string_view file) const {
    return std::string(file) + ": " + (Path.empty() ? std::string("/") : Path) + ": " + Problem;
}

namespace {

// Escapes as JSON Pointer does, so a key containing a slash can't be taken for two levels: the key
// a/b~c becomes /a~1b~0c.
void AppendSegment(std::string& path, std::string_view key) {
    path += '/';
    for (const char c : key) {
        if (c == '~')
            path += "~0";
        else if (c == '/')
            path += "~1";
        else
            path += c;
    }
}

// Builds the document from the parser's events, one open container per frame.
template <class BasicJson> class DocumentBuilder {
public:
    using number_integer_t = typename BasicJson::number_integer_t;
    using number_unsigned_t = typename BasicJson::number_unsigned_t;
    using number_float_t = typename BasicJson::number_float_t;
    using string_t = typename BasicJson::string_t;
    using binary_t = typename BasicJson::binary_t;

    explicit DocumentBuilder(JsonReadError& error) : _error(error) {}

    BasicJson TakeRoot() { return std::move(_root); }
    bool Failed() const { return _failed; }

    // The lower-case methods are the event interface nlohmann's sax_parse expects, so their names
    // and signatures are fixed. Returning false stops the parser.
    bool null() { return Scalar(BasicJson(nullptr)); }
    bool boolean(bool value) { return Scalar(BasicJson(value)); }
    bool number_integer(number_integer_t value) { return Scalar(BasicJson(value)); }
    bool number_unsigned(number_unsigned_t value) { return Scalar(BasicJson(value)); }
    bool number_float(number_float_t value, const string_t&) { return Scalar(BasicJson(value)); }
    bool string(string_t& value) { return Scalar(BasicJson(std::move(value))); }
    bool binary(binary_t&) { return Fail(PendingPath(), "binary values are not JSON"); }

    bool start_object(std::size_t) { return Open(BasicJson::value_t::object); }
    bool start_array(std::size_t) { return Open(BasicJson::value_t::array); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(string_t& name) {
        Frame& top = _frames.back();
        // A set for each open object finds repeats without searching the members. The key is
        // stored before failing as well, so that the path names the repeated field and not the one
        // before it.
        if (!top.Keys.insert(name).second) {
            top.Key = std::move(name);
            return Fail(PendingPath(), "duplicate field");
        }
        top.Key = std::move(name);
        return true;
    }

    bool parse_error(std::size_t, const std::string& token, const nlohmann::detail::exception& e) {
        // The parser answers 406 for a number that overflows a double.
        if (e.id == 406)
            return Fail(PendingPath(), "number out of range: " + token);
        std::string message = e.what();
        if (const auto bracket = message.find("] ");
            message.starts_with("[json.exception") && bracket != std::string::npos)
            message = message.substr(bracket + 2);
        return Fail("", "invalid JSON: " + message);
    }

private:
    struct Frame {
        // Points into the parent's storage. It stays valid because a parent receives no new
        // element while its child is open; the next push_back, which may reallocate, comes after
        // Close has removed the child's frame.
        BasicJson* Container = nullptr;
        bool IsArray = false;
        std::size_t Index = 0; // arrays: the element being read
        string_t Key;          // objects: the member being read
        std::unordered_set<string_t> Keys;
    };

    // The path of the value being read now.
    std::string PendingPath() const {
        std::string path;
        for (const Frame& f : _frames) {
            if (f.IsArray)
                path += "/" + std::to_string(f.Index);
            else
                AppendSegment(path, f.Key);
        }
        return path;
    }

    bool Fail(std::string path, std::string problem) {
        // Keeps the first problem. The false result lets callers report and stop the parser in one
        // statement.
        if (!_failed) {
            _failed = true;
            _error.Path = std::move(path);
            _error.Problem = std::move(problem);
        }
        return false;
    }

    // Stores a value where the parser is; answers where it went.
    BasicJson* Put(BasicJson&& value) {
        if (_frames.empty()) {
            _root = std::move(value);
            return &_root;
        }
        // In [1, {"a": 2}] the 1 moves Index to 1 at once. The object leaves it there, so its
        // member has the path /1/a, and Close then moves it to 2.
        Frame& top = _frames.back();
        if (top.IsArray) {
            // A container's index moves on when it closes.
            if (!value.is_structured())
                ++top.Index;
            auto& array = top.Container->template get_ref<typename BasicJson::array_t&>();
            array.push_back(std::move(value));
            return &array.back();
        }
        auto& object = top.Container->template get_ref<typename BasicJson::object_t&>();
        using Object = std::remove_reference_t<decltype(object)>;
        if constexpr (requires { typename Object::Container; }) {
            // An insertion-ordered map: the key is known to be new, so skip its linear search.
            auto& list = static_cast<typename Object::Container&>(object);
            list.emplace_back(top.Key, std::move(value));
            return &list.back().second;
        } else {
            return &object.emplace(top.Key, std::move(value)).first->second;
        }
    }

    bool Scalar(BasicJson&& value) {
        Put(std::move(value));
        return true;
    }

    bool Open(typename BasicJson::value_t kind) {
        // Checked before the container is stored or given a frame: MaxJsonDepth containers may be
        // open at once, and the next one is refused under its own path.
        if (_frames.size() >= MaxJsonDepth)
            return Fail(PendingPath(), "nested deeper than " + std::to_string(MaxJsonDepth) + " levels");
        BasicJson* container = Put(BasicJson(kind));
        Frame frame;
        frame.Container = container;
        frame.IsArray = kind == BasicJson::value_t::array;
        _frames.push_back(std::move(frame));
        return true;
    }

    bool Close() {
        _frames.pop_back();
        // An object as parent needs no step here, since the next key event replaces its Key.
        if (!_frames.empty() && _frames.back().IsArray)
            ++_frames.back().Index;
        return true;
    }

    JsonReadError& _error;
    BasicJson _root;
    std::vector<Frame> _frames;
    bool _failed = false;
};

} // namespace

template <class BasicJson> std::optional<BasicJson> ReadJson(std::string_view text, JsonReadError& error) {
    DocumentBuilder<BasicJson> builder(error);
    const bool ok = BasicJson::sax_parse(text.data(), text.data() + text.size(), &builder);
    if (!ok || builder.Failed()) {
        // Fills in a general message if the parser stopped without the builder recording a
        // problem, so a failure never leaves the error unset.
        if (!builder.Failed())
            error = {"", "invalid JSON"};
        return std::nullopt;
    }
    return builder.TakeRoot();
}

// The template's body is visible in this source file alone, so each document type used elsewhere
// needs an instantiation here or linking fails.
template std::optional<nlohmann::json> ReadJson<nlohmann::json>(std::string_view, JsonReadError&);
template std::optional<nlohmann::ordered_json> ReadJson<nlohmann::ordered_json>(std::string_view,
                                                                                JsonReadError&);

std::optional<std::string> ReadTextFile(const std::filesystem::path& path) {
    std::error_code ec;
    // Some platforms let a stream open a directory, so that case is ruled out first. With the
    // error code the call doesn't throw; a missing path gives false and is caught when opening
    // fails.
    if (std::filesystem::is_directory(path, ec))
        return std::nullopt;
    // Binary mode keeps the bytes as they are, without line-ending translation on Windows. An
    // empty file gives an empty string, not nullopt.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return text;
}

} // namespace Game::ContentLoading
