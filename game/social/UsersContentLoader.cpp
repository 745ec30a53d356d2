// Loading of the simulated users ("users.json"), read as strictly as the rest of the content.
#include "game/config/ContentReader.h"
#include "game/config/FieldReader.h"
#include "game/social/UsersConfigSO.h"

#include <set>

namespace Game::Social {

namespace {

using namespace ContentLoading;

// Upper bounds that the checks below still accept: a list or number is refused once it goes past
// its bound.
constexpr int MaxUsers = 1000;
constexpr int MaxAvatars = 100;
constexpr int MaxWindowOffset = 100;
constexpr int MaxStartScore = 100'000'000;

// Range checks run only after the field itself was read, so a value that could not be read is not
// measured as well. The user is filled in even when a problem is reported; Read withholds the
// whole content then.
void ReadUser(FieldVisitor& v, int avatars, UserData& user) {
    std::string nickname;
    if (v.String("Nickname", nickname, Text::NonEmpty, Need::Required) &&
        nickname.size() > MaxConfiguredNicknameLength)
        v.Problem("Nickname", "is " + std::to_string(nickname.size()) + " characters long, at most " +
                                  std::to_string(MaxConfiguredNicknameLength));
    user.Nickname = std::move(nickname);
    // The index counts from 0: with 5 pictures, 4 is the last one accepted and 5 is a problem.
    if (v.Int("AvatarIndex", user.AvatarIndex, FieldKind::Count, Need::Required) &&
        user.AvatarIndex >= avatars)
        v.Problem("AvatarIndex", "names picture " + std::to_string(user.AvatarIndex) + " of " +
                                     std::to_string(avatars) + " AvatarSprites");
    // Read without bounds so that one message covers both ends: 0 and 100000000 pass, -1 and
    // 100000001 do not.
    if (v.Int("LeaderboardValue", user.LeaderboardValue, FieldKind::Unbounded, Need::Required) &&
        (user.LeaderboardValue < 0 || user.LeaderboardValue > MaxStartScore))
        v.Problem("LeaderboardValue", "must be between 0 and " + std::to_string(MaxStartScore) + ", got " +
                                          std::to_string(user.LeaderboardValue));
}

// Fills `result.Content` only when the file has no error at all; without a root it stays null. A
// problem does not end the reading, so one run can report several.
void Read(ContentFile& file, const std::optional<Json>& root, UsersContentLoadResult& result) {
    if (!root)
        return;
    auto content = std::make_shared<UsersContent>();
    UsersConfigSO& users = content->Users;
    ObjectReader top(file, *root, "");
    FieldReader v(top);
    if (v.Strings("AvatarSprites", users.AvatarSprites, Text::NonEmpty, Need::Required) &&
        (users.AvatarSprites.empty() || users.AvatarSprites.size() > MaxAvatars))
        v.Problem("AvatarSprites", "must hold 1 to " + std::to_string(MaxAvatars) + " pictures, got " +
                                       std::to_string(users.AvatarSprites.size()));
    // The colours and each user's AvatarIndex are checked against this count, so the pictures have
    // to be read before both.
    const int avatars = static_cast<int>(users.AvatarSprites.size());

    std::vector<std::string> colors;
    if (v.Strings("AvatarColors", colors, Text::NonEmpty, Need::Required)) {
        // A wrong number of colours does not skip the loop: misspelt names are reported in the
        // same run.
        if (colors.size() != users.AvatarSprites.size())
            v.Problem("AvatarColors", "needs one colour per avatar picture (" + std::to_string(avatars) +
                                          "), got " + std::to_string(colors.size()));
        for (std::size_t i = 0; i < colors.size(); ++i) {
            // The place in the list is the key: the third name is the colour of picture 2. None is
            // refused like an unknown name, because a picture must belong to a family.
            const auto color = UserColorTable.FromName(colors[i]);
            if (!color || *color == UserColor::None)
                file.Error(ChildPath(top.FieldPath("AvatarColors"), i),
                           "\"" + colors[i] + "\" is not a colour: Blue, Green, Pink, Purple or Yellow");
            else
                content->Colors.AvatarColors[static_cast<int>(i)] = *color;
        }
    }

    // NonNegative lets 0 through, hence the second test. Written as "not above 0", it would also
    // catch a NaN.
    if (v.Float("GlobalLeaderboardScoreChangeTimeHours", users.GlobalLeaderboardScoreChangeTimeHours,
                FieldKind::NonNegative, Need::Required) &&
        !(users.GlobalLeaderboardScoreChangeTimeHours > 0.0f))
        v.Problem("GlobalLeaderboardScoreChangeTimeHours", "must be above 0 hours");
    // Equal ends pass, so 3 to 3 is a valid range, while x 5 with y 0 is reported at y.
    v.Object("GlobalLeaderboardScoreChangeValue", Need::Required, [&](FieldVisitor& range) {
        auto& [x, y] = users.GlobalLeaderboardScoreChangeValue;
        if (range.Int("x", x, FieldKind::Unbounded, Need::Required) &&
            range.Int("y", y, FieldKind::Unbounded, Need::Required) && x > y)
            range.Problem("y", "must not be below x (" + std::to_string(x) + "), got " + std::to_string(y));
    });

    v.Object("SearchOpponentWindow", Need::Required, [&](FieldVisitor& search) {
        if (search.Int("LeaderboardSearchOpponentPositionOffset",
                       content->Search.LeaderboardSearchOpponentPositionOffset, FieldKind::Count,
                       Need::Required) &&
            content->Search.LeaderboardSearchOpponentPositionOffset > MaxWindowOffset)
            search.Problem("LeaderboardSearchOpponentPositionOffset",
                           "must be at most " + std::to_string(MaxWindowOffset));
        search.Int("SwapUsersMinCount", content->Search.SwapUsersMinCount, FieldKind::PositiveCount,
                   Need::Required);
    });

    // A user with a problem is appended too, so the count below is that of the listed users, not
    // of the good ones.
    const bool listed = v.Array("FakeUsers", Need::Required, [&](FieldVisitor& e) {
        UserData user;
        ReadUser(e, avatars, user);
        users.FakeUsers.push_back(std::move(user));
    });
    if (listed) {
        const int count = static_cast<int>(users.FakeUsers.size());
        if (count < UsersConfigSO::LeagueUsersCount || count > MaxUsers)
            v.Problem("FakeUsers", "must hold " + std::to_string(UsersConfigSO::LeagueUsersCount) + " to " +
                                       std::to_string(MaxUsers) + " users (a league takes " +
                                       std::to_string(UsersConfigSO::LeagueUsersCount) + "), got " +
                                       std::to_string(count));
        // Whatever avatar the player picks, the search needs users of another colour family.
        std::set<UserColor> families;
        // The set holds each family once: 40 users with two pictures of the same colour still make
        // one family, which is too few.
        for (const auto& u : users.FakeUsers)
            families.insert(content->Colors.ColorOf(u.AvatarIndex));
        // An empty list is left out here, as the size check above has already reported it.
        if (count > 0 && families.size() < 2)
            v.Problem("FakeUsers",
                      "all users share one avatar colour: the opponent search needs at least two");
    }
    // Comes before the error count, so that anything it reports also withholds the content.
    top.Finish();
    if (file.ErrorCount() == 0)
        result.Content = std::move(content);
}

} // namespace

// Loading and reading report through the same ContentFile, so their errors end up in one list.
UsersContentLoadResult LoadUsersContent(const std::filesystem::path& directory) {
    UsersContentLoadResult result;
    ContentFile file(UsersContentFileName, result.Errors);
    const auto root = LoadContent(file, directory / UsersContentFileName);
    Read(file, root, result);
    return result;
}

// Only the way to the root differs from LoadUsersContent; Read applies the same checks.
UsersContentLoadResult ParseUsersContent(std::string_view text) {
    UsersContentLoadResult result;
    ContentFile file(UsersContentFileName, result.Errors);
    const auto root = ParseContent(file, text);
    Read(file, root, result);
    return result;
}

} // namespace Game::Social
