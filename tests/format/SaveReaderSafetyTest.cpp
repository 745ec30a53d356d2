// The save file reader on hostile and damaged input: every failure is an error, never a crash,
// and only the saved state's record types are ever built.
#include "format/NrbfWriter.h"
#include "format/SaveDump.h"
#include "format/SaveSamples.h"
#include "game/meta/SaveBinarySerializer.h"

#include <gtest/gtest.h>
#include <random>

namespace {

using namespace Format::Nrbf;

Game::SaveReadResult Read(const std::string& bytes, Format::Nrbf::ReadLimits limits = {}) {
    const Game::SaveBinarySerializer s(Engine::NullLogger(), Game::DefaultSaveLibraryName, limits);
    return s.Read(std::as_bytes(std::span(bytes.data(), bytes.size())));
}

std::string Header() {
    std::string out;
    NrbfWriter w(out);
    w.Header(1);
    return out;
}

// A stream whose root is one class record of the given name and members, built by hand.
std::string WithRootClass(const std::string& className,
                          const std::vector<std::pair<std::string, MemberType>>& members,
                          const std::function<void(NrbfWriter&)>& values) {
    std::string out;
    NrbfWriter w(out);
    // The fixed ids rely on NewId handing out 1 and then 2: the header names 1 as the root, which
    // BeginClass then uses, and the layout refers to library 2. Keep the header before the
    // library.
    const ClassLayout layout(className, 2, members);
    w.Header(w.NewId());
    w.Library(w.NewId(), "Evil, Version=1.0.0.0");
    w.BeginClass(1, layout);
    // The callback has to write one value for each member, in the order the members are listed,
    // since the values carry no names.
    values(w);
    w.End();
    return out;
}

TEST(SaveReaderSafetyTest, TruncatedAtEveryLengthIsAnErrorAndTheFullFileReads) {
    const std::string full = Game::SaveBinarySerializer().Write(Samples::Rich());
    // Runs from the empty input to the file short of one byte, so a stream that only lacks its
    // ending is refused too.
    for (std::size_t n = 0; n < full.size(); ++n) {
        auto r = Read(full.substr(0, n));
        ASSERT_FALSE(r.Data) << "prefix of " << n << " bytes was accepted";
        ASSERT_FALSE(r.Error.empty());
    }
    EXPECT_TRUE(Read(full).Data);
}

TEST(SaveReaderSafetyTest, RandomBytesAndFlippedBytesNeverCrash) {
    std::mt19937 rng(7);
    for (int i = 0; i < 200; ++i) {
        std::string junk(static_cast<std::size_t>(rng() % 600), '\0');
        for (char& c : junk)
            c = static_cast<char>(rng());
        EXPECT_FALSE(Read(junk).Data);
    }
    // Flipped bytes in a valid file: either an error or a state that writes back and reads again.
    const std::string valid = Game::SaveBinarySerializer().Write(Samples::Typical());
    for (int i = 0; i < 300; ++i) {
        std::string bent = valid;
        // The mask is 1..255 and never 0, so the byte really changes.
        bent[rng() % bent.size()] ^= static_cast<char>(1 + rng() % 255);
        auto r = Read(bent);
        // A flip inside a plain value can still give a readable file, so acceptance is no failure
        // here.
        if (r.Data) {
            EXPECT_TRUE(Read(Game::SaveBinarySerializer().Write(*r.Data)).Data);
        }
    }
}

TEST(SaveReaderSafetyTest, OtherTypeNamesAreRefusedBeforeTheirMembers) {
    const std::string bytes =
        WithRootClass("System.Diagnostics.Process", {{"StartInfo", {BinaryType::Object, {}, {}, 0}}},
                      [](NrbfWriter& w) { w.Null(); });
    auto r = Read(bytes);
    ASSERT_FALSE(r.Data);
    // The text shows that the type name caused the refusal, not the member's value.
    EXPECT_NE(r.Error.find("unknown type 'System.Diagnostics.Process'"), std::string::npos) << r.Error;
}

TEST(SaveReaderSafetyTest, CountsBeyondTheBytesLeftAreRefused) {
    struct Case {
        const char* Name;
        std::string Bytes;
    };
    // Writes a record byte, an id and a length, then the element type where the record has one; -1
    // for extra leaves it out. No elements follow, so the length is a bare claim that the bytes do
    // not back.
    auto arrayOf = [](std::uint8_t record, std::int32_t length, int extra) {
        std::string s = Header();
        NrbfWriter w(s);
        w.Byte(record);
        w.Int32(2);
        w.Int32(length);
        if (extra >= 0)
            w.Byte(static_cast<std::uint8_t>(extra));
        return s;
    };
    std::string longString = Header();
    {
        NrbfWriter w(longString);
        w.Byte(static_cast<std::uint8_t>(RecordType::BinaryObjectString));
        w.Int32(1);
        // The length is stored seven bits to a byte, lowest first, with the top bit set while more
        // follow: four times 0x7F and then 7 make 2^31 - 1. One character follows.
        for (std::uint8_t b : {0xFF, 0xFF, 0xFF, 0xFF, 0x07})
            w.Byte(b);
        w.Byte('x');
    }
    std::string manyNulls = arrayOf(static_cast<std::uint8_t>(RecordType::ArraySingleObject), 3, -1);
    {
        // The array has three elements, yet this single short record claims 2^31 - 1 nulls, so the
        // count has to be held against the elements still open, not against the bytes left.
        NrbfWriter w(manyNulls);
        w.Byte(static_cast<std::uint8_t>(RecordType::ObjectNullMultiple));
        w.Int32(0x7FFF'FFFF);
    }
    const Case cases[] = {
        {"primitive array of 2^31-1 ints",
         arrayOf(static_cast<std::uint8_t>(RecordType::ArraySinglePrimitive), 0x7FFF'FFFF, 8)},
        {"object array of 2^31-1 elements",
         arrayOf(static_cast<std::uint8_t>(RecordType::ArraySingleObject), 0x7FFF'FFFF, -1)},
        {"negative array length", arrayOf(static_cast<std::uint8_t>(RecordType::ArraySingleString), -5, -1)},
        {"string of 2 GB", longString},
        {"more nulls than elements", manyNulls},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_FALSE(Read(c.Bytes).Data);
    }
}

TEST(SaveReaderSafetyTest, NestingAndObjectCountsAreBounded) {
    // PlayerData.Info chains, nested inline: deeper than the limit is refused.
    auto chain = [](int depth) {
        std::string out;
        NrbfWriter w(out);
        // Info comes last because the next player is written in its place; a member after it would
        // have to wait until the whole inner chain had ended.
        const ClassLayout player("Game.PlayerData", 2,
                                 {{"LevelXp", {BinaryType::Primitive, PrimitiveType::Int32, {}, 0}},
                                  {"Info", {BinaryType::Class, {}, "UserData", 2}}});
        const ClassLayout save("SaveData", 2,
                               {{"PlayerData", {BinaryType::Class, {}, "Game.PlayerData", 2}}});
        w.Header(w.NewId());
        w.Library(w.NewId(), Game::DefaultSaveLibraryName);
        w.BeginClass(1, save);
        for (int i = 0; i < depth; ++i) {
            w.BeginClass(w.NewId(), player);
            w.Int32(i);
        }
        w.Null();
        w.End();
        return out;
    };
    // The short chain shows that the stream is well formed, so depth is all that sets the refused
    // one apart.
    EXPECT_TRUE(Read(chain(5)).Data) << Read(chain(5)).Error;
    EXPECT_FALSE(Read(chain(5000)).Data);

    Format::Nrbf::ReadLimits few;
    few.MaxObjects = 50;
    EXPECT_FALSE(Read(Game::SaveBinarySerializer().Write(Samples::Typical()), few).Data);
}

TEST(SaveReaderSafetyTest, AUserRecordThatContainsItselfIsRefused) {
    std::string out;
    NrbfWriter w(out);
    const ClassLayout player("Game.PlayerData", 2, {{"Info", {BinaryType::Class, {}, "UserData", 2}}});
    const ClassLayout save("SaveData", 2, {{"PlayerData", {BinaryType::Class, {}, "Game.PlayerData", 2}}});
    w.Header(w.NewId());
    w.Library(w.NewId(), Game::DefaultSaveLibraryName);
    w.BeginClass(1, save);
    // Points ahead to record 3, which is written next and whose own Info points back to 3.
    w.Reference(3);
    w.BeginClass(3, player);
    w.Reference(3);
    w.End();
    auto r = Read(out);
    ASSERT_FALSE(r.Data);
    EXPECT_NE(r.Error.find("SaveData.PlayerData.Info"), std::string::npos) << r.Error;
}

// A record laid out otherwise than we write it (members in another order, one we do not know) is
// read by member name, not by position.
TEST(SaveReaderSafetyTest, MembersInAnotherOrderAreReadByName) {
    const MemberType i32{BinaryType::Primitive, PrimitiveType::Int32, {}, 0};
    const std::string bytes = WithRootClass(
        "SaveData", {{"LoseStreak", i32}, {"Unknown", i32}, {"WinStreak", i32}, {"WaveIndex", i32}},
        [](NrbfWriter& w) {
            w.Int32(3);
            // The value of the unknown member has to be read and dropped, or 5 and 7 would land
            // one member off.
            w.Int32(99);
            w.Int32(5);
            w.Int32(7);
        });
    auto r = Read(bytes);
    ASSERT_TRUE(r.Data) << r.Error;
    EXPECT_EQ(r.Data->LoseStreak, 3);
    EXPECT_EQ(r.Data->WinStreak, 5);
    EXPECT_EQ(r.Data->WaveIndex, 7);
    EXPECT_EQ(r.Data->TutorialStep, 0);
}

TEST(SaveReaderSafetyTest, WrongValueTypesNameTheField) {
    // WaveIndex holds an integer, and a float in its place is refused, not rounded.
    const std::string bytes =
        WithRootClass("SaveData", {{"WaveIndex", {BinaryType::Primitive, PrimitiveType::Single, {}, 0}}},
                      [](NrbfWriter& w) { w.Single(1.5f); });
    auto r = Read(bytes);
    ASSERT_FALSE(r.Data);
    EXPECT_EQ(r.Error, "SaveData.WaveIndex: wrong value type");
}

TEST(SaveReaderSafetyTest, AnyLibraryNameIsAcceptedAndInvalidUtf8BecomesReplacementCharacters) {
    Game::SaveData s = Samples::Rich();
    s.PlayerData->Nickname = std::string("bad \xC3 byte");
    const Game::SaveBinarySerializer other(
        Engine::NullLogger(), "MyGame.Core, Version=3.1.0.0, Culture=neutral, PublicKeyToken=null");
    const std::string bytes = other.Write(s);
    // Makes sure the foreign name is in the bytes, so the read below does meet it.
    EXPECT_NE(bytes.find("MyGame.Core"), std::string::npos);
    auto r = Read(bytes);
    ASSERT_TRUE(r.Data) << r.Error;
    // 0xC3 opens a two-byte character but a space follows, so that one byte becomes U+FFFD and the
    // space is kept.
    EXPECT_EQ(r.Data->PlayerData->Nickname, "bad \xEF\xBF\xBD byte");
    // The nickname is the one expected difference; with it copied over, the dumps must agree in
    // every field.
    s.PlayerData->Nickname = r.Data->PlayerData->Nickname;
    EXPECT_EQ(Samples::Dump(*r.Data), Samples::Dump(s));
}

} // namespace
