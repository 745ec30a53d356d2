/*
 * Turns the camera JSON text into rig settings, gathering every problem instead of stopping at the
 * first. The field helpers report into one shared ContentFile and parsing goes on past bad values.
 * Only at the end does its error count decide whether the settings are handed out.
 */
#include "game/core/CameraSettingsLoader.h"

#include "game/config/ContentReader.h"

#include <set>

namespace Game::Core {

namespace {

using namespace ContentLoading;

// Reads exactly n numbers into out, which must have room for them. On a bad element the others may
// already be written, so callers use out only when this returns true.
bool ReadNumbers(ContentFile& file, const Json& value, const std::string& path, float* out, std::size_t n) {
    if (!value.is_array() || value.size() != n) {
        file.Error(path, "expected an array of " + std::to_string(n) + " numbers, got " +
                             (value.is_array() ? std::to_string(value.size()) + " elements"
                                               : std::string(JsonKind(value))));
        return false;
    }
    bool ok = true;
    // The read stands before "&& ok" so that it still runs after a failure; with the order
    // swapped, only the first bad element would be reported.
    for (std::size_t i = 0; i < n; ++i)
        ok = ReadFloat(file, value[i], ChildPath(path, i), out[i]) && ok;
    return ok;
}

// Leaves out untouched unless all three numbers were read, so a default survives a missing or
// broken field.
bool Vec3Field(ObjectReader& o, std::string_view name, Engine::Vec3& out, Need need) {
    const Json* value = o.Field(name, need);
    float xyz[3] = {};
    if (!value || !ReadNumbers(o.File(), *value, o.FieldPath(name), xyz, 3))
        return false;
    out = {xyz[0], xyz[1], xyz[2]};
    return true;
}

void ReadPovs(ObjectReader& top, CameraSettings& out) {
    std::set<std::string, std::less<>> names;
    const bool isArray =
        top.Array("POVs", Need::Required, [&](const Json& v, const std::string& p, std::size_t) {
            ObjectReader o(top.File(), v, p);
            if (!o.Valid())
                return;
            Engine::CameraPOVData pov;
            // A name enters the set only if it was read, so two entries with unreadable names are
            // not also reported as duplicates.
            if (o.String("Name", pov.Name, Need::Required, false) && !names.insert(pov.Name).second)
                o.File().Error(o.FieldPath("Name"), "duplicate POV name \"" + pov.Name + "\"");
            Vec3Field(o, "CameraLocalPosition", pov.CameraLocalPosition, Need::Required);
            Engine::Vec3 euler;
            if (Vec3Field(o, "CameraLocalRotation", euler, Need::Required))
                pov.CameraLocalRotation = Engine::Quat::Euler(euler);
            if (o.Float("FOV", pov.FOV, Need::Optional) && (pov.FOV <= 0.0f || pov.FOV >= 180.0f))
                o.File().Error(o.FieldPath("FOV"),
                               "must lie between 0 and 180 degrees, got " + FormatFloat(pov.FOV));
            o.Finish();
            // An entry with bad fields is still added; the errors it logged keep the whole result
            // from being handed out.
            out.Rig.CameraPOV_s.push_back(std::move(pov));
        });
    // The isArray test keeps a missing or mistyped POVs field from also being reported as an empty
    // list.
    if (isArray && out.Rig.CameraPOV_s.empty())
        top.File().Error(top.FieldPath("POVs"), "needs at least one POV (the first is the start POV)");
}

} // namespace

CameraSettingsLoadResult ParseCameraSettings(std::string_view text, std::string fileName) {
    CameraSettingsLoadResult result;
    ContentFile file(std::move(fileName), result.Errors);
    const auto root = ParseContent(file, text);
    if (!root)
        return result;
    ObjectReader top(file, *root, "");
    if (!top.Valid())
        return result;
    CameraSettings settings;
    Vec3Field(top, "FollowTarget", settings.FollowTarget, Need::Required);
    top.Bool("CopyFollowTargetRotation", settings.Rig.CopyFollowTargetRotation, Need::Optional);
    top.Float("FollowPositionLerp", settings.Rig.FollowPositionLerp, Need::Optional, 0.0f);
    top.Float("FollowRotationLerp", settings.Rig.FollowRotationLerp, Need::Optional, 0.0f);
    if (top.Float("NearClip", settings.Rig.NearClip, Need::Optional) && settings.Rig.NearClip <= 0.0f)
        file.Error(top.FieldPath("NearClip"), "must be above 0, got " + FormatFloat(settings.Rig.NearClip));
    // Needs NearClip to be read first, since it compares with the value now in the rig. Equal
    // planes fail too: near 0.5 with far 0.5 is an error.
    if (top.Float("FarClip", settings.Rig.FarClip, Need::Optional) &&
        settings.Rig.FarClip <= settings.Rig.NearClip)
        file.Error(top.FieldPath("FarClip"),
                   "must be beyond NearClip, got " + FormatFloat(settings.Rig.FarClip));
    ReadPovs(top, settings);
    top.Finish();
    // The holder starts on the followed point, so it has no distance to catch up at the beginning.
    settings.Rig.HolderStart.Position = settings.FollowTarget;
    if (file.ErrorCount() == 0)
        result.Settings = std::move(settings);
    return result;
}

CameraSettingsLoadResult LoadCameraSettings(const std::filesystem::path& contentDirectory) {
    return LoadContentFile<CameraSettingsLoadResult>(
        contentDirectory, CameraSettingsFileName,
        [](std::string_view text) { return ParseCameraSettings(text); });
}

} // namespace Game::Core
