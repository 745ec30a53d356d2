/*
 * Supplies the in-memory users, leagues and season that social tests start from, so they need no
 * content files. Fixture opens a season at Start with 29 opponents on zero points and hands its
 * save to the cash manager, so a test can run season code on the save and read the resulting
 * balances through Amount. The fixed start time and random seed keep results repeatable.
 */
#pragma once
// A save with a running season, a cash owner over it and a three-league ladder.
#include "engine/Log.h"
#include "engine/Random.h"
#include "game/config/CurrenciesSettingsSO.h"
#include "game/meta/SaveData.h"
#include "game/shop/CashManager.h"
#include "game/social/LeagueSeason.h"
#include "game/social/UsersConfigSO.h"

#include <initializer_list>
#include <memory>
#include <string>

namespace SocialTest {

using namespace Game;

// 2024-03-05 10:00:00 local.
inline constexpr DateTime Start{638'452'440'000'000'000, DateTimeKind::Local};

// Keeps the kind of the given time, so a moment derived from Start stays local like Start itself.
inline DateTime After(DateTime t, std::int64_t seconds) {
    return {t.Ticks + seconds * DateTime::TicksPerSecond, t.Kind};
}

inline std::shared_ptr<UserData> User(std::string name, int league, int global = 0, int avatar = 0) {
    auto u = std::make_shared<UserData>();
    u->Nickname = std::move(name);
    u->LeagueValue = league;
    u->LeaderboardValue = global;
    u->AvatarIndex = avatar;
    return u;
}

// 29 opponents with the given league scores first and 0 for the rest.
inline Social::UserList Opponents(std::initializer_list<int> scores) {
    // The name is built from the size before the push, so users are called u0, u1 and so on
    // without duplicates. More than 29 scores are all kept, since the padding only adds.
    Social::UserList users;
    for (const int s : scores)
        users.push_back(User("u" + std::to_string(users.size()), s));
    while (users.size() < 29)
        users.push_back(User("u" + std::to_string(users.size()), 0));
    return users;
}

inline Social::LeagueData League(int promotion, int downgrade) {
    Social::LeagueData l;
    l.TopRewards = {{Core::Currencies::HardCurrency, 50.0f},
                    {Core::Currencies::HardCurrency, 30.0f},
                    {Core::Currencies::HardCurrency, 20.0f}};
    l.PromotionReward = {Core::Currencies::SoftCurrency, 200.0f};
    l.DurationSeconds = 86'400;
    l.PromotionZoneUsersNumber = promotion;
    l.DowngradeZoneUsersNumber = downgrade;
    // Both ends of the range are 0, so a draw from it cannot vary and expected scores stay easy to
    // work out.
    l.UsersTrophiesByGame = {0, 0};
    return l;
}

struct Fixture {
    Fixture() {
        save.LeagueSaveData = std::make_shared<SocialsPack::LeagueSaveData>();
        save.LeagueSaveData->StartTime = Start;
        save.LeagueSaveData->Users = Opponents({});
        // Emptied first so that the pool holds exactly the 35 users made here, with league scores
        // 70 to 104.
        users.FakeUsers.clear();
        for (int i = 0; i < 35; ++i) {
            UserData u;
            u.Nickname = "fake" + std::to_string(i);
            u.LeagueValue = 70 + i;
            users.FakeUsers.push_back(u);
        }
    }
    float Amount(Core::Currencies c) const { return cash.GetAmount(c); }

    SaveData save{Start};
    Core::CurrenciesSettingsSO currencies;
    // Members are initialised in the order they are declared, so save and currencies must stay
    // above cash, which receives both.
    Core::CashManager cash{save, currencies, Engine::NullLogger()};
    Social::UsersConfigSO users;
    Engine::Random random{7};
};

} // namespace SocialTest
