#pragma once
// HudSettings: the battle HUD's scene values in one place: where its parts lie on the logical
// portrait layout (1080 x 1920, origin bottom-left, y up) and how long its animations take. The
// shop row (cards at y 200..460, timer bar at y 500, buttons at y 35..155) and the two rows of board
// slots between y 600 and 1750 stay clear: the top strip holds the wave text, lives and phase timer,
// the skill buttons stand in a column on the grass left of the player's path, where no card, button,
// slot or path lies.
// A plain record; each part copies what it needs when it is built.
#include "engine/Geometry.h"
#include "engine/ui/Color.h"

#include <vector>

namespace Game::UI {

// The floating counters' one animation: grow while rising, a punch, a pause, a shrink.
struct CounterAnimation {
    float StartScale = 0.4f;
    float StartScaleTime = 0.15f;
    float FlyHeight = 70.0f; // layout units, plus a random whole number in [10, 30)
    float FlyTime = 0.45f;
    float TargetScale = 1.0f;
    float PunchScale = 1.3f;
    float PunchTime = 0.08f;
    float DelayBeforeExit = 0.3f;
    float ExitScale = 0.0f;
    float ExitTime = 0.2f;
    // Copies made per kind of counter when the canvas is built (the pool grows when all are busy).
    int PoolSize = 8;

    float TotalDuration() const {
        const float fly = StartScaleTime > FlyTime ? StartScaleTime : FlyTime;
        return fly + 2.0f * PunchTime + DelayBeforeExit + ExitTime;
    }
};

struct HudSettings {
    // Top strip.
    Engine::Vec2 WaveTextCenter{540.0f, 1868.0f};
    Engine::Vec2 WaveTextSize{360.0f, 64.0f};
    Engine::Vec2 LifesCenter{170.0f, 1868.0f};
    float LifeIconSize = 56.0f;
    float LifeIconSpacing = 8.0f;
    Engine::Vec2 PhaseTimerCenter{540.0f, 1822.0f};
    // Narrow enough to pass under the wave text and clear of the speed button right of it.
    Engine::Vec2 PhaseTimerSize{400.0f, 14.0f};
    // The phase timer's colour by the share of time left: the first border at or above it.
    std::vector<float> PhaseTimerBorders{0.25f, 0.5f, 1.0f};
    std::vector<Engine::Color> PhaseTimerColours{
        {0.90f, 0.25f, 0.20f, 1.0f}, {0.95f, 0.75f, 0.20f, 1.0f}, {0.35f, 0.80f, 0.35f, 1.0f}};

    // The wave banner in the middle of the screen.
    Engine::Vec2 BannerCenter{540.0f, 1180.0f};
    Engine::Vec2 BannerSize{760.0f, 230.0f};
    float BannerFadeDuration = 0.3f;
    float BannerShowDuration = 1.0f;

    // The end-of-wave banner: under the wave's summary the battle log shows at the same moment, over
    // the front slots and clear of the shop's hint and cards.
    Engine::Vec2 ResultBannerCenter{540.0f, 720.0f};
    Engine::Vec2 ResultBannerSize{900.0f, 190.0f};
    float ResultBannerShowDuration = 1.6f;

    // Token purses in the top strip, clear of the upgrade window's frame below them: the player's
    // under the lives, the bot's smaller on its side between the Royal tower and the speed button.
    Engine::Vec2 PlayerBalanceCenter{135.0f, 1784.0f};
    Engine::Vec2 PlayerBalanceSize{210.0f, 64.0f};
    Engine::Vec2 BotBalanceCenter{697.0f, 1790.0f};
    Engine::Vec2 BotBalanceSize{88.0f, 46.0f};

    // Skill buttons: a column from the bottom up, each with its name under it.
    Engine::Vec2 SkillsColumnCenter{92.0f, 1130.0f};
    float SkillSlotSize = 128.0f;
    float SkillSlotSpacing = 172.0f;
    float SkillsShowDuration = 0.2f;

    // Enemy stat panels, this many of the enemy's world units (as seen there) above its foot.
    Engine::Vec2 EnemyPanelSize{150.0f, 44.0f};
    float EnemyPanelRise = 1.6f;

    CounterAnimation Counters;
};

} // namespace Game::UI
