#pragma once
// BoardLayout: the board's geometry as designers author it in board.json: per row the path enemies
// walk and the slots along it (index 0 next to the Royal tower, the last one the extra slot), each
// slot's world position, whether it is open from the start and its hit volume along the path; the
// Royal slot with one volume on each row's path; the pauses of the start-wave effects sequence.
// Path distances grow from where enemies enter toward the Royal tower, so a row's volumes lie at
// decreasing distances as the index grows. A plain record, read-only once loaded.
#include "engine/Geometry.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Game {

// A slot's hit volume: an interval of the path whose centre and length follow the standing tower's
// level progress, from the start values (progress 0) to the max values (progress 1).
struct VolumeLayout {
    float StartCenter = 0.0f;
    float MaxCenter = 0.0f;
    float StartLength = 1.0f;
    float MaxLength = 1.0f;
};

struct SlotLayout {
    bool IsOpenFromStart = true;
    Engine::Vec3 Position;
    VolumeLayout Collider;
};

struct RowLayout {
    std::vector<Engine::Vec3> Path;
    std::vector<SlotLayout> Slots;
};

struct RoyalSlotLayout {
    Engine::Vec3 Position;
    VolumeLayout PlayerCollider; // on the player's path
    VolumeLayout BotCollider;    // on the bot's path
};

struct BoardLayout {
    RowLayout PlayerRow;
    RowLayout BotRow;
    RoyalSlotLayout RoyalSlot;
    float DelayToStartApplyEffects = 0.5f;
    float DelayBetweenApplyingTowerEffects = 0.3f;
    float ShowSlotDuration = 0.25f; // fade of a slot marker, both ways
    float HideSlotDuration = 0.25f; // carried for the views
};

// Either a layout or every problem found, each "board.json: /json/path: problem".
struct BoardLayoutLoadResult {
    std::optional<BoardLayout> Layout;
    std::vector<std::string> Errors;
};

inline constexpr std::string_view BoardLayoutFileName = "board.json";

// Reads and checks board.json in a content directory.
BoardLayoutLoadResult LoadBoardLayout(const std::filesystem::path& contentDirectory);
// The same from the file's text; fileName heads every error line.
BoardLayoutLoadResult ParseBoardLayout(std::string_view text,
                                       std::string fileName = std::string(BoardLayoutFileName));

} // namespace Game
