// Reference side of the save-file compatibility tests: the saved record graph declared with the same
// type and field names, in the same order, written and read by the platform's standard binary
// formatter in its default configuration.
//
//   write DIR            writes every case as DIR/<case>.kvx plus DIR/<case>.txt (its field dump)
//   read FILE...         reads each file and writes FILE.txt (its field dump), or FILE.err
//   bench FILE ROUNDS    reads FILE, then times writing and reading that graph ROUNDS times
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Globalization;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

namespace Game.Core {
public enum Currencies { SoftCurrency = 0, HardCurrency = 1, Tokens = 2, Exp = 3, Trophy = 4 }
}

[Serializable]
public class AnalyticsData {
    public int GamesPlayedCount;
    public bool GameWithLoseResultWas;
    public bool IsLevelStarted;
    public string LevelName = "";
    public int Attempts = 1;
    public int BiomeClawlNotEmptyTries;
    public int BiomeClawlEmptyTries;
    public bool StartEventRaised;
    public string LastPlayedBiomeName;
    public int LevelNumber;
    public bool LevelWasFailed;
    public bool LevelWasWon;
}

[Serializable]
public class CardSaveData {
    public int Level;
    public int PartsAmount;
    public CardSaveData(int level, int partsAmount) { Level = level; PartsAmount = partsAmount; }
}

[Serializable]
public class UserData {
    public int AvatarIndex;
    public string Nickname;
    public int LeaderboardValue;
    public int LeagueValue;
}

namespace Game {
[Serializable]
public class PlayerData : UserData {
    [NonSerialized] public int Level = 1;
    public int LevelXp;
    public UserData Info;
}
}

namespace Game.SocialsPack {
[Serializable]
public class LeagueSaveData {
    public int LeagueIndex;
    public DateTime StartTime;
    public List<UserData> Users = new List<UserData>();
}
}

[Serializable]
public class SaveData {
    public string GameVersion;
    public Dictionary<Game.Core.Currencies, float> Currencies = new Dictionary<Game.Core.Currencies, float>();
    public Dictionary<Game.Core.Currencies, float> InGameCurrencies = new Dictionary<Game.Core.Currencies, float>();
    public bool HapticEnabled;
    public bool SoundsEnabled = true;
    public float SoundLevelNormalized = 1f;
    public float MusicLevelNormalized = 1f;
    public AnalyticsData AnalyticsData = new AnalyticsData();
    public List<int> CompletedLevels = new List<int>();
    public int LastPlayedLevelIndex;
    public int WaveIndex;
    public int LastOpenTowerCardNumber;
    public Dictionary<string, CardSaveData> TowersCards = new Dictionary<string, CardSaveData>();
    public Dictionary<string, CardSaveData> BotTowerCards = new Dictionary<string, CardSaveData>();
    public bool ShowNewBiomeAnimation;
    public bool CollectionUnlocked;
    public List<string> TutorialsCompleted = new List<string>();
    public bool TutorialCompleted;
    public bool AbilityTutorial;
    public bool CollectionTutorialComplete;
    public bool ProfileTutorialComplete;
    public int TutorialStep;
    public int WinStreak;
    public int LoseStreak;
    public int LastRewardedPlayerLevel = 1;
    public UserData BotUser;
    public Game.PlayerData PlayerData = new Game.PlayerData();
    public List<UserData> UsersData = new List<UserData>();
    public Game.SocialsPack.LeagueSaveData LeagueSaveData;
    public float LastScoreDeltaChange;
    public bool IsLeagueTipPopupShowed;
    public DateTime LastOnlineTime = new DateTime(638000000000000000L, DateTimeKind.Local);
    public bool MenuTutorialComplete;
    public int OpponentDataIndex;
    public int LastRewardedLevel = 1;
}

public static class SaveReference {
    static string F(float f) { return BitConverter.ToInt32(BitConverter.GetBytes(f), 0).ToString("x8"); }
    static string T(DateTime d) { return d.Ticks.ToString(CultureInfo.InvariantCulture) + "/" + (int)d.Kind; }
    static string S(string s) {
        if (s == null) return "null";
        var b = new StringBuilder("\"");
        foreach (char c in s) {
            if (c == '"' || c == '\\') b.Append('\\').Append(c);
            else if (c == '\n') b.Append("\\n");
            else b.Append(c);
        }
        return b.Append('"').ToString();
    }
    static string B(bool v) { return v ? "true" : "false"; }

    static void User(StringBuilder o, string p, UserData u) {
        if (u == null) { o.Append(p).Append("=null\n"); return; }
        o.Append(p).Append(".AvatarIndex=").Append(u.AvatarIndex).Append('\n');
        o.Append(p).Append(".Nickname=").Append(S(u.Nickname)).Append('\n');
        o.Append(p).Append(".LeaderboardValue=").Append(u.LeaderboardValue).Append('\n');
        o.Append(p).Append(".LeagueValue=").Append(u.LeagueValue).Append('\n');
    }
    static void Users(StringBuilder o, string p, List<UserData> l) {
        if (l == null) { o.Append(p).Append("=null\n"); return; }
        o.Append(p).Append(".Count=").Append(l.Count).Append('\n');
        for (int i = 0; i < l.Count; i++) User(o, p + "[" + i + "]", l[i]);
    }
    static void Money(StringBuilder o, string p, Dictionary<Game.Core.Currencies, float> m) {
        if (m == null) { o.Append(p).Append("=null\n"); return; }
        // In the dictionary's own order, so that both sides also compare the order of the keys.
        o.Append(p).Append(".Count=").Append(m.Count).Append('\n');
        foreach (var e in m) o.Append(p).Append('[').Append(e.Key).Append("]=").Append(F(e.Value)).Append('\n');
    }
    static void Cards(StringBuilder o, string p, Dictionary<string, CardSaveData> m) {
        if (m == null) { o.Append(p).Append("=null\n"); return; }
        o.Append(p).Append(".Count=").Append(m.Count).Append('\n');
        foreach (var e in m) {
            var c = e.Value;
            o.Append(p).Append('[').Append(S(e.Key)).Append("]=");
            if (c == null) o.Append("null\n");
            else o.Append(c.Level).Append('/').Append(c.PartsAmount).Append('\n');
        }
    }

    public static string Dump(SaveData s) {
        var o = new StringBuilder();
        o.Append("GameVersion=").Append(S(s.GameVersion)).Append('\n');
        Money(o, "Currencies", s.Currencies);
        Money(o, "InGameCurrencies", s.InGameCurrencies);
        o.Append("HapticEnabled=").Append(B(s.HapticEnabled)).Append('\n');
        o.Append("SoundsEnabled=").Append(B(s.SoundsEnabled)).Append('\n');
        o.Append("SoundLevelNormalized=").Append(F(s.SoundLevelNormalized)).Append('\n');
        o.Append("MusicLevelNormalized=").Append(F(s.MusicLevelNormalized)).Append('\n');
        var a = s.AnalyticsData;
        if (a == null) o.Append("AnalyticsData=null\n");
        else {
            o.Append("AnalyticsData.GamesPlayedCount=").Append(a.GamesPlayedCount).Append('\n');
            o.Append("AnalyticsData.GameWithLoseResultWas=").Append(B(a.GameWithLoseResultWas)).Append('\n');
            o.Append("AnalyticsData.IsLevelStarted=").Append(B(a.IsLevelStarted)).Append('\n');
            o.Append("AnalyticsData.LevelName=").Append(S(a.LevelName)).Append('\n');
            o.Append("AnalyticsData.Attempts=").Append(a.Attempts).Append('\n');
            o.Append("AnalyticsData.BiomeClawlNotEmptyTries=").Append(a.BiomeClawlNotEmptyTries).Append('\n');
            o.Append("AnalyticsData.BiomeClawlEmptyTries=").Append(a.BiomeClawlEmptyTries).Append('\n');
            o.Append("AnalyticsData.StartEventRaised=").Append(B(a.StartEventRaised)).Append('\n');
            o.Append("AnalyticsData.LastPlayedBiomeName=").Append(S(a.LastPlayedBiomeName)).Append('\n');
            o.Append("AnalyticsData.LevelNumber=").Append(a.LevelNumber).Append('\n');
            o.Append("AnalyticsData.LevelWasFailed=").Append(B(a.LevelWasFailed)).Append('\n');
            o.Append("AnalyticsData.LevelWasWon=").Append(B(a.LevelWasWon)).Append('\n');
        }
        if (s.CompletedLevels == null) o.Append("CompletedLevels=null\n");
        else o.Append("CompletedLevels=").Append(string.Join(",", s.CompletedLevels)).Append('\n');
        o.Append("LastPlayedLevelIndex=").Append(s.LastPlayedLevelIndex).Append('\n');
        o.Append("WaveIndex=").Append(s.WaveIndex).Append('\n');
        o.Append("LastOpenTowerCardNumber=").Append(s.LastOpenTowerCardNumber).Append('\n');
        Cards(o, "TowersCards", s.TowersCards);
        Cards(o, "BotTowerCards", s.BotTowerCards);
        o.Append("ShowNewBiomeAnimation=").Append(B(s.ShowNewBiomeAnimation)).Append('\n');
        o.Append("CollectionUnlocked=").Append(B(s.CollectionUnlocked)).Append('\n');
        if (s.TutorialsCompleted == null) o.Append("TutorialsCompleted=null\n");
        else {
            o.Append("TutorialsCompleted.Count=").Append(s.TutorialsCompleted.Count).Append('\n');
            for (int i = 0; i < s.TutorialsCompleted.Count; i++)
                o.Append("TutorialsCompleted[").Append(i).Append("]=").Append(S(s.TutorialsCompleted[i])).Append('\n');
        }
        o.Append("TutorialCompleted=").Append(B(s.TutorialCompleted)).Append('\n');
        o.Append("AbilityTutorial=").Append(B(s.AbilityTutorial)).Append('\n');
        o.Append("CollectionTutorialComplete=").Append(B(s.CollectionTutorialComplete)).Append('\n');
        o.Append("ProfileTutorialComplete=").Append(B(s.ProfileTutorialComplete)).Append('\n');
        o.Append("TutorialStep=").Append(s.TutorialStep).Append('\n');
        o.Append("WinStreak=").Append(s.WinStreak).Append('\n');
        o.Append("LoseStreak=").Append(s.LoseStreak).Append('\n');
        o.Append("LastRewardedPlayerLevel=").Append(s.LastRewardedPlayerLevel).Append('\n');
        int shared = s.UsersData == null || s.BotUser == null ? -1 : s.UsersData.IndexOf(s.BotUser);
        if (shared >= 0) o.Append("BotUser=UsersData[").Append(shared).Append("]\n");
        else User(o, "BotUser", s.BotUser);
        var p = s.PlayerData;
        if (p == null) o.Append("PlayerData=null\n");
        else {
            User(o, "PlayerData", p);
            o.Append("PlayerData.LevelXp=").Append(p.LevelXp).Append('\n');
            User(o, "PlayerData.Info", p.Info);
        }
        Users(o, "UsersData", s.UsersData);
        var l = s.LeagueSaveData;
        if (l == null) o.Append("LeagueSaveData=null\n");
        else {
            o.Append("LeagueSaveData.LeagueIndex=").Append(l.LeagueIndex).Append('\n');
            o.Append("LeagueSaveData.StartTime=").Append(T(l.StartTime)).Append('\n');
            Users(o, "LeagueSaveData.Users", l.Users);
        }
        o.Append("LastScoreDeltaChange=").Append(F(s.LastScoreDeltaChange)).Append('\n');
        o.Append("IsLeagueTipPopupShowed=").Append(B(s.IsLeagueTipPopupShowed)).Append('\n');
        o.Append("LastOnlineTime=").Append(T(s.LastOnlineTime)).Append('\n');
        o.Append("MenuTutorialComplete=").Append(B(s.MenuTutorialComplete)).Append('\n');
        o.Append("OpponentDataIndex=").Append(s.OpponentDataIndex).Append('\n');
        o.Append("LastRewardedLevel=").Append(s.LastRewardedLevel).Append('\n');
        return o.ToString();
    }

    static UserData NewUser(int i, string nick) {
        return new UserData { AvatarIndex = i % 7, Nickname = nick, LeaderboardValue = 1000 + 37 * i, LeagueValue = 11 * i };
    }

    // The cases the compatibility tests read in our reader; they cover every field, set and unset.
    static Dictionary<string, SaveData> Cases() {
        var cases = new Dictionary<string, SaveData>();
        cases["fresh"] = new SaveData { GameVersion = "" };

        var rich = new SaveData { GameVersion = "1.4.2" };
        rich.Currencies[Game.Core.Currencies.SoftCurrency] = 1250.5f;
        rich.Currencies[Game.Core.Currencies.HardCurrency] = 30f;
        rich.Currencies[Game.Core.Currencies.Tokens] = 0.1f;
        rich.Currencies[Game.Core.Currencies.Exp] = 7720f;
        rich.Currencies[Game.Core.Currencies.Trophy] = -3.25f;
        rich.InGameCurrencies[Game.Core.Currencies.Tokens] = 12f;
        rich.InGameCurrencies[Game.Core.Currencies.SoftCurrency] = 0f;
        rich.HapticEnabled = true;
        rich.SoundsEnabled = false;
        rich.SoundLevelNormalized = 0.35f;
        rich.MusicLevelNormalized = 0f;
        rich.AnalyticsData = new AnalyticsData {
            GamesPlayedCount = 41, GameWithLoseResultWas = true, IsLevelStarted = true, LevelName = "Biome_Desert_02",
            Attempts = 3, BiomeClawlNotEmptyTries = 2, BiomeClawlEmptyTries = 5, StartEventRaised = true,
            LastPlayedBiomeName = "Desert", LevelNumber = 3, LevelWasFailed = true, LevelWasWon = false };
        rich.CompletedLevels = new List<int> { 0, 1, 3 };
        rich.LastPlayedLevelIndex = 2;
        rich.WaveIndex = 7;
        rich.LastOpenTowerCardNumber = 4;
        rich.TowersCards["archer"] = new CardSaveData(3, 14);
        rich.TowersCards["mage"] = new CardSaveData(0, 0);
        rich.TowersCards["cannon"] = new CardSaveData(9, 250);
        rich.BotTowerCards["archer"] = new CardSaveData(4, 0);
        rich.BotTowerCards["knight"] = new CardSaveData(1, 3);
        rich.ShowNewBiomeAnimation = true;
        rich.CollectionUnlocked = true;
        rich.TutorialsCompleted = new List<string> { "battle_intro", "collection", "profile" };
        rich.TutorialCompleted = true;
        rich.AbilityTutorial = true;
        rich.CollectionTutorialComplete = true;
        rich.ProfileTutorialComplete = true;
        rich.TutorialStep = 6;
        rich.WinStreak = 2;
        rich.LoseStreak = 0;
        rich.LastRewardedPlayerLevel = 5;
        for (int i = 0; i < 6; i++) rich.UsersData.Add(NewUser(i, "Bot" + i));
        rich.UsersData[2].Nickname = null;
        rich.BotUser = rich.UsersData[4];
        rich.PlayerData = new Game.PlayerData { AvatarIndex = 3, Nickname = "Player 1234567", LeaderboardValue = 987,
                                                LeagueValue = 45, LevelXp = 12,
                                                Info = new UserData { AvatarIndex = 1, Nickname = "info", LeaderboardValue = 2, LeagueValue = 3 } };
        rich.LeagueSaveData = new Game.SocialsPack.LeagueSaveData {
            LeagueIndex = 2, StartTime = new DateTime(2024, 3, 5, 14, 7, 9, DateTimeKind.Local).AddTicks(1234567) };
        for (int i = 0; i < 4; i++) rich.LeagueSaveData.Users.Add(NewUser(100 + i, "League" + i));
        rich.LastScoreDeltaChange = 17.75f;
        rich.IsLeagueTipPopupShowed = true;
        rich.LastOnlineTime = new DateTime(2024, 11, 30, 23, 59, 58, DateTimeKind.Local);
        rich.MenuTutorialComplete = true;
        rich.OpponentDataIndex = 9;
        rich.LastRewardedLevel = 4;
        cases["rich"] = rich;

        var absent = new SaveData();
        absent.AnalyticsData = null;
        absent.PlayerData = null;
        absent.LastOnlineTime = new DateTime(0L, DateTimeKind.Unspecified);
        absent.UsersData.Add(null);
        absent.UsersData.Add(new UserData());
        absent.BotUser = new UserData { Nickname = "lone bot" };
        cases["absent"] = absent;

        var unicode = new SaveData { GameVersion = "2.0-β" };
        unicode.PlayerData.Nickname = "Игрок 🙂 日本語";
        unicode.TowersCards["башня"] = new CardSaveData(1, 2);
        unicode.TutorialsCompleted.Add("ünïcödé");
        unicode.TutorialsCompleted.Add("");
        unicode.UsersData.Add(NewUser(1, "Ñandú \"quoted\" \\ back"));
        unicode.BotUser = unicode.UsersData[0];
        unicode.LastOnlineTime = new DateTime(2025, 1, 1, 0, 0, 0, DateTimeKind.Utc);
        cases["unicode"] = unicode;

        // Keys in no sorted order in all four maps; the Tokens entry of InGameCurrencies takes the slot
        // freed by HardCurrency, so it comes first in the dictionary's own order.
        var order = new SaveData { GameVersion = "1.5.0" };
        order.Currencies[Game.Core.Currencies.Trophy] = 4f;
        order.Currencies[Game.Core.Currencies.SoftCurrency] = 0f;
        order.Currencies[Game.Core.Currencies.Exp] = 3f;
        order.Currencies[Game.Core.Currencies.HardCurrency] = 1f;
        order.Currencies[Game.Core.Currencies.Tokens] = 2f;
        order.InGameCurrencies[Game.Core.Currencies.HardCurrency] = 5f;
        order.InGameCurrencies[Game.Core.Currencies.Exp] = 6f;
        order.InGameCurrencies.Remove(Game.Core.Currencies.HardCurrency);
        order.InGameCurrencies[Game.Core.Currencies.Tokens] = 7f;
        order.TowersCards["zeta"] = new CardSaveData(2, 5);
        order.TowersCards["alpha"] = new CardSaveData(0, 1);
        order.TowersCards["mid"] = new CardSaveData(7, 0);
        order.TowersCards["Beta"] = new CardSaveData(1, 9);
        order.BotTowerCards["mid"] = new CardSaveData(8, 0);
        order.BotTowerCards["zeta"] = new CardSaveData(3, 5);
        order.BotTowerCards["alpha"] = new CardSaveData(0, 1);
        cases["order"] = order;
        return cases;
    }

    static int Main(string[] args) {
        var formatter = new BinaryFormatter();
        if (args.Length == 2 && args[0] == "write") {
            foreach (var c in Cases()) {
                using (var f = File.Create(Path.Combine(args[1], c.Key + ".kvx"))) formatter.Serialize(f, c.Value);
                File.WriteAllText(Path.Combine(args[1], c.Key + ".txt"), Dump(c.Value));
            }
            return 0;
        }
        if (args.Length >= 1 && args[0] == "read") {
            for (int i = 1; i < args.Length; i++) {
                try {
                    object o;
                    using (var f = File.OpenRead(args[i])) o = formatter.Deserialize(f);
                    var s = (SaveData)o;
                    var text = Dump(s);
                    // The sharing must be real: a change through one reference shows through the other.
                    if (s.BotUser != null && s.UsersData != null && s.UsersData.IndexOf(s.BotUser) >= 0) {
                        int before = s.UsersData[s.UsersData.IndexOf(s.BotUser)].LeagueValue;
                        s.BotUser.LeagueValue = before + 1;
                        if (s.UsersData[s.UsersData.IndexOf(s.BotUser)].LeagueValue != before + 1) text += "SHARING BROKEN\n";
                        s.BotUser.LeagueValue = before;
                    }
                    File.WriteAllText(args[i] + ".txt", text);
                } catch (Exception e) {
                    File.WriteAllText(args[i] + ".err", e.ToString());
                }
            }
            return 0;
        }
        if (args.Length == 3 && args[0] == "bench") {
            SaveData graph;
            using (var f = File.OpenRead(args[1])) graph = (SaveData)formatter.Deserialize(f);
            int rounds = int.Parse(args[2], CultureInfo.InvariantCulture);
            var buffer = new MemoryStream();
            formatter.Serialize(buffer, graph); // warm-up
            formatter.Deserialize(new MemoryStream(buffer.ToArray()));
            var watch = Stopwatch.StartNew();
            for (int i = 0; i < rounds; i++) { buffer.SetLength(0); formatter.Serialize(buffer, graph); }
            double write = watch.Elapsed.TotalMilliseconds * 1000.0 / rounds;
            var bytes = buffer.ToArray();
            watch.Restart();
            for (int i = 0; i < rounds; i++) formatter.Deserialize(new MemoryStream(bytes));
            double read = watch.Elapsed.TotalMilliseconds * 1000.0 / rounds;
            Console.WriteLine(string.Format(CultureInfo.InvariantCulture, "write_us={0:F2} read_us={1:F2} size={2}", write, read, bytes.Length));
            return 0;
        }
        Console.Error.WriteLine("usage: write DIR | read FILE... | bench FILE ROUNDS");
        return 2;
    }
}
