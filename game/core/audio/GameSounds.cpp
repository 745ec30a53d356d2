/*
 * Holds the fixed table of sounds and turns its entries into playable clips. A name, or a skill's
 * name built by SkillSoundId, is looked up with FindGameSound, and ClipOf makes the clip from the
 * entry found. The table is constant and static, so the pointers and the span handed out stay
 * valid.
 */
#include "game/core/audio/GameSounds.h"

#include <array>
#include <cctype>

namespace Game::Audio {

namespace {

using namespace SoundIds;

// Several sounds and the music play at once and the mixer adds them up: the levels leave headroom.
constexpr std::array Sounds{
    GameSound{Click, 0.5f, 0.03f},
    GameSound{EnemyHit, 0.3f, 0.07f, 0.08f},
    GameSound{TowerHit, 0.3f, 0.07f, 0.08f},
    GameSound{EnemyDeath, 0.45f, 0.05f, 0.06f},
    GameSound{TowerDeath, 0.6f, 0.1f},
    GameSound{Place, 0.65f},
    GameSound{Merge, 0.65f},
    GameSound{Sell, 0.65f},
    GameSound{Reroll, 0.55f},
    GameSound{NoMoney, 0.55f, 0.2f},
    GameSound{UpgradeOpen, 0.6f},
    GameSound{UpgradePick, 0.65f},
    GameSound{WaveStart, 0.55f},
    GameSound{LevelUp, 0.75f},
    GameSound{Win, 0.75f},
    GameSound{Lose, 0.75f},
    GameSound{"skill_growing_head", 0.65f},
    GameSound{"skill_prayer", 0.65f},
    GameSound{"skill_blessing", 0.65f},
    GameSound{"skill_poison_cloud", 0.65f},
    GameSound{"skill_explosion", 0.75f},
    GameSound{MusicMenu, 0.45f},
    GameSound{MusicBattle, 0.4f},
};

} // namespace

std::span<const GameSound> AllGameSounds() {
    return Sounds;
}

const GameSound* FindGameSound(std::string_view id) {
    for (const GameSound& s : Sounds)
        if (s.Id == id)
            return &s;
    return nullptr;
}

// The result is not checked against the table, so a new skill needs an entry there under the name
// built here.
std::string SkillSoundId(SkillTypes skill) {
    // GrowingHead -> skill_growing_head
    std::string id = "skill";
    for (char c : SkillTypesTable.Name(skill)) {
        // The underscore before the first capital also separates the prefix, which is why "skill"
        // has none: PoisonCloud adds "_poison" and "_cloud". The casts are needed because isupper
        // and tolower are undefined for negative char values.
        if (std::isupper(static_cast<unsigned char>(c))) {
            id += '_';
            id += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else
            id += c;
    }
    return id;
}

// Carries over the name and volume only; the interval and random pitch are applied by
// AudioManager::Play, so a clip played directly goes without them.
SoundAudioClip ClipOf(const GameSound& sound) {
    SoundAudioClip clip;
    clip.AudioClip = std::string(sound.Id);
    clip.Volume = sound.Volume;
    return clip;
}

} // namespace Game::Audio
