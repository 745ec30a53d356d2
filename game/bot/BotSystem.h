#pragma once
// BotSystem: the switch for the whole opponent. While it is disabled the fight sends no enemies down
// the bot's path. One per battle, owned by the battle.
namespace Game {

class BotSystem {
public:
    bool Enabled() const { return _isEnabled; }
    void SetEnabled(bool enabled) { _isEnabled = enabled; }

private:
    bool _isEnabled = true;
};

} // namespace Game
