#pragma once
// ITokenSink: where a player tower's in-battle Tokens go. The battle hands one in (the currency owner
// in a full battle, a counter in tests), so towers never reach for a global purse.
namespace Game {

class ITokenSink {
public:
    virtual ~ITokenSink() = default;
    virtual void AddTokens(int count) = 0;
};

} // namespace Game
