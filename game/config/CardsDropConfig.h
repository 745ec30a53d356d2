#pragma once
// CardsDropConfig: how many different cards a match result drops and how many parts each, for a win
// and for a loss, plus the card given as the second drop of the player's very first card reward.
// Each range is read [x, y) after truncating both ends; equal ends give exactly x. Owned by the
// GameConfig (read from cards.json).
#include "game/config/RecordFields.h"

namespace Game {

struct Card;

struct DropRange {
    float x = 0.0f;
    float y = 0.0f;

    void Fields(FieldVisitor& v) {
        v.Float("x", x, FieldKind::NonNegative, Need::Required);
        v.Float("y", y, FieldKind::NonNegative, Need::Required);
        if (y < x)
            v.Problem("y", "the range's end is below its start");
    }
};

struct CardsDropConfig {
    DropRange CardTypesOnWin;
    DropRange CardAmountOnWin;
    DropRange CardTypesOnLose;
    DropRange CardAmountOnLose;
    const Card* PredefinedCardDrop = nullptr;
    int PredefinedCardAmount = 0;
};

} // namespace Game
