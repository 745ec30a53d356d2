#!/usr/bin/env python3
"""Writes the shot scripts of `./dev shots` (tour.json, win.json, lose.json, waves.json, lifelost.json)
next to this file.

The scripts play by input alone, at positions of the logical layout (1080 x 1920, y up); the same
positions as tests/app/MatchByInputTest.cpp. Run it again after the layout moves. `./dev shots` plays
them with --seed 27, the seed with which the win script's simple strategy holds level 1.
"""
import json
import os

PLAY = [540, 320]
FIGHT = [880, 95]
CONTINUE = [540, 335]
# The OK of the menu's after-match league popup and the Great! of the collection's announcement.
LEAGUE_OK = [540, 375]
UNLOCK_OK = [540, 630]
# The results screen's counters and card panels have landed after this many seconds.
RESULTS_REVEAL = 4
CARDS = [[128 + 206 * i, 330] for i in range(5)]
# The player's board slots, from the Royal tower down to the front slot.
SLOTS = [[457, 1400], [450, 1303], [443, 1189], [434, 1054], [422, 891], [409, 689]]
# A dragged card settles this far above the finger.
CARD_ABOVE_FINGER = 192


def finger_for(slot):
    x, y = SLOTS[slot]
    return [x, y - CARD_ABOVE_FINGER]


def enter_battle():
    return [{"until": "canvas:MainMenuCanvas", "timeout": 20}, {"wait": 3},
            {"tap": PLAY}, {"until": "state:MainState", "timeout": 20}]


def drag(card, slot):
    return [{"press": CARDS[card]}, {"wait": 0.15}, {"move": finger_for(slot), "seconds": 0.1},
            {"wait": 0.5}, {"release": True}, {"wait": 0.25}]


def buy_round():
    # Every card, the row's last first, onto the first slot that takes it (merges come first, as the
    # occupied slots are the first ones).
    steps = [{"until": "phase:Shop", "timeout": 400}, {"wait": 1.5}]
    for card in range(4, -1, -1):
        for slot in range(len(SLOTS)):
            steps += drag(card, slot)
    return steps


def tour():
    steps = [{"until": "canvas:MainMenuCanvas", "timeout": 20}, {"wait": 3}, {"shot": "menu"},
             {"tap": PLAY}, {"until": "state:MainState", "timeout": 20},
             {"until": "phase:Shop", "timeout": 20}, {"wait": 1.5}, {"shot": "shop"},
             # A card on its way to the board, the finger still down.
             {"press": CARDS[4]}, {"wait": 0.15}, {"move": finger_for(2), "seconds": 0.4},
             {"wait": 0.1}, {"shot": "drag"}, {"wait": 0.5}, {"release": True}, {"wait": 0.25}]
    for card in range(3, -1, -1):
        for slot in range(len(SLOTS)):
            steps += drag(card, slot)
    # The fight is shot at its first blows on both paths: a hit burst, the numbers flying off.
    steps += [{"tap": FIGHT}, {"wait": 5}, {"shot": "upgrades"},
              {"until": "phase:Fight", "timeout": 200}, {"wait": 6.5}, {"shot": "fight"},
              {"key": "Escape"}, {"until": "state:PauseState", "timeout": 5}, {"wait": 1},
              {"shot": "pause"}]
    return steps


def win():
    steps = enter_battle()
    for _ in range(5):
        steps += buy_round() + [{"tap": FIGHT}, {"until": "phase:Fight", "timeout": 200}]
    # Continue goes on to the menu's popups: the league move (its OK comes after the move), the
    # collection unlocked, then the battle page on the next level.
    return steps + [{"until": "phase:GameOver", "timeout": 900}, {"wait": RESULTS_REVEAL}, {"shot": "win"},
                    {"dump": "win"}, {"tap": CONTINUE}, {"until": "canvas:MainMenuCanvas", "timeout": 10},
                    {"wait": 1.5}, {"shot": "after-win-league"}, {"wait": 2.5}, {"tap": LEAGUE_OK},
                    {"wait": 1.5}, {"shot": "after-win-unlock"}, {"tap": UNLOCK_OK}, {"wait": 3.5},
                    {"shot": "after-win-menu"}]


def lose():
    # No tower ever: the shop timer fights every round.
    # Continue pays and leads back to the menu.
    return enter_battle() + [{"until": "phase:GameOver", "timeout": 1500}, {"wait": RESULTS_REVEAL},
                             {"shot": "lose"}, {"dump": "lose"}, {"tap": CONTINUE},
                             {"until": "canvas:MainMenuCanvas", "timeout": 10}, {"wait": 1},
                             {"shot": "after-lose"}]


def waves():
    # The purse's gains flying in as the first wave starts, then the banner of the won wave.
    return enter_battle() + buy_round() + [
        {"tap": FIGHT}, {"wait": 0.6}, {"shot": "gain"},
        {"until": "phase:Fight", "timeout": 200}, {"until": "phase:Shop", "timeout": 400},
        {"wait": 0.5}, {"shot": "wave-won"}]


def lifelost():
    # No tower: the Royal tower holds the first wave alone, not the second, whose enemy comes through
    # on the player's path; its crown breaks in the lives row.
    steps = enter_battle()
    for _ in range(2):
        steps += [{"until": "phase:Fight", "timeout": 400}, {"until": "phase:Shop", "timeout": 400}]
    return steps + [{"wait": 0.5}, {"shot": "life-lost"}]


def write(name, steps):
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), name + ".json")
    with open(path, "w") as out:
        out.write("[\n" + ",\n".join("  " + json.dumps(s) for s in steps) + "\n]\n")


if __name__ == "__main__":
    write("tour", tour())
    write("win", win())
    write("lose", lose())
    write("waves", waves())
    write("lifelost", lifelost())
