#pragma once
// SkillData: the battle state of one active skill, kept by the skills system from the battle's start
// to its end. A skill can be fired from its button exactly when it is open and its reload is 0.
namespace Game {

struct SkillData {
    bool IsOpen = false;
    // Seconds of game time until the skill is ready; 0 = ready.
    float CurrentReloadTimer = 0.0f;
    float TotalReloadTimer = 0.0f;
    // How many openings stand against losses (an open skill is not counted again).
    int Towers = 0;

    bool IsReady() const { return IsOpen && CurrentReloadTimer <= 0.0f; }
};

} // namespace Game
