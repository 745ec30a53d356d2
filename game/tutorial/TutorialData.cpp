/*
 * Turns the tutorials' JSON text into one read-only content object, or into a list of problems
 * that each name their place in the file. ParseTutorials reads the settings, then the records
 * through ReadTutorial, ReadStep and ReadTool, one nested in the other, then the ids the two
 * scripts play. Optional fields that are absent leave the struct's default in place. The ids are
 * gathered while the records are read, so the checks on links between records and on the scripts'
 * ids have to come after that. Reading goes on past a bad field, so one load can report several
 * mistakes.
 */
#include "game/tutorial/TutorialData.h"

#include "game/config/ContentReader.h"

#include <set>

namespace Game::Tutorials {

namespace {

using namespace ContentLoading;

// An absent field returns false without an error and leaves `out` as it was, so the default
// stands. `out` is written only when both numbers were read: [1, "a"] reports the second element
// and changes nothing.
bool ReadVec2(ObjectReader& o, std::string_view name, Engine::Vec2& out) {
    const Json* v = o.Field(name, Need::Optional);
    if (!v)
        return false;
    const std::string path = o.FieldPath(name);
    if (!v->is_array() || v->size() != 2) {
        o.File().Error(path, "expected an array of 2 numbers, got " + std::string(JsonKind(*v)));
        return false;
    }
    float xy[2] = {};
    bool ok = true;
    // The read stands left of `&&` so that it runs even after a failure, and both bad elements are
    // reported in one go.
    for (std::size_t i = 0; i < 2; ++i)
        ok = ReadFloat(o.File(), (*v)[i], ChildPath(path, i), xy[i]) && ok;
    if (ok)
        out = {xy[0], xy[1]};
    return ok;
}

// [r, g, b, a], each 0 to 255.
void ReadColour(ObjectReader& o, std::string_view name, Engine::Color& out) {
    const Json* v = o.Field(name, Need::Optional);
    if (!v)
        return;
    const std::string path = o.FieldPath(name);
    if (!v->is_array() || v->size() != 4) {
        o.File().Error(path, "expected an array of 4 channels (0 to 255), got " + std::string(JsonKind(*v)));
        return;
    }
    int c[4] = {};
    bool ok = true;
    // As in ReadVec2, each channel is read even after a bad one, and the colour is replaced whole
    // or not at all.
    for (std::size_t i = 0; i < 4; ++i)
        ok = ReadInt(o.File(), (*v)[i], ChildPath(path, i), c[i], 0, 255) && ok;
    // From 0 to 255 in the file to 0 to 1 in the engine: [0, 0, 0, 204] becomes black with an
    // alpha of 0.8.
    if (ok)
        out = {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f};
}

// The field naming the entry's target differs by tool, as designers know them.
std::string_view TargetField(ToolKind kind) {
    // The mask, the arrow and the finger break out to the common name below. They are listed
    // instead of left to a default, so a compiler that checks switches can point out a new kind
    // that nobody placed.
    switch (kind) {
    case ToolKind::Text:
    case ToolKind::TempObject:
        return "ObjectId";
    case ToolKind::InvisibleButton:
        return "LinkedButtonGameObjectId";
    case ToolKind::LiftObject:
        return "TargetUIObjectId";
    case ToolKind::AttentionMask:
    case ToolKind::Arrow:
    case ToolKind::Finger:
        break;
    }
    return "ShowOnObjectId";
}

// The kind is read first because it decides under which name the target is looked up. Whatever
// that name is, the id lands in ShowOnObjectId, so the running step needs to know one field only.
ToolInvokeData ReadTool(ObjectReader& o) {
    ToolInvokeData t;
    o.Enum("Tool", t.Kind, Need::Required, ToolKindTable, "tool");
    o.Float("InvokeDelay", t.InvokeDelay, Need::Optional);
    const std::string_view target = TargetField(t.Kind);
    o.String(target, t.ShowOnObjectId, Need::Optional);
    o.Bool("ShowOnObject", t.ShowOnObject, Need::Optional);
    o.Bool("WorldSpaceObject", t.WorldSpaceObject, Need::Optional);
    o.Bool("FollowObjectPosition", t.FollowObjectPosition, Need::Optional);
    ReadVec2(o, "AnchoredOffset", t.AnchoredOffset);
    ReadVec2(o, "AnchoredPosition", t.AnchoredPosition);
    ReadVec2(o, "SizeDeltaOffset", t.SizeDeltaOffset);
    o.Float("AppearDuration", t.AppearDuration, Need::Optional, 0.0f, 10.0f);
    o.Float("DisappearDuration", t.DisappearDuration, Need::Optional, 0.0f, 10.0f);
    o.Bool("UseAsFullScreenDarkImage", t.UseAsFullScreenDarkImage, Need::Optional);
    o.String("ShowOnObject2Id", t.ShowOnObject2Id, Need::Optional);
    ReadColour(o, "BackgroundColor", t.BackgroundColor);
    o.String("AnimationToPlay", t.AnimationToPlay, Need::Optional);
    ReadVec2(o, "LookDirection", t.LookDirection);
    o.Enum("AchorSnapTo", t.AchorSnapTo, Need::Optional, RectSnapTypesTable, "snap point");
    ReadVec2(o, "RectPivot", t.RectPivot);
    ReadVec2(o, "RectSizeDelta", t.RectSizeDelta);
    o.Float("FontSize", t.FontSize, Need::Optional, 8.0f, 200.0f);
    o.String("TextDisplay", t.TextDisplay, Need::Optional);
    o.Int("ClickCounter", t.ClickCounter, Need::Optional, 1, 100);
    o.String("Prefab", t.Prefab, Need::Optional);
    ReadVec2(o, "PrefabSize", t.PrefabSize);
    o.Bool("FollowOldParentTransform", t.FollowOldParentTransform, Need::Optional);
    // A tool that shows nothing without its target says so when the content is read.
    const bool needsTarget = t.Kind == ToolKind::Arrow || t.Kind == ToolKind::InvisibleButton ||
                             t.Kind == ToolKind::LiftObject ||
                             (t.Kind == ToolKind::AttentionMask && !t.UseAsFullScreenDarkImage) ||
                             ((t.Kind == ToolKind::Text || t.Kind == ToolKind::TempObject) && t.ShowOnObject);
    // A finger is not in the list: without an id it is put at its AnchoredOffset. A full-screen
    // mask has no window to place, and a text or temporary object that is not shown on a target
    // uses AnchoredPosition. The error carries the field name of the tool's own kind, so a lifted
    // object without a target is reported at TargetUIObjectId.
    if (needsTarget && t.ShowOnObjectId.empty() && o.Valid())
        o.File().Error(o.FieldPath(target), "needs a scene reference id");
    if (t.Kind == ToolKind::Text && t.TextDisplay.empty() && o.Valid())
        o.File().Error(o.FieldPath("TextDisplay"), "a text box needs its text");
    // The template name becomes the image's sprite when the step runs, so an empty one would leave
    // nothing to draw.
    if (t.Kind == ToolKind::TempObject && t.Prefab.empty() && o.Valid())
        o.File().Error(o.FieldPath("Prefab"), "needs a template name");
    o.Finish();
    return t;
}

TutorialStepSO ReadStep(ObjectReader& o) {
    TutorialStepSO s;
    o.String("Name", s.Name, Need::Optional);
    o.Enum("Kind", s.Kind, Need::Optional, StepKindTable, "step kind");
    o.Bool("BlockUIRaycasts", s.BlockUIRaycasts, Need::Optional);
    o.Bool("FreezeTime", s.FreezeTime, Need::Optional);
    o.Float("CompleteActionsIgnoreDelay", s.CompleteActionsIgnoreDelay, Need::Optional, 0.0f, 60.0f);
    // The list itself must be there, but it may be empty for a step that shows nothing. An entry
    // that is not a valid object is left out.
    o.Array("Tools", Need::Required, [&](const Json& v, const std::string& p, std::size_t) {
        ObjectReader t(o.File(), v, p);
        if (t.Valid())
            s.Tools.push_back(ReadTool(t));
    });
    // Such a step listens to the invisible button's click and to nothing else. Without the tool
    // the button would not be shown, and the player would have no way to end the step by tapping.
    if (s.Kind == StepKind::TapOnButton && o.Valid() &&
        std::none_of(s.Tools.begin(), s.Tools.end(),
                     [](const ToolInvokeData& t) { return t.Kind == ToolKind::InvisibleButton; }))
        o.File().Error(o.FieldPath("Tools"), "a TapOnButton step needs an InvisibleButton tool");
    o.Finish();
    return s;
}

TutorialSO ReadTutorial(ObjectReader& o) {
    TutorialSO t;
    o.String("Id", t.Id, Need::Required, false);
    o.Bool("ShowOnlyOnce", t.ShowOnlyOnce, Need::Optional);
    o.Bool("SendToAnalytics", t.SendToAnalytics, Need::Optional);
    o.String("NextAutoRunTutorial", t.NextAutoRunTutorial, Need::Optional);
    ReadColour(o, "BackgroundColor", t.BackgroundColor);
    o.Bool("ShouldRewriteCash", t.ShouldRewriteCash, Need::Optional);
    o.Int("SoftCurrencyCount", t.SoftCurrencyCount, Need::Optional, 0);
    o.Int("HardCurrencyCount", t.HardCurrencyCount, Need::Optional, 0);
    o.Int("GearsTutorial", t.GearsTutorial, Need::Optional, 0);
    const bool isArray =
        o.Array("Steps", Need::Required, [&](const Json& v, const std::string& p, std::size_t) {
            ObjectReader s(o.File(), v, p);
            if (s.Valid())
                t.Steps.push_back(ReadStep(s));
        });
    // Checked only when Steps was an array, so a wrong type is not reported a second time as an
    // empty list. The rule matters at run time: Tutorial::Start returns at once without steps and
    // raises no completion, so the manager would count that tutorial as running from then on.
    if (isArray && t.Steps.empty())
        o.File().Error(o.FieldPath("Steps"), "needs at least one step");
    o.Finish();
    return t;
}

void ReadId(ObjectReader& o, std::string_view name, std::string& out,
            const std::set<std::string, std::less<>>& ids) {
    // The id is looked up only after the string itself was read, so a missing field gives one
    // error and not two.
    if (o.String(name, out, Need::Required, false) && !ids.count(out))
        o.File().Error(o.FieldPath(name), "unknown tutorial id \"" + out + "\"");
}

} // namespace

// Ids are unique in content that loaded, so the first match is the only one. The pointer is valid
// as long as the content is.
const TutorialSO* TutorialsContent::Find(std::string_view id) const {
    for (const TutorialSO& t : Tutorials)
        if (t.Id == id)
            return &t;
    return nullptr;
}

TutorialsLoadResult ParseTutorials(std::string_view text, std::string fileName) {
    TutorialsLoadResult result;
    // The reader writes straight into the result's error list, so the early returns below already
    // carry what went wrong.
    ContentFile file(std::move(fileName), result.Errors);
    const auto root = ParseContent(file, text);
    if (!root)
        return result;
    ObjectReader top(file, *root, "");
    if (!top.Valid())
        return result;
    auto content = std::make_shared<TutorialsContent>();
    if (const Json* s = top.Field("Settings", Need::Required)) {
        ObjectReader o(file, *s, top.FieldPath("Settings"));
        TutorialsSettingsSO& st = content->Settings;
        o.Float("FingerFadeDuration", st.FingerFadeDuration, Need::Optional, 0.0f, 10.0f);
        // Unlike the fade and the hold, the move may not be set to 0: it takes at least 0.01
        // seconds.
        o.Float("FingerMoveDuration", st.FingerMoveDuration, Need::Optional, 0.01f, 10.0f);
        o.Float("FingerHoldDuration", st.FingerHoldDuration, Need::Optional, 0.0f, 10.0f);
        // The four slot indices are checked against a fixed range of 0 to 20, not against the
        // number of slots a shop or a board really has.
        o.Int("FirstShopSlotIndex", st.FirstShopSlotIndex, Need::Optional, 0, 20);
        o.Int("SecondShopSlotIndex", st.SecondShopSlotIndex, Need::Optional, 0, 20);
        o.Int("FirstPlayerSlotIndex", st.FirstPlayerSlotIndex, Need::Optional, 0, 20);
        o.Int("LastPlayerSlotIndex", st.LastPlayerSlotIndex, Need::Optional, 0, 20);
        o.Finish();
    }
    std::set<std::string, std::less<>> ids;
    top.Array("Tutorials", Need::Required, [&](const Json& v, const std::string& p, std::size_t) {
        ObjectReader o(file, v, p);
        if (!o.Valid())
            return;
        TutorialSO t = ReadTutorial(o);
        // `insert` reports false for an id already in the set, so the second of two records with
        // the same id gets the error, at its own index. An empty id is left out of the test, or
        // two records without ids would also count as duplicates of each other.
        if (!t.Id.empty() && !ids.insert(t.Id).second)
            file.Error(ChildPath(p, "Id"), "duplicate tutorial id \"" + t.Id + "\"");
        content->Tutorials.push_back(std::move(t));
    });
    // A pass of its own after the whole list, so a record may name one that stands later in the
    // file. A bad link in the second record is reported under index 1.
    for (std::size_t i = 0; i < content->Tutorials.size(); ++i) {
        const std::string& next = content->Tutorials[i].NextAutoRunTutorial;
        if (!next.empty() && !ids.count(next))
            file.Error(ChildPath(ChildPath(ChildPath("", "Tutorials"), i), "NextAutoRunTutorial"),
                       "unknown tutorial id \"" + next + "\"");
    }
    if (const Json* b = top.Field("Battle", Need::Required)) {
        ObjectReader o(file, *b, top.FieldPath("Battle"));
        GameTutorialIds& g = content->Battle;
        ReadId(o, "YouCanBuildTowers", g.YouCanBuildTowers, ids);
        ReadId(o, "TapOnShopItem", g.TapOnShopItem, ids);
        ReadId(o, "ShowTowerInfo", g.ShowTowerInfo, ids);
        ReadId(o, "DragTowers", g.DragTowers, ids);
        ReadId(o, "BoostOtherTowers", g.BoostOtherTowers, ids);
        ReadId(o, "TapOnBattle", g.TapOnBattle, ids);
        ReadId(o, "ChooseAbility", g.ChooseAbility, ids);
        ReadId(o, "DragToLevelUp", g.DragToLevelUp, ids);
        ReadId(o, "LevelUp", g.LevelUp, ids);
        ReadId(o, "LiveLost", g.LiveLost, ids);
        o.Finish();
    }
    // Without this section the menu's ids stay empty, and the menu scene takes an empty first id
    // as a sign to make no manager. Once the section is there, all three ids are required.
    if (const Json* m = top.Field("Menu", Need::Optional)) {
        ObjectReader o(file, *m, top.FieldPath("Menu"));
        ReadId(o, "UpgradeCollectionCard", content->Menu.UpgradeCollectionCard, ids);
        ReadId(o, "BackToLobby", content->Menu.BackToLobby, ids);
        ReadId(o, "PlayerProfile", content->Menu.PlayerProfile, ids);
        o.Finish();
    }
    top.Finish();
    // One error anywhere withholds the content, so a caller gets either a fully checked object or
    // null with the errors, and no half-read tutorial can run.
    if (file.ErrorCount() == 0)
        result.Content = std::move(content);
    return result;
}

TutorialsLoadResult LoadTutorials(const std::filesystem::path& contentDirectory) {
    return ContentLoading::LoadContentFile<TutorialsLoadResult>(
        contentDirectory, TutorialsFileName, [](std::string_view text) { return ParseTutorials(text); });
}

} // namespace Game::Tutorials
