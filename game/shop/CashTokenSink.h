#pragma once
// CashTokenSink: hands a battle's token payments to the currency owner's match purse. The battle
// owns it next to its other parts; the CashManager outlives the battle.
#include "game/battle/ITokenSink.h"
#include "game/shop/CashManager.h"

namespace Game {

class CashTokenSink final : public ITokenSink {
public:
    explicit CashTokenSink(Core::CashManager& cash) : _cash(cash) {}
    void AddTokens(int count) override {
        _cash.AddInGame(static_cast<float>(count), Core::Currencies::Tokens);
    }

private:
    Core::CashManager& _cash;
};

} // namespace Game
