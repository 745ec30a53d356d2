// Strict reading of board.json: unknown, missing and mistyped fields, rows too short to have an extra
// slot, volumes off their path and slots out of order along it all fail the whole load.
#include "game/battle/board/BoardLayout.h"

#include "engine/Path.h"
#include "game/config/ContentReader.h"

namespace Game {

namespace {

using namespace ContentLoading;

// Writes out only when all three numbers were read, so a failed read leaves the caller's value as
// it was.
bool ReadVec3(ContentFile& file, const Json& value, const std::string& path, Engine::Vec3& out) {
    if (!value.is_array() || value.size() != 3) {
        file.Error(path, "expected an array of 3 numbers, got " +
                             (value.is_array() ? std::to_string(value.size()) + " elements"
                                               : std::string(JsonKind(value))));
        return false;
    }
    float xyz[3] = {};
    bool ok = true;
    // ReadFloat stands before "&& ok" so that it runs for every element: with bad values at 0 and
    // 2, both are reported, not just the first.
    for (std::size_t i = 0; i < 3; ++i)
        ok = ReadFloat(file, value[i], ChildPath(path, i), xyz[i]) && ok;
    if (ok)
        out = {xyz[0], xyz[1], xyz[2]};
    return ok;
}

bool Vec3Field(ObjectReader& o, std::string_view name, Engine::Vec3& out) {
    const Json* value = o.Field(name, Need::Required);
    return value && ReadVec3(o.File(), *value, o.FieldPath(name), out);
}

// A volume's centres must lie on the path, [0, pathLength].
bool ReadVolume(ObjectReader& parent, std::string_view name, float pathLength, VolumeLayout& out) {
    const Json* value = parent.Field(name, Need::Required);
    if (!value)
        return false;
    ObjectReader o(parent.File(), *value, parent.FieldPath(name));
    if (!o.Valid())
        return false;
    // Only the centres are bounded by the path. Lengths just have to be non-negative, so a volume
    // may reach past an end: centre 0 with length 2 covers -1 to 1.
    bool ok = o.Float("StartCenter", out.StartCenter, Need::Required, 0.0f, pathLength);
    ok = o.Float("MaxCenter", out.MaxCenter, Need::Required, 0.0f, pathLength) && ok;
    ok = o.Float("StartLength", out.StartLength, Need::Required, 0.0f) && ok;
    ok = o.Float("MaxLength", out.MaxLength, Need::Required, 0.0f) && ok;
    // The result is settled before Finish, so an unknown field fails the load through the file's
    // error count while the caller can still compare the volume it got.
    o.Finish();
    return ok;
}

// Answers the path's length, or a negative value when the path is unusable.
float ReadPath(ObjectReader& row, std::vector<Engine::Vec3>& out) {
    // A bad point clears ok but does not stop the loop, so the remaining points are still checked.
    bool ok = true;
    const bool isArray =
        row.Array("Path", Need::Required, [&](const Json& v, const std::string& p, std::size_t) {
            Engine::Vec3 point;
            if (ReadVec3(row.File(), v, p, point))
                out.push_back(point);
            else
                ok = false;
        });
    if (!isArray || !ok)
        return -1.0f;
    // Engine::Path is built only from two or more points. Two equal points pass the count but give
    // length 0, which the next check rejects as well.
    const float length = out.size() < 2 ? 0.0f : Engine::Path(out).Length();
    if (length <= 0.0f) {
        row.File().Error(row.FieldPath("Path"), "needs at least two distinct points");
        return -1.0f;
    }
    return length;
}

// Answers the path's length (negative when unusable) for the Royal slot's check.
float ReadRow(ObjectReader& top, std::string_view name, RowLayout& out) {
    const Json* value = top.Field(name, Need::Required);
    if (!value)
        return -1.0f;
    ObjectReader row(top.File(), *value, top.FieldPath(name));
    if (!row.Valid())
        return -1.0f;
    // The path is read before the slots because its length is the upper bound of every slot's
    // centres. Without a usable length the slots are marked as taken instead, so that Finish does
    // not add a misleading complaint about them.
    const float length = ReadPath(row, out.Path);
    if (length < 0.0f)
        row.Take("Slots");
    else {
        const bool isArray =
            row.Array("Slots", Need::Required, [&](const Json& v, const std::string& p, std::size_t) {
                ObjectReader s(row.File(), v, p);
                if (!s.Valid())
                    return;
                SlotLayout slot;
                s.Bool("IsOpenFromStart", slot.IsOpenFromStart, Need::Optional);
                Vec3Field(s, "Position", slot.Position);
                // The order check compares StartCenter alone, and only for a volume that was read
                // whole. Equal centres fail too: slots at 9, 6 and 6 give an error for the third.
                const bool volumeOk = ReadVolume(s, "Collider", length, slot.Collider);
                s.Finish();
                // Enemies meet the slots from the highest index down to 0, so distances must fall.
                if (volumeOk && !out.Slots.empty() &&
                    slot.Collider.StartCenter >= out.Slots.back().Collider.StartCenter)
                    row.File().Error(ChildPath(s.FieldPath("Collider"), "StartCenter"),
                                     "must be below the previous slot's (slots run from the Royal tower "
                                     "toward the path's start), got " +
                                         FormatFloat(slot.Collider.StartCenter));
                // A slot with bad fields is still added, so it counts toward the minimum of two
                // and keeps later indices in step with the file.
                out.Slots.push_back(slot);
            });
        // Index 0 is the slot next to the Royal tower and the last one is the extra slot, so a
        // single entry would have to be both.
        if (isArray && out.Slots.size() < 2)
            row.File().Error(row.FieldPath("Slots"),
                             "a row needs at least two slots, got " + std::to_string(out.Slots.size()));
    }
    row.Finish();
    // Answered even when slots had errors: the Royal slot's volume on this path can still be
    // checked.
    return length;
}

// Needs both rows read first: each of its volumes is bounded by that row's path length and
// compared with that row's slot 0.
void ReadRoyal(ObjectReader& top, const BoardLayout& layout, float playerLength, float botLength,
               RoyalSlotLayout& out) {
    const Json* value = top.Field("RoyalSlot", Need::Required);
    if (!value)
        return;
    ObjectReader o(top.File(), *value, top.FieldPath("RoyalSlot"));
    if (!o.Valid())
        return;
    Vec3Field(o, "Position", out.Position);
    const auto volume = [&](std::string_view name, float length, const RowLayout& row, VolumeLayout& v) {
        // The row's path already produced an error, so there is no range to check this volume
        // against; it is only marked as taken.
        if (length < 0.0f) {
            o.Take(name);
            return;
        }
        // With slot 0 starting at 9, a Royal volume at 9 is rejected and one at 9.5 passes. A row
        // without slots has nothing to compare with and skips the test.
        if (ReadVolume(o, name, length, v) && !row.Slots.empty() &&
            v.StartCenter <= row.Slots.front().Collider.StartCenter)
            o.File().Error(ChildPath(o.FieldPath(name), "StartCenter"),
                           "must lie beyond slot 0 of its row, got " + FormatFloat(v.StartCenter));
    };
    volume("PlayerCollider", playerLength, layout.PlayerRow, out.PlayerCollider);
    volume("BotCollider", botLength, layout.BotRow, out.BotCollider);
    o.Finish();
}

} // namespace

BoardLayoutLoadResult ParseBoardLayout(std::string_view text, std::string fileName) {
    BoardLayoutLoadResult result;
    ContentLoading::ContentFile file(std::move(fileName), result.Errors);
    const auto root = ContentLoading::ParseContent(file, text);
    if (!root)
        return result;
    ContentLoading::ObjectReader top(file, *root, "");
    if (!top.Valid())
        return result;
    BoardLayout layout;
    top.Float("DelayToStartApplyEffects", layout.DelayToStartApplyEffects, Need::Required, 0.0f);
    top.Float("DelayBetweenApplyingTowerEffects", layout.DelayBetweenApplyingTowerEffects, Need::Required,
              0.0f);
    // Optional durations keep the record's defaults of 0.25 when the field is absent; a negative
    // value is an error.
    top.Float("ShowSlotDuration", layout.ShowSlotDuration, Need::Optional, 0.0f);
    top.Float("HideSlotDuration", layout.HideSlotDuration, Need::Optional, 0.0f);
    const float playerLength = ReadRow(top, "PlayerRow", layout.PlayerRow);
    const float botLength = ReadRow(top, "BotRow", layout.BotRow);
    ReadRoyal(top, layout, playerLength, botLength, layout.RoyalSlot);
    top.Finish();
    // The helpers' return values do not decide success; the error count does. A partly filled
    // layout is therefore never handed out.
    if (file.ErrorCount() == 0)
        result.Layout = std::move(layout);
    return result;
}

BoardLayoutLoadResult LoadBoardLayout(const std::filesystem::path& contentDirectory) {
    return ContentLoading::LoadContentFile<BoardLayoutLoadResult>(
        contentDirectory, BoardLayoutFileName, [](std::string_view text) { return ParseBoardLayout(text); });
}

} // namespace Game
