/*
 * Turns a Replay into JSON and back, and moves that JSON to and from disk. On the way in,
 * LoadReplay reads the bytes, ParseReplay makes a document of them and ParseDocument checks it
 * field by field, handing each input to ParseInput. The helpers throw Failure at the first
 * problem, and ParseReplay turns it into the result's error text, so a caller gets either a whole
 * replay or a message. On the way out, WriteReplay saves what ReplayToJson builds, and the field
 * names must agree on both sides.
 */
#include "app/Replay.h"

#include "game/config/JsonReader.h"
#include "game/meta/SaveJSONSerializer.h"

#include <array>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace App {

namespace {

using nlohmann::json;
// Read in file order: the saved state inside keeps the order of its maps.
using Document = nlohmann::ordered_json;

// Carries the finished message from any depth of the parsing up to ParseReplay, which catches it.
struct Failure {
    std::string Message;
};

// In the order of ReplayInputKind, since an index here is cast to a kind and back: "up" is at 2,
// as Up is. Key has no entry.
constexpr std::array<const char*, 4> TouchNames{"down", "move", "up", "cancel"};

// The kind must not be Key, whose value 4 is past the end of the array; ReplayToJson branches on
// Key first.
const char* TouchName(ReplayInputKind kind) {
    return TouchNames[static_cast<std::size_t>(kind)];
}

// The result points into the document, so it is valid only while that lives. The path grows by one
// step for each level, as in "r.json: /inputs/3/frame: missing".
const Document& Member(const Document& object, const char* name, const std::string& where) {
    const auto it = object.find(name);
    if (it == object.end())
        throw Failure{where + "/" + name + ": missing"};
    return *it;
}

// The test is on how the number is stored, so -1 and 5.0 are both refused.
std::uint64_t Unsigned(const Document& v, const std::string& where) {
    if (!v.is_number_unsigned())
        throw Failure{where + ": expected a whole number of 0 or more"};
    return v.get<std::uint64_t>();
}

long Count(const Document& v, const std::string& where) {
    const std::uint64_t n = Unsigned(v, where);
    // About three years of frames at 120 a second: anything above is not a recording.
    if (n > 10'000'000'000ull)
        throw Failure{where + ": too large"};
    return static_cast<long>(n);
}

// Makes a misspelt optional field an error; otherwise "demoseed" would pass unnoticed and leave
// the seed at 0.
void OnlyFields(const Document& object, std::initializer_list<const char*> names, const std::string& where) {
    for (const auto& [key, value] : object.items()) {
        bool known = false;
        for (const char* n : names)
            known = known || key == n;
        if (!known)
            throw Failure{where + "/" + key + ": unknown field"};
    }
}

ReplayInput ParseInput(const Document& v, const std::string& where) {
    if (!v.is_object())
        throw Failure{where + ": expected an input object"};
    ReplayInput input;
    input.Frame = Count(Member(v, "frame", where), where + "/frame");
    // The presence of "key" decides the form. An input with both "key" and "touch" then fails with
    // "touch" as an unknown field.
    if (v.contains("key")) {
        OnlyFields(v, {"frame", "key"}, where);
        const Document& key = v["key"];
        if (!key.is_string() || !IsReplayKey(key.get<std::string>()))
            throw Failure{where + "/key: expected a key name (Space, R, 1 to 5 or Escape)"};
        input.Kind = ReplayInputKind::Key;
        input.Key = key.get<std::string>();
        return input;
    }
    OnlyFields(v, {"frame", "touch", "finger", "at"}, where);
    const Document& touch = Member(v, "touch", where);
    bool found = false;
    for (std::size_t i = 0; i < TouchNames.size(); ++i)
        if (touch.is_string() && touch.get<std::string>() == TouchNames[i]) {
            input.Kind = static_cast<ReplayInputKind>(i);
            found = true;
        }
    if (!found)
        throw Failure{where + "/touch: expected \"down\", \"move\", \"up\" or \"cancel\""};
    const Document& finger = Member(v, "finger", where);
    if (!finger.is_number_integer() || finger.get<std::int64_t>() < -1 || finger.get<std::int64_t>() > 63)
        throw Failure{where + "/finger: expected a finger id from -1 (the mouse) to 63"};
    input.Finger = finger.get<int>();
    const Document& at = Member(v, "at", where);
    // The bound is checked as a double, before the narrowing to float below: 1e39 is a valid
    // double but does not fit a float.
    const auto coordinate = [](const Document& c) {
        return c.is_number() && std::fabs(c.get<double>()) <= std::numeric_limits<float>::max();
    };
    if (!at.is_array() || at.size() != 2 || !coordinate(at[0]) || !coordinate(at[1]))
        throw Failure{where + "/at: expected a layout position [x, y]"};
    input.Position = {at[0].get<float>(), at[1].get<float>()};
    return input;
}

std::unique_ptr<Replay> ParseDocument(const Document& doc, const std::string& file) {
    // Ends in a colon and a space, so that adding "/seed" gives "file: /seed".
    const std::string root = file + ": ";
    if (!doc.is_object())
        throw Failure{root + "/: expected a replay object"};
    OnlyFields(doc, {"version", "seed", "level", "demo", "demoSeed", "save", "inputs", "frames", "end"},
               root);
    auto replay = std::make_unique<Replay>();
    const Document& version = Member(doc, "version", root);
    if (!version.is_number_integer() || version.get<std::int64_t>() != Replay::FormatVersion)
        throw Failure{root + "/version: expected " + std::to_string(Replay::FormatVersion)};
    replay->Seed = Unsigned(Member(doc, "seed", root), root + "/seed");
    const std::uint64_t level = Unsigned(Member(doc, "level", root), root + "/level");
    // The limit also keeps the cast to int below in range.
    if (level > 100000)
        throw Failure{root + "/level: too large"};
    replay->Level = static_cast<int>(level);
    if (doc.contains("demo")) {
        if (!doc["demo"].is_boolean())
            throw Failure{root + "/demo: expected true or false"};
        replay->Demo = doc["demo"].get<bool>();
    }
    if (doc.contains("demoSeed"))
        replay->DemoSeed = Unsigned(doc["demoSeed"], root + "/demoSeed");
    const Document& save = Member(doc, "save", root);
    if (!save.is_object())
        throw Failure{root + "/save: expected the saved state as an object"};
    try {
        // The serializer is given the path "/save", so its own error is joined to the file name as
        // it is; other exceptions get the path added here.
        replay->Save = Game::SaveDataFromJson(save, "/save");
    } catch (const Game::SaveJsonError& e) {
        throw Failure{root + e.what()};
    } catch (const std::exception& e) {
        throw Failure{root + "/save: " + e.what()};
    }
    if (!replay->Save)
        throw Failure{root + "/save: not a saved state"};
    const Document& inputs = Member(doc, "inputs", root);
    if (!inputs.is_array())
        throw Failure{root + "/inputs: expected an array of inputs"};
    // Frames may repeat but not go back: 5, 5, 9 is accepted, while 5, 4 fails at the second. With
    // no inputs this stays 0, so a frame count of 0 passes.
    long last = 0;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const std::string where = root + "/inputs/" + std::to_string(i);
        ReplayInput input = ParseInput(inputs[i], where);
        if (input.Frame < last)
            throw Failure{where + "/frame: earlier than the input before it"};
        last = input.Frame;
        replay->Inputs.push_back(std::move(input));
    }
    replay->Frames = Count(Member(doc, "frames", root), root + "/frames");
    if (replay->Frames < last)
        throw Failure{root + "/frames: fewer than the last input's frame"};
    if (doc.contains("end")) {
        if (!doc["end"].is_object())
            throw Failure{root + "/end: expected an object"};
        // Copied from the ordered document into plain json, which sorts the keys.
        replay->End = json(doc["end"]);
    }
    return replay;
}

} // namespace

// Case matters, and "0" and "6" are refused. ReplayToJson writes a key without this test, so a
// recorder must keep to these names or ParseReplay will reject the result.
bool IsReplayKey(std::string_view name) {
    if (name.size() == 1 && name[0] >= '1' && name[0] <= '5')
        return true;
    return name == "Space" || name == "R" || name == "Escape";
}

nlohmann::json ReplayToJson(const Replay& replay) {
    json inputs = json::array();
    for (const ReplayInput& in : replay.Inputs) {
        if (in.Kind == ReplayInputKind::Key)
            inputs.push_back({{"frame", in.Frame}, {"key", in.Key}});
        else
            inputs.push_back({{"frame", in.Frame},
                              {"touch", TouchName(in.Kind)},
                              {"finger", in.Finger},
                              {"at", json::array({in.Position.X, in.Position.Y})}});
    }
    json j;
    j["version"] = Replay::FormatVersion;
    j["seed"] = replay.Seed;
    j["level"] = replay.Level;
    j["demo"] = replay.Demo;
    j["demoSeed"] = replay.DemoSeed;
    j["save"] = replay.Save ? json(Game::SaveDataToJson(*replay.Save)) : json::object();
    j["inputs"] = std::move(inputs);
    j["frames"] = replay.Frames;
    // The reader accepts only an object for "end", so null is written as an empty object and comes
    // back as one, not as null.
    j["end"] = replay.End.is_null() ? json::object() : replay.End;
    return j;
}

ReplayLoadResult ParseReplay(std::string_view text, const std::string& fileName) {
    ReplayLoadResult result;
    Game::ContentLoading::JsonReadError error;
    const auto doc = Game::ContentLoading::ReadJson<Document>(text, error);
    if (!doc) {
        result.Error = error.Line(fileName);
        return result;
    }
    try {
        // Value is set only if the whole document passes; after a throw it is still null.
        result.Value = ParseDocument(*doc, fileName);
    } catch (const Failure& f) {
        result.Error = f.Message;
    } catch (const json::exception& e) {
        result.Error = fileName + ": " + e.what();
    }
    return result;
}

ReplayLoadResult LoadReplay(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        ReplayLoadResult result;
        result.Error = file.string() + ": cannot read the replay";
        return result;
    }
    std::ostringstream text;
    // An empty file puts nothing in the stream, and ParseReplay then gets an empty text.
    text << in.rdbuf();
    return ParseReplay(text.str(), file.string());
}

bool WriteReplay(const Replay& replay, const std::filesystem::path& file, std::string& error) {
    // A failure to create the folders is not reported by itself; it shows when the temporary file
    // cannot be opened.
    std::error_code ec;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), ec);
    // Beside the target, as in "last_replay.json.tmp", so the rename stays within one folder.
    const std::filesystem::path temp = file.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << ReplayToJson(replay).dump(1) << "\n";
        // Pushes out the buffered text, so a write error such as a full disk shows in the check
        // that follows.
        out.flush();
        if (!out) {
            error = temp.string() + ": cannot write the replay";
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    // Comes after the block that owns the stream, so the file is closed by now; Windows may refuse
    // to rename an open one.
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        // The message is built before the removal, which overwrites ec.
        error = file.string() + ": cannot write the replay: " + ec.message();
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

} // namespace App
