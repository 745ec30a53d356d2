#pragma once
// SaveJSONSerializer: the saved state as indented JSON, the form of the version backups and of the
// command line's dump and import. One object per record with its stored fields under their names
// in record order; lists as arrays; maps as objects in the maps' order (currency keys by member
// name, card keys as they are); date-times as ISO 8601 text; no type annotations. PlayerData.Level
// is left out.
//
// JSON has no references, so BotUser is written as a copy; reading links it back to the first
// UsersData entry equal to it, the entry it was in the saved state.
#include "game/meta/SaveData.h"
#include "game/meta/SaveSerializer.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace Game {

// A JSON form that does not fit the records: the message names the value by its JSON pointer,
// "/TowersCards/archer/Level: expected an integer".
struct SaveJsonError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

nlohmann::ordered_json SaveDataToJson(const SaveData& data);
// Missing members keep their defaults; unknown members and values of the wrong type are errors.
// `at` is the JSON pointer of the state inside its document ("" when it is the whole document).
std::shared_ptr<SaveData> SaveDataFromJson(const nlohmann::ordered_json& json, const std::string& at = "");

class SaveJSONSerializer final : public ISaveSerializer<SaveData> {
public:
    explicit SaveJSONSerializer(const Engine::Logger& log = Engine::NullLogger()) : _log(log) {}

    bool Serialize(const SaveData& obj, std::ostream& stream) const override;
    std::shared_ptr<SaveData> Deserialize(std::istream& stream) const override;

    static std::string ToText(const SaveData& data);
    // Throws SaveJsonError on bad input. A UTF-8 byte-order mark is skipped.
    static std::shared_ptr<SaveData> FromText(std::string_view text);

private:
    const Engine::Logger& _log;
};

} // namespace Game
