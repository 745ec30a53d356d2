#pragma once
// The tutorials as designer data (content/tutorials.json): each TutorialSO is an id, its flags and
// its ordered steps; each step lists the tool entries it shows (mask, arrow, finger, text box,
// invisible button over a real button, temporary object, lifted interface object). Targets are named
// by scene reference ids that the scene registers with its TutorialManager. TutorialsSettingsSO holds
// the battle script's finger timing and slot indices; TutorialsContent names the records each script
// plays. Read-only after loading; a scene's TutorialManager makes its running tutorials from them.
#include "engine/EnumTable.h"
#include "engine/Geometry.h"
#include "engine/ui/Color.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Game::Tutorials {

// clang-format off
#define CROWNLINE_TOOL_KINDS(X) \
    X(AttentionMask, 0) X(Arrow, 1) X(Finger, 2) X(Text, 3) X(InvisibleButton, 4) X(TempObject, 5) \
    X(LiftObject, 6)
// clang-format on
ENGINE_ENUM(ToolKind, int, CROWNLINE_TOOL_KINDS);

// The nine anchor points of a rectangle; Center and None use the middle.
// clang-format off
#define CROWNLINE_RECT_SNAP_TYPES(X) \
    X(None, 0) X(Center, 1) X(Top, 2) X(Bottom, 3) X(Left, 4) X(Right, 5) \
    X(TopLeft, 6) X(TopRight, 7) X(BottomLeft, 8) X(BottomRight, 9)
// clang-format on
ENGINE_ENUM(RectSnapTypes, int, CROWNLINE_RECT_SNAP_TYPES);

// One tool entry of a step. Which fields count depends on Kind; every default is the construction
// default of that entry.
struct ToolInvokeData {
    ToolKind Kind = ToolKind::AttentionMask;
    float InvokeDelay = 0.0f;
    // The target: a scene reference id (mask, arrow, finger, text, button, temporary object).
    std::string ShowOnObjectId;
    bool ShowOnObject = false; // text and temporary object: placed on the target at all
    bool WorldSpaceObject = false;
    bool FollowObjectPosition = false;
    Engine::Vec2 AnchoredOffset;
    Engine::Vec2 AnchoredPosition; // text and temporary object without a target
    Engine::Vec2 SizeDeltaOffset;  // mask window, invisible button
    float AppearDuration = 0.2f;
    float DisappearDuration = 0.2f;
    // Mask.
    bool UseAsFullScreenDarkImage = false;
    std::string ShowOnObject2Id;
    Engine::Color BackgroundColor{0.0f, 0.0f, 0.0f, 204.0f / 255.0f};
    // Arrow, finger, temporary object.
    std::string AnimationToPlay = "Default";
    Engine::Vec2 LookDirection{0.0f, 1.0f};
    // Text.
    RectSnapTypes AchorSnapTo = RectSnapTypes::Center;
    Engine::Vec2 RectPivot{0.5f, 0.5f};
    Engine::Vec2 RectSizeDelta{350.0f, 180.0f};
    float FontSize = 45.0f;
    std::string TextDisplay;
    // Invisible button.
    int ClickCounter = 1;
    // Temporary object: the template's name (drawn by the view).
    std::string Prefab;
    Engine::Vec2 PrefabSize{160.0f, 160.0f};
    // Lifted object.
    bool FollowOldParentTransform = false;
};

#define CROWNLINE_TUTORIAL_STEP_KINDS(X) X(Plain, 0) X(TapOnScreen, 1) X(TapOnButton, 2)
ENGINE_ENUM(StepKind, int, CROWNLINE_TUTORIAL_STEP_KINDS);

struct TutorialStepSO {
    std::string Name;
    StepKind Kind = StepKind::Plain;
    bool BlockUIRaycasts = true;
    bool FreezeTime = false;
    // Completion requests are ignored until this many real seconds have passed since the start.
    float CompleteActionsIgnoreDelay = 0.0f;
    std::vector<ToolInvokeData> Tools;
};

struct TutorialSO {
    std::string Id;
    bool ShowOnlyOnce = true;
    bool SendToAnalytics = true;
    std::string NextAutoRunTutorial; // empty: none
    Engine::Color BackgroundColor{0.0f, 0.0f, 0.0f, 204.0f / 255.0f};
    std::vector<TutorialStepSO> Steps;
    // A talents tutorial first sets the player's money (replacing the amounts).
    bool ShouldRewriteCash = false;
    int SoftCurrencyCount = 200;
    int HardCurrencyCount = 15;
    int GearsTutorial = 0;
};

struct TutorialsSettingsSO {
    float FingerFadeDuration = 0.25f;
    float FingerMoveDuration = 1.0f;
    // The finger rests pressed on the card before it moves, and on the slot before it lets go.
    float FingerHoldDuration = 0.3f;
    int FirstShopSlotIndex = 0;
    int SecondShopSlotIndex = 1;
    int FirstPlayerSlotIndex = 0;
    int LastPlayerSlotIndex = 4;
};

// The records the battle script plays, by id.
struct GameTutorialIds {
    std::string YouCanBuildTowers, TapOnShopItem, ShowTowerInfo, DragTowers, BoostOtherTowers, TapOnBattle,
        ChooseAbility, DragToLevelUp, LevelUp, LiveLost;
};

// The records the menu script plays, by id.
struct MenuTutorialIds {
    std::string UpgradeCollectionCard, BackToLobby, PlayerProfile;
};

struct TutorialsContent {
    TutorialsSettingsSO Settings;
    std::vector<TutorialSO> Tutorials;
    GameTutorialIds Battle;
    MenuTutorialIds Menu;

    const TutorialSO* Find(std::string_view id) const;
};

struct TutorialsLoadResult {
    std::shared_ptr<const TutorialsContent> Content;
    // Each "tutorials.json: /json/path: problem".
    std::vector<std::string> Errors;
};

inline constexpr std::string_view TutorialsFileName = "tutorials.json";

TutorialsLoadResult LoadTutorials(const std::filesystem::path& contentDirectory);
TutorialsLoadResult ParseTutorials(std::string_view text,
                                   std::string fileName = std::string(TutorialsFileName));

} // namespace Game::Tutorials
