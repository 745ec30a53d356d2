/*
 * Turns a SaveData graph into .NET binary serialization (NRBF) bytes and back again. Layouts
 * describes the stored classes once, from the same field descriptors that drive both directions,
 * so the writer, the reader and the class records agree on field order. When writing, GraphWriter
 * puts the root down first and works through a queue of deferred objects. When reading, NrbfReader
 * parses the bytes into a Document, GraphReader maps that into a new SaveData while checking every
 * value's kind, and CheckSaveLimits has the last word. Both sides keep shared user records shared.
 * Serialize and Deserialize wrap this for streams and turn exceptions into a log entry and a
 * failure result.
 */
#include "game/meta/SaveBinarySerializer.h"

#include "format/NrbfWriter.h"
#include "game/meta/SaveLimits.h"

#include <bit>
#include <istream>
#include <iterator>
#include <ostream>
#include <stdexcept>
#include <typeinfo>
#include <unordered_map>

namespace Game {

using namespace Format::Nrbf;

namespace {

// Part of the generic type names written for System types. It is compared nowhere: Canonical drops
// it again on reading.
constexpr const char* CoreLibrary =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
// Has to equal the id that GraphWriter::Root gives the library record, which is the second id it
// takes, right after the root's. Class records and member types refer to the library by this
// number.
constexpr std::int32_t LibraryId = 2;

MemberType Prim(PrimitiveType p) {
    return {BinaryType::Primitive, p, {}, 0};
}
MemberType Str() {
    return {BinaryType::String, PrimitiveType::None, {}, 0};
}
// A class of the save's own library, so it carries LibraryId; the types made by Sys belong to the
// system and carry no library.
MemberType Own(std::string name) {
    return {BinaryType::Class, PrimitiveType::None, std::move(name), LibraryId};
}
MemberType Sys(std::string name) {
    return {BinaryType::SystemClass, PrimitiveType::None, std::move(name), 0};
}

template <class T> struct Tag {};

// The canonical form of a type name: generic arguments without their library names, so that files
// written under any library name map to the same types.
std::string Canonical(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    // Bracket depth tells the two sorts of comma apart. In "Dictionary`2[[A, Lib],[B, Lib]]" the
    // comma after A is at depth 2 and starts a library name, while the one between the arguments
    // is at depth 1 and is kept. The result is "Dictionary`2[[A],[B]]".
    int depth = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '[')
            ++depth;
        else if (c == ']')
            --depth;
        if (c == ',' && depth >= 2) {
            // Stops just before the closing bracket, so the loop still sees that bracket and
            // lowers the depth.
            while (i + 1 < name.size() && name[i + 1] != ']')
                ++i;
            continue;
        }
        out.push_back(c);
    }
    return out;
}

// The types a save file may hold, numbered for the reader (ClassMetadata::Type): the records first.
enum class Saved : std::int32_t {
    // The numbers are positions in SavedNames and in Layouts::OwnMeta, so a new entry has to be
    // added at the same place in the enumeration and in the name table.
    Save,
    Analytics,
    Card,
    User,
    Player,
    League,
    Currency,
    DictCurrency,
    KvpCurrency,
    DictCard,
    KvpCard,
    EnumCmpCurrency,
    ObjCmpCurrency,
    GenericCmpString,
    ObjCmpString,
    ListInt,
    ListString,
    ListUser,
};
// Their names in canonical form, in that order.
constexpr std::string_view SavedNames[] = {
    Engine::Describe<SaveData>::TypeName,
    Engine::Describe<AnalyticsData>::TypeName,
    Engine::Describe<CardSaveData>::TypeName,
    Engine::Describe<UserData>::TypeName,
    Engine::Describe<PlayerData>::TypeName,
    Engine::Describe<SocialsPack::LeagueSaveData>::TypeName,
    "Game.Core.Currencies",
    "System.Collections.Generic.Dictionary`2[[Game.Core.Currencies],[System.Single]]",
    "System.Collections.Generic.KeyValuePair`2[[Game.Core.Currencies],[System.Single]]",
    "System.Collections.Generic.Dictionary`2[[System.String],[CardSaveData]]",
    "System.Collections.Generic.KeyValuePair`2[[System.String],[CardSaveData]]",
    "System.Collections.Generic.EnumEqualityComparer`1[[Game.Core.Currencies]]",
    "System.Collections.Generic.ObjectEqualityComparer`1[[Game.Core.Currencies]]",
    "System.Collections.Generic.GenericEqualityComparer`1[[System.String]]",
    "System.Collections.Generic.ObjectEqualityComparer`1[[System.String]]",
    "System.Collections.Generic.List`1[[System.Int32]]",
    "System.Collections.Generic.List`1[[System.String]]",
    "System.Collections.Generic.List`1[[UserData]]",
};
// Catches a missing or surplus name, but not two names in the wrong order. It counts up to
// ListUser, which therefore has to stay the last entry.
static_assert(std::size(SavedNames) == static_cast<std::size_t>(Saved::ListUser) + 1);

std::string_view NameOf(Saved t) {
    return SavedNames[static_cast<std::size_t>(t)];
}

// The number of a type name written under any library name, or -1 for a type not saved.
std::int32_t SavedTypeOf(std::string_view name) {
    // Built on the first call and kept. The keys are already canonical, so only the name being
    // looked up has to be converted.
    static const std::unordered_map<std::string, std::int32_t> numbers = [] {
        std::unordered_map<std::string, std::int32_t> m;
        for (std::size_t i = 0; i < std::size(SavedNames); ++i)
            m.emplace(std::string(SavedNames[i]), static_cast<std::int32_t>(i));
        return m;
    }();
    const auto it = numbers.find(Canonical(name));
    return it == numbers.end() ? -1 : it->second;
}

// Maps a record type to its number at compile time. Any type without a branch of its own comes out
// as League, so a new record type needs a branch both here and in LayoutOf.
template <class R> constexpr Saved SavedOf() {
    if constexpr (std::is_same_v<R, SaveData>)
        return Saved::Save;
    else if constexpr (std::is_same_v<R, AnalyticsData>)
        return Saved::Analytics;
    else if constexpr (std::is_same_v<R, CardSaveData>)
        return Saved::Card;
    else if constexpr (std::is_same_v<R, PlayerData>)
        return Saved::Player;
    else if constexpr (std::is_same_v<R, UserData>)
        return Saved::User;
    else
        return Saved::League;
}

} // namespace

// The member order matters: members are initialized in the order they are declared, and the
// layouts are built from the names. Record reads those names through Of, so every name has to
// stand before the first ClassLayout.
struct SaveBinarySerializer::Layouts {
    // Generic arguments with their library names, as they appear inside the full type names below.
    std::string CurrencyArg, StringArg, CardArg, UserArg;
    std::string DictCurrencyName, KvpCurrencyName, CmpCurrencyName;
    std::string DictCardName, KvpCardName, CmpStringName;
    std::string ListIntName, ListStringName, ListUserName;

    ClassLayout Save, Analytics, Card, User, Player, League, Currency;
    // Dictionaries have two layouts because an empty one is stored without its KeyValuePairs
    // member, which makes it a different class record.
    ClassLayout DictCurrency, DictCurrencyEmpty, KvpCurrency, CmpCurrency;
    ClassLayout DictCard, DictCardEmpty, KvpCard, CmpString;
    ClassLayout ListInt, ListString, ListUser;
    // Element types for the headers of the pair arrays and the user array.
    MemberType KvpCurrencyElement, KvpCardElement, UserElement;

    // The save's library name goes into the names of its own types, while system types always name
    // CoreLibrary. A library id of -1 marks a class as a system class.
    explicit Layouts(const std::string& lib)
        : CurrencyArg("[Game.Core.Currencies, " + lib + "]"),
          StringArg(std::string("[System.String, ") + CoreLibrary + "]"),
          CardArg("[CardSaveData, " + lib + "]"), UserArg("[UserData, " + lib + "]"),
          DictCurrencyName("System.Collections.Generic.Dictionary`2[" + CurrencyArg + ",[System.Single, " +
                           CoreLibrary + "]]"),
          KvpCurrencyName("System.Collections.Generic.KeyValuePair`2[" + CurrencyArg + ",[System.Single, " +
                          CoreLibrary + "]]"),
          CmpCurrencyName("System.Collections.Generic.EnumEqualityComparer`1[" + CurrencyArg + "]"),
          DictCardName("System.Collections.Generic.Dictionary`2[" + StringArg + "," + CardArg + "]"),
          KvpCardName("System.Collections.Generic.KeyValuePair`2[" + StringArg + "," + CardArg + "]"),
          CmpStringName("System.Collections.Generic.GenericEqualityComparer`1[" + StringArg + "]"),
          ListIntName(std::string("System.Collections.Generic.List`1[[System.Int32, ") + CoreLibrary + "]]"),
          ListStringName("System.Collections.Generic.List`1[" + StringArg + "]"),
          ListUserName("System.Collections.Generic.List`1[" + UserArg + "]"), Save(Record<SaveData>()),
          Analytics(Record<AnalyticsData>()), Card(Record<CardSaveData>()), User(Record<UserData>()),
          Player(Record<PlayerData>()), League(Record<SocialsPack::LeagueSaveData>()),
          Currency("Game.Core.Currencies", LibraryId, {{"value__", Prim(PrimitiveType::Int32)}}),
          DictCurrency(DictCurrencyName, -1,
                       {{"Version", Prim(PrimitiveType::Int32)},
                        {"Comparer", Sys(CmpCurrencyName)},
                        {"HashSize", Prim(PrimitiveType::Int32)},
                        {"KeyValuePairs", Sys(KvpCurrencyName + "[]")}}),
          DictCurrencyEmpty(DictCurrencyName, -1,
                            {{"Version", Prim(PrimitiveType::Int32)},
                             {"Comparer", Sys(CmpCurrencyName)},
                             {"HashSize", Prim(PrimitiveType::Int32)}}),
          KvpCurrency(KvpCurrencyName, -1,
                      {{"key", Own("Game.Core.Currencies")}, {"value", Prim(PrimitiveType::Single)}}),
          CmpCurrency(CmpCurrencyName, -1, {}), DictCard(DictCardName, -1,
                                                         {{"Version", Prim(PrimitiveType::Int32)},
                                                          {"Comparer", Sys(CmpStringName)},
                                                          {"HashSize", Prim(PrimitiveType::Int32)},
                                                          {"KeyValuePairs", Sys(KvpCardName + "[]")}}),
          DictCardEmpty(DictCardName, -1,
                        {{"Version", Prim(PrimitiveType::Int32)},
                         {"Comparer", Sys(CmpStringName)},
                         {"HashSize", Prim(PrimitiveType::Int32)}}),
          KvpCard(KvpCardName, -1, {{"key", Str()}, {"value", Own("CardSaveData")}}),
          CmpString(CmpStringName, -1, {}),
          ListInt(ListIntName, -1,
                  {{"_items", {BinaryType::PrimitiveArray, PrimitiveType::Int32, {}, 0}},
                   {"_size", Prim(PrimitiveType::Int32)},
                   {"_version", Prim(PrimitiveType::Int32)}}),
          ListString(ListStringName, -1,
                     {{"_items", {BinaryType::StringArray, PrimitiveType::None, {}, 0}},
                      {"_size", Prim(PrimitiveType::Int32)},
                      {"_version", Prim(PrimitiveType::Int32)}}),
          ListUser(ListUserName, -1,
                   {{"_items", Own("UserData[]")},
                    {"_size", Prim(PrimitiveType::Int32)},
                    {"_version", Prim(PrimitiveType::Int32)}}),
          KvpCurrencyElement(Sys(KvpCurrencyName)), KvpCardElement(Sys(KvpCardName)),
          UserElement(Own("UserData")) {
        // Our own layouts (also the standard formatter's for our library name) skip the reader's
        // name checks; their metadata carries the type's number.
        for (const ClassLayout* c :
             {&Save, &Analytics, &Card, &User, &Player, &League, &Currency, &DictCurrency, &DictCurrencyEmpty,
              &KvpCurrency, &CmpCurrency, &DictCard, &DictCardEmpty, &KvpCard, &CmpString, &ListInt,
              &ListString, &ListUser}) {
            // A copy, so that the type number can be set without touching the layout's own
            // metadata.
            auto meta = std::make_shared<ClassMetadata>(*c->Metadata());
            // Goes through the same lookup as names from a file, so a layout's number and a
            // foreign class's number agree for the same type.
            meta->Type = SavedTypeOf(meta->Name);
            // Both dictionary variants are registered, since their encoded class records differ.
            // Known takes over the metadata to which OwnMeta keeps plain pointers.
            Known.push_back({c->Encoded(), c->LibraryId() < 0, meta});
            // A dictionary's layout with its pairs, not the empty one.
            if (c != &DictCurrencyEmpty && c != &DictCardEmpty)
                OwnMeta[static_cast<std::size_t>(meta->Type)] = meta.get();
        }
    }

    // Handed to the NrbfReader by the serializer's constructor. Objects read with one of these
    // layouts then point to this very metadata, which is how GraphReader recognizes them.
    std::vector<NrbfReader::KnownLayout> Known;
    // The metadata of our own layout of each type, by its number.
    const ClassMetadata* OwnMeta[std::size(SavedNames)] = {};
    // Meant for comparing addresses: an equal class record from another source has other metadata
    // and does not match.
    const ClassMetadata* OwnMetaOf(Saved t) const { return OwnMeta[static_cast<std::size_t>(t)]; }

    // How each kind of stored field is declared in its class record.
    static MemberType Of(Tag<bool>) { return Prim(PrimitiveType::Boolean); }
    static MemberType Of(Tag<std::int32_t>) { return Prim(PrimitiveType::Int32); }
    static MemberType Of(Tag<float>) { return Prim(PrimitiveType::Single); }
    static MemberType Of(Tag<DateTime>) { return Prim(PrimitiveType::DateTime); }
    static MemberType Of(Tag<std::string>) { return Str(); }
    // Declared just like a plain text; whether the text is absent shows only in the slot's value.
    static MemberType Of(Tag<std::optional<std::string>>) { return Str(); }
    // The collection overloads are not static because they need the names built for this library.
    MemberType Of(Tag<CurrencyMap>) const { return Sys(DictCurrencyName); }
    MemberType Of(Tag<CardMap>) const { return Sys(DictCardName); }
    MemberType Of(Tag<std::vector<std::int32_t>>) const { return Sys(ListIntName); }
    MemberType Of(Tag<std::vector<std::string>>) const { return Sys(ListStringName); }
    MemberType Of(Tag<std::vector<std::shared_ptr<UserData>>>) const { return Sys(ListUserName); }
    // Declares the field's static type. A slot for UserData may still refer to a PlayerData,
    // because the object's own record names its real class.
    template <class R> static MemberType Of(Tag<std::shared_ptr<R>>) {
        return Own(std::string(Engine::Describe<R>::TypeName));
    }

    // A record's class: its descriptor's type name and fields, a derived record's own fields first
    // (as the standard formatter lists them).
    template <class R> ClassLayout Record() const {
        // Uses the same walk as GraphWriter::Fields and the quick path of GraphReader::Fields. If
        // one of the three visited the fields in another order, values would land in the wrong
        // members.
        std::vector<std::pair<std::string, MemberType>> members;
        Engine::ForEachFieldDerivedFirst<R>([&](const auto& f) {
            members.emplace_back(std::string(f.Name), Of(Tag<typename std::decay_t<decltype(f)>::Type>{}));
        });
        return ClassLayout(std::string(Engine::Describe<R>::TypeName), LibraryId, std::move(members));
    }

    // The layout that belongs to a record type, chosen at compile time through SavedOf.
    template <class R> const ClassLayout& LayoutOf() const {
        constexpr Saved t = SavedOf<R>();
        if constexpr (t == Saved::Save)
            return Save;
        else if constexpr (t == Saved::Analytics)
            return Analytics;
        else if constexpr (t == Saved::Card)
            return Card;
        else if constexpr (t == Saved::Player)
            return Player;
        else if constexpr (t == Saved::User)
            return User;
        else
            return League;
    }
};

namespace {

// The bucket count the standard dictionary has after `count` additions to an empty one.
std::int32_t HashSizeFor(std::size_t count) {
    static constexpr std::int32_t primes[] = {
        3,    7,    11,   17,   23,   29,   37,   47,    59,    71,    89,    107,  131,  163,
        197,  239,  293,  353,  431,  521,  631,  761,   919,   1103,  1327,  1597, 1931, 2333,
        2801, 3371, 4049, 4861, 5839, 7013, 8419, 10103, 12143, 14591, 17519, 21023};
    // The smallest prime of the list that is not below min; getPrime(6) gives 7 and getPrime(14)
    // gives 17.
    auto getPrime = [](std::int64_t min) -> std::int64_t {
        for (std::int32_t p : primes)
            if (p >= min)
                return p;
        for (std::int64_t i = min | 1; i < 0x7FFF'FFFF; i += 2) {
            bool prime = true;
            for (std::int64_t d = 3; d * d <= i; d += 2)
                if (i % d == 0) {
                    prime = false;
                    break;
                }
            if (prime && (i - 1) % 101 != 0)
                return i;
        }
        return min;
    };
    // Zero is more than a size here: GraphReader::Dictionary takes a stored bucket count of 0 as
    // an empty dictionary.
    if (count == 0)
        return 0;
    // Replays the additions: the table starts with 3 buckets and grows when an entry arrives while
    // it is full. Three entries leave it at 3; the fourth (n = 3) asks for a prime of at least 6
    // and gets 7; the eighth (n = 7) asks for 14 and gets 17.
    std::int64_t size = 3;
    for (std::size_t n = 0; n < count; ++n)
        if (static_cast<std::int64_t>(n) == size)
            size = getPrime(2 * size);
    return static_cast<std::int32_t>(size);
}

// Writes the graph as the standard formatter lays it out: the root record first, then every other
// object as a record of its own, in the order it was first reached (its slot holds a reference);
// strings sit in the slot that first reaches them, value types (pairs, boxed keys) inline.
class GraphWriter {
public:
    // Keeps references to the layouts, the output and the library name, so all three have to
    // outlive the writer. The user count sizes the table of written users and the queue.
    GraphWriter(const SaveBinarySerializer::Layouts& l, std::string& out, const std::string& libraryName,
                std::size_t users)
        : _l(l), _w(out), _libraryName(libraryName), _users(users) {
        _pending.reserve(users + 32);
    }

    // Writes the whole file and is meant to be called once per writer. The root takes the first id
    // and the library the second, which LibraryId relies on.
    void Root(const SaveData& s) {
        const std::int32_t root = _w.NewId();
        _w.Header(root);
        _w.Library(_w.NewId(), _libraryName);
        Fields(root, s);
        // Writing an object may queue further ones, so the loop goes by index and asks for the
        // size again each time; iterators would not survive the growth. It ends when the last
        // object written has added nothing new.
        for (std::size_t i = 0; i < _pending.size(); ++i)
            Write(_pending[i]);
        _w.End();
    }

private:
    // Tells Write what the untyped pointer of a queue entry really points to. A wrong pairing of
    // kind and pointer would not be noticed by the compiler.
    enum class Kind : std::uint8_t {
        Record,
        User,
        CurrencyMap,
        CardMap,
        CurrencyPairs,
        CardPairs,
        IntList,
        StringList,
        UserList,
        IntArray,
        StringArray,
        UserArray,
        CurrencyComparer,
        StringComparer
    };
    // An object that already has its id and a reference in some slot, but whose record is still to
    // be written. Ptr points into the SaveData and owns nothing, so the data must not change until
    // Root returns.
    struct Pending {
        Kind K;
        std::int32_t Id;
        const void* Ptr;
        // Set for Kind::Record only, where it remembers the record's type; the other kinds are
        // told apart by K.
        void (GraphWriter::*WriteRecord)(std::int32_t, const void*) = nullptr;
    };

    // A reference in the current slot to an object written later; null for an absent one.
    void Defer(Kind k, const void* p) {
        if (!p) {
            _w.Null();
            return;
        }
        // The id is taken when the object is reached, not when it is written, so ids follow the
        // order of the references and the queue keeps the same order.
        const std::int32_t id = _w.NewId();
        _w.Reference(id);
        _pending.push_back({k, id, p});
    }

    // A record's class and its fields in the class's order.
    template <class R> void Fields(std::int32_t id, const R& r) {
        // The class record announces the members, and the values have to follow at once, one for
        // each member and in the same order.
        _w.BeginClass(id, _l.LayoutOf<R>());
        Engine::ForEachFieldDerivedFirst<R>([&](const auto& f) { Put(r.*f.Member); });
    }
    // Gives a queued record its type back. PutRecord stores a pointer to the matching instance
    // next to the object.
    template <class R> void RecordAt(std::int32_t id, const void* p) {
        Fields(id, *static_cast<const R*>(p));
    }

    // Each kind of field: primitives and strings in their slot, other objects deferred.
    void Put(bool v) { _w.Bool(v); }
    void Put(std::int32_t v) { _w.Int32(v); }
    void Put(float v) { _w.Single(v); }
    // Written as the 64 bits of the .NET binary form, which GraphReader::Time turns back through
    // FromBinary.
    void Put(const DateTime& v) { _w.UInt64(v.ToBinary()); }
    void Put(const std::string& v) { _w.String(std::string_view(v)); }
    void Put(const std::optional<std::string>& v) { _w.String(v); }
    void Put(const CurrencyMap& m) { Defer(Kind::CurrencyMap, &m); }
    void Put(const CardMap& m) { Defer(Kind::CardMap, &m); }
    void Put(const std::vector<std::int32_t>& v) { Defer(Kind::IntList, &v); }
    void Put(const std::vector<std::string>& v) { Defer(Kind::StringList, &v); }
    void Put(const std::vector<std::shared_ptr<UserData>>& v) { Defer(Kind::UserList, &v); }
    // These two overloads win over the template below, so user records take the path that
    // recognizes repeats, whichever pointer type holds them.
    void Put(const std::shared_ptr<UserData>& u) { User(u.get()); }
    void Put(const std::shared_ptr<PlayerData>& u) { User(u.get()); }
    template <class R> void Put(const std::shared_ptr<R>& r) { PutRecord(r.get()); }
    // Does not look for repeats: a record reached from two slots is written twice, each time under
    // a new id. Card entries come this way too, with the address of the entry inside the map.
    template <class R> void PutRecord(const R* r) {
        if (!r) {
            _w.Null();
            return;
        }
        const std::int32_t id = _w.NewId();
        _w.Reference(id);
        _pending.push_back({Kind::Record, id, r, &GraphWriter::RecordAt<R>});
    }

    // A user record is written once; every slot that reaches it refers to it.
    void User(const UserData* u) {
        if (!u) {
            _w.Null();
            return;
        }
        // NextId only looks at the coming id; NewId takes it once the user proves to be new. A
        // repeated user therefore leaves no gap in the numbering.
        const std::int32_t id = _w.NextId();
        // FindOrAdd answers 0 when the user was not there and has now been entered, otherwise the
        // id from the first time. Users are told apart by address, so two separate records with
        // equal content are both written.
        if (const std::int32_t written = _users.FindOrAdd(u, id)) {
            _w.Reference(written);
            return;
        }
        _w.NewId();
        _w.Reference(id);
        _pending.push_back({Kind::User, id, u});
    }

    // All dictionaries with the same key type share one comparer object. The id is 0 until the
    // first dictionary needs it; later ones write only a reference.
    void Comparer(std::int32_t& id, Kind k) {
        if (id) {
            _w.Reference(id);
            return;
        }
        id = _w.NewId();
        _w.Reference(id);
        // The comparer has no data, so the pointer passed here is never read.
        _pending.push_back({k, id, this});
    }

    // Writes one queued object. Deferring anything from here can move the queue's elements, so p
    // must not be read after the first call that may queue something; each case takes the id and
    // the pointer out of it before that.
    void Write(const Pending& p) {
        switch (p.K) {
        case Kind::Record:
            (this->*p.WriteRecord)(p.Id, p.Ptr);
            break;
        case Kind::User: {
            // The class record follows the object's real type, not the slot it was found in, so a
            // player in a list of users keeps its additional fields.
            const auto* u = static_cast<const UserData*>(p.Ptr);
            // Most are plain users: the type check is cheaper than the cast.
            if (typeid(*u) == typeid(UserData))
                Fields(p.Id, *u);
            else if (const auto* pd = dynamic_cast<const PlayerData*>(u))
                Fields(p.Id, *pd);
            else
                Fields(p.Id, *u);
            break;
        }
        case Kind::CurrencyMap: {
            const auto& m = *static_cast<const CurrencyMap*>(p.Ptr);
            // The values below follow the layout's order: Version, Comparer, HashSize and then the
            // pairs. The empty layout has no slot for pairs, so nothing may be written for them in
            // that case.
            _w.BeginClass(p.Id, m.empty() ? _l.DictCurrencyEmpty : _l.DictCurrency);
            // The version is the number of entries, as in a dictionary that has seen nothing but
            // that many additions.
            _w.Int32(static_cast<std::int32_t>(m.size()));
            Comparer(_currencyComparer, Kind::CurrencyComparer);
            _w.Int32(HashSizeFor(m.size()));
            if (!m.empty())
                Defer(Kind::CurrencyPairs, &m);
            break;
        }
        case Kind::CardMap: {
            const auto& m = *static_cast<const CardMap*>(p.Ptr);
            _w.BeginClass(p.Id, m.empty() ? _l.DictCardEmpty : _l.DictCard);
            _w.Int32(static_cast<std::int32_t>(m.size()));
            // Card keys are strings and use a comparer object of their own, separate from the one
            // for currencies.
            Comparer(_stringComparer, Kind::StringComparer);
            _w.Int32(HashSizeFor(m.size()));
            if (!m.empty())
                Defer(Kind::CardPairs, &m);
            break;
        }
        case Kind::CurrencyPairs: {
            const auto& m = *static_cast<const CurrencyMap*>(p.Ptr);
            _w.ClassArray(p.Id, static_cast<std::int32_t>(m.size()), _l.KvpCurrencyElement);
            for (const auto& [key, value] : m) {
                // A pair and its boxed key are values inside the array and get negative ids, which
                // cannot collide with the ids references use. The first pair takes -1 and its key
                // -2, the next pair -3 and -4; card pairs count on from there.
                _w.BeginClass(--_valueId, _l.KvpCurrency);
                _w.BeginClass(--_valueId, _l.Currency);
                _w.Int32(static_cast<std::int32_t>(key));
                _w.Single(value);
            }
            break;
        }
        case Kind::CardPairs: {
            const auto& m = *static_cast<const CardMap*>(p.Ptr);
            _w.ClassArray(p.Id, static_cast<std::int32_t>(m.size()), _l.KvpCardElement);
            for (const auto& [key, card] : m) {
                _w.BeginClass(--_valueId, _l.KvpCard);
                _w.String(std::string_view(key));
                // Only a reference goes into the pair. The card's own record follows later from
                // the queue, after the whole array is finished.
                PutRecord(&card);
            }
            break;
        }
        case Kind::IntList:
            List(p, _l.ListInt, Kind::IntArray, static_cast<const std::vector<std::int32_t>*>(p.Ptr)->size());
            break;
        case Kind::StringList:
            List(p, _l.ListString, Kind::StringArray,
                 static_cast<const std::vector<std::string>*>(p.Ptr)->size());
            break;
        case Kind::UserList:
            List(p, _l.ListUser, Kind::UserArray,
                 static_cast<const std::vector<std::shared_ptr<UserData>>*>(p.Ptr)->size());
            break;
        case Kind::IntArray: {
            const auto& v = *static_cast<const std::vector<std::int32_t>*>(p.Ptr);
            _w.PrimitiveArray(p.Id, static_cast<std::int32_t>(v.size()), PrimitiveType::Int32);
            for (std::int32_t x : v)
                _w.Int32(x);
            break;
        }
        case Kind::StringArray: {
            const auto& v = *static_cast<const std::vector<std::string>*>(p.Ptr);
            _w.StringArray(p.Id, static_cast<std::int32_t>(v.size()));
            for (const auto& x : v)
                _w.String(std::string_view(x));
            break;
        }
        case Kind::UserArray: {
            const auto& v = *static_cast<const std::vector<std::shared_ptr<UserData>>*>(p.Ptr);
            _w.ClassArray(p.Id, static_cast<std::int32_t>(v.size()), _l.UserElement);
            // Absent users are gathered into runs: for [null, null, A, null] this calls Nulls(2),
            // writes A and ends with Nulls(1). Between two neighbouring users the count passed is
            // 0.
            std::int32_t nulls = 0;
            for (const auto& u : v) {
                if (!u) {
                    ++nulls;
                    continue;
                }
                _w.Nulls(nulls);
                nulls = 0;
                User(u.get());
            }
            // Covers absent entries at the end of the list, after which no user comes to write
            // them out.
            _w.Nulls(nulls);
            break;
        }
        case Kind::CurrencyComparer:
            // The comparers have no members, so the class record is the whole object.
            _w.BeginClass(p.Id, _l.CmpCurrency);
            break;
        case Kind::StringComparer:
            _w.BeginClass(p.Id, _l.CmpString);
            break;
        }
    }

    // The standard list: its items array (exactly as long as the list), size and version.
    void List(const Pending& p, const ClassLayout& layout, Kind items, std::size_t size) {
        _w.BeginClass(p.Id, layout);
        // The items array is queued with the list's own pointer, since both are made from the same
        // vector; only the kind differs.
        Defer(items, p.Ptr);
        // Size first, then version. Both are the element count, so the version looks like that of
        // a list filled by additions alone.
        _w.Int32(static_cast<std::int32_t>(size));
        _w.Int32(static_cast<std::int32_t>(size));
    }

    const SaveBinarySerializer::Layouts& _l;
    NrbfWriter _w;
    const std::string& _libraryName;
    // Comparer ids, 0 as long as no dictionary of that key type has been written.
    std::int32_t _currencyComparer = 0;
    std::int32_t _stringComparer = 0;
    // Counts downwards; the last negative id given to an inline value.
    std::int32_t _valueId = 0;
    // Remembers the id under which each user was first reached.
    IdTable<const UserData*> _users;
    std::vector<Pending> _pending;
};

// Marks a document that was parsed but does not fit the save types. Read turns only this type into
// an error result; other exceptions pass through to its caller.
struct MapError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Bounds the recursion from User through Fields back to User. The test comes before the counter
// goes up, so a record with 16 others around it is still read and one with 17 around it is
// refused.
constexpr int MaxUserNesting = 16;

// Where a value sits in the graph; turned into text ("SaveData.UsersData[3].Nickname") only for an error.
struct Path {
    // Points to the caller's Path on the stack. A Path is valid only while the calls above it are
    // running, so none may be stored.
    const Path* Parent = nullptr;
    std::string_view Name;
    // A value of 0 or more makes this an element such as "[3]"; -1 means that Name is used
    // instead.
    std::int64_t Index = -1;

    std::string Text() const {
        // Builds the text from the outermost part inwards. The root has nothing before it and so
        // gets no leading dot.
        std::string out = Parent ? Parent->Text() : std::string();
        if (Index >= 0)
            return out + "[" + std::to_string(Index) + "]";
        return out.empty() ? std::string(Name) : out + "." + std::string(Name);
    }
};

// Builds the saved state from a read document, checking the kind of every value it takes.
class GraphReader {
public:
    // Keeps references to the document and the layouts; both have to live until Root has returned.
    // The SaveData it builds holds copies and does not depend on them.
    GraphReader(const Document& doc, const SaveBinarySerializer::Layouts& l) : _doc(doc), _l(l) {}

    std::shared_ptr<SaveData> Root() {
        const Path root{nullptr, Engine::Describe<SaveData>::TypeName};
        // The root id is wrapped in a reference so that the root passes the same checks as any
        // other object.
        const Object& o = Class(Value::Reference(_doc.RootId), Saved::Save, root);
        auto s = std::make_shared<SaveData>();
        Fields(o, *s, root);
        return s;
    }

private:
    // Does not return, which is why callers can use a pointer or value right after the test that
    // would have failed.
    [[noreturn]] static void Fail(const Path& at, const std::string& what) {
        throw MapError(at.Text() + ": " + what);
    }

    // Follows a reference to its object. A null is refused here too, so callers that accept an
    // absent object test for it beforehand.
    const Object& Deref(const Value& v, const Path& at) {
        if (v.K != Value::Kind::Reference)
            Fail(at, "expected an object");
        const Object* o = _doc.Find(v.Ref);
        if (!o)
            Fail(at, "refers to missing object " + std::to_string(v.Ref));
        return *o;
    }

    const Object& Class(const Value& v, Saved type, const Path& at) {
        const Object& o = Deref(v, at);
        // Compares type numbers, so a class written under another library name is accepted as
        // well. A type that is not saved has -1 and matches nothing.
        if (o.K != Object::Kind::Class || o.Class->Type != static_cast<std::int32_t>(type))
            Fail(at, "expected " + std::string(NameOf(type)));
        return o;
    }

    // Demands the exact primitive type and converts nothing: a whole number in a slot for a float
    // is an error. The raw bits are left for the callers to interpret.
    static std::uint64_t Prim(const Value& v, PrimitiveType t, const Path& at) {
        if (v.K != Value::Kind::Primitive || v.Type != t)
            Fail(at, "wrong value type");
        return v.Bits;
    }
    static bool Bool(const Value& v, const Path& at) { return Prim(v, PrimitiveType::Boolean, at) != 0; }
    static std::int32_t Int32(const Value& v, const Path& at) {
        // Takes the low 32 bits first and then reads them as signed, so 0xFFFFFFFF comes back as
        // -1.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(Prim(v, PrimitiveType::Int32, at)));
    }
    static float Single(const Value& v, const Path& at) {
        // Reinterprets the bits and does not convert the number: 0x3F800000 becomes 1.0.
        return std::bit_cast<float>(static_cast<std::uint32_t>(Prim(v, PrimitiveType::Single, at)));
    }
    static DateTime Time(const Value& v, const Path& at) {
        auto t = DateTime::FromBinary(Prim(v, PrimitiveType::DateTime, at));
        if (!t)
            Fail(at, "date-time out of range");
        return *t;
    }

    // The text of a string object; null for an absent one.
    const std::string_view* TextOf(const Value& v, const Path& at) {
        if (v.K == Value::Kind::Null)
            return nullptr;
        const Object& o = Deref(v, at);
        if (o.K != Object::Kind::String)
            Fail(at, "expected a string");
        return &o.Text;
    }
    // Keeps an absent text apart from an empty one, unlike Text below.
    std::optional<std::string> OptString(const Value& v, const Path& at) {
        const std::string_view* text = TextOf(v, at);
        return text ? std::optional<std::string>(std::in_place, *text) : std::nullopt;
    }
    // A text field the records keep as plain text: an absent one reads as "".
    std::string Text(const Value& v, const Path& at) {
        const std::string_view* text = TextOf(v, at);
        return text ? std::string(*text) : std::string();
    }

    // Members of a class object by name; absent ones keep their defaults.
    template <class F> void Members(const Object& o, F&& each) {
        // Names come from the class and values from the object; the same index in both lists
        // belongs to one member.
        for (std::size_t i = 0; i < o.Members.size(); ++i)
            each(std::string_view(o.Class->MemberNames[i]), o.Members[i]);
    }

    // A record's fields from its class object, by name. Members this version does not know are
    // skipped, as the standard formatter does.
    template <class R> void Fields(const Object& o, R& r, const Path& at) {
        // Compares metadata addresses, not names. It holds only for files whose class record was
        // recognized as one of our own layouts; any other set or order of fields goes the slower
        // way by name.
        if (o.Class == _l.OwnMetaOf(SavedOf<R>())) {
            // The layout this version writes: member i is field i, no names to look up.
            const Value* m = o.Members.data();
            Engine::ForEachFieldDerivedFirst<R>([&](const auto& f) {
                Set(r.*f.Member, *m++, Path{&at, f.Name});
            });
            return;
        }
        // Goes by what the file contains, so a field missing there is not touched and keeps the
        // value the new record was made with.
        Members(o, [&](std::string_view n, const Value& m) {
            Engine::VisitField<R>(n, [&](const auto& f) { Set(r.*f.Member, m, Path{&at, f.Name}); });
        });
    }

    // A field from its value; texts are copied into the field as it stands.
    template <class T> void Set(T& field, const Value& v, const Path& at) { field = Get(Tag<T>{}, v, at); }
    void Set(std::string& field, const Value& v, const Path& at) {
        const std::string_view* text = TextOf(v, at);
        field.assign(text ? *text : std::string_view());
    }
    void Set(std::optional<std::string>& field, const Value& v, const Path& at) {
        if (const std::string_view* text = TextOf(v, at))
            field.emplace(*text);
        else
            field.reset();
    }

    // Each kind of field.
    static bool Get(Tag<bool>, const Value& v, const Path& at) { return Bool(v, at); }
    static std::int32_t Get(Tag<std::int32_t>, const Value& v, const Path& at) { return Int32(v, at); }
    static float Get(Tag<float>, const Value& v, const Path& at) { return Single(v, at); }
    static DateTime Get(Tag<DateTime>, const Value& v, const Path& at) { return Time(v, at); }
    std::string Get(Tag<std::string>, const Value& v, const Path& at) { return Text(v, at); }
    std::optional<std::string> Get(Tag<std::optional<std::string>>, const Value& v, const Path& at) {
        return OptString(v, at);
    }
    // Collections are read into a new container that then replaces the field, so an absent one
    // leaves the field empty.
    CurrencyMap Get(Tag<CurrencyMap>, const Value& v, const Path& at) { return Currencies(v, at); }
    CardMap Get(Tag<CardMap>, const Value& v, const Path& at) { return Cards(v, at); }
    std::vector<std::int32_t> Get(Tag<std::vector<std::int32_t>>, const Value& v, const Path& at) {
        return Ints(v, at);
    }
    std::vector<std::string> Get(Tag<std::vector<std::string>>, const Value& v, const Path& at) {
        return Strings(v, at);
    }
    std::vector<std::shared_ptr<UserData>> Get(Tag<std::vector<std::shared_ptr<UserData>>>, const Value& v,
                                               const Path& at) {
        return Users(v, at);
    }
    std::shared_ptr<UserData> Get(Tag<std::shared_ptr<UserData>>, const Value& v, const Path& at) {
        return User(v, at);
    }
    std::shared_ptr<PlayerData> Get(Tag<std::shared_ptr<PlayerData>>, const Value& v, const Path& at) {
        auto u = User(v, at);
        // The slot promises a player, but User accepts both kinds of user record. After this test
        // the static cast below is correct, and an absent user passes through as null.
        if (u && !dynamic_cast<PlayerData*>(u.get()))
            Fail(at, "expected Game.PlayerData");
        return std::static_pointer_cast<PlayerData>(u);
    }
    // For records other than users. Each slot gets an object of its own, even if two slots refer
    // to the same one in the file.
    template <class R> std::shared_ptr<R> Get(Tag<std::shared_ptr<R>>, const Value& v, const Path& at) {
        if (v.K == Value::Kind::Null)
            return nullptr;
        auto r = std::make_shared<R>();
        Fields(Class(v, SavedOf<R>(), at), *r, at);
        return r;
    }

    // Answers null for an absent array and leaves it to the caller whether that is acceptable.
    const Object* Array(const Value& v, Object::Kind kind, const Path& at) {
        if (v.K == Value::Kind::Null)
            return nullptr;
        const Object& o = Deref(v, at);
        if (o.K != kind)
            Fail(at, "wrong array type");
        return &o;
    }

    // The standard list: the first _size of _items.
    template <class T, class F>
    void List(const Value& v, Saved type, Object::Kind kind, const Path& at, std::vector<T>& out, F&& each) {
        if (v.K == Value::Kind::Null)
            return; // an absent list is repaired to an empty one
        const Object& o = Class(v, type, at);
        // The members may come in any order, so both are collected first and compared afterwards.
        // Other members, such as _version, are ignored.
        const Object* items = nullptr;
        std::int32_t size = 0;
        Members(o, [&](std::string_view n, const Value& m) {
            if (n == "_items")
                items = Array(m, kind, Path{&at, "_items"});
            else if (n == "_size")
                size = Int32(m, Path{&at, "_size"});
        });
        // The array may be longer than the list, as spare capacity: size 3 with 4 items reads the
        // first 3. Size 5 with 4 items fails, and size 0 is fine even without an array.
        if (size < 0 || (size > 0 && (!items || static_cast<std::size_t>(size) > items->Elements.size())))
            Fail(at, "list size beyond its items");
        // Comes after the check, so the memory asked for is bounded by the elements really present
        // in the document.
        out.reserve(static_cast<std::size_t>(size));
        for (std::int32_t i = 0; i < size; ++i)
            out.push_back(each(items->Elements[static_cast<std::size_t>(i)], Path{&at, {}, i}));
    }

    std::vector<std::int32_t> Ints(const Value& v, const Path& at) {
        std::vector<std::int32_t> out;
        List(v, Saved::ListInt, Object::Kind::PrimitiveArray, at, out,
             [&](const Value& e, const Path& p) { return Int32(e, p); });
        return out;
    }
    std::vector<std::string> Strings(const Value& v, const Path& at) {
        std::vector<std::string> out;
        // An absent element becomes an empty text, because the list holds plain strings.
        List(v, Saved::ListString, Object::Kind::StringArray, at, out,
             [&](const Value& e, const Path& p) { return Text(e, p); });
        return out;
    }
    std::vector<std::shared_ptr<UserData>> Users(const Value& v, const Path& at) {
        std::vector<std::shared_ptr<UserData>> out;
        List(v, Saved::ListUser, Object::Kind::ObjectArray, at, out,
             [&](const Value& e, const Path& p) { return User(e, p); });
        return out;
    }

    // The standard dictionary: its pairs, unless the stored bucket count is 0 (then it is empty).
    // `begin` learns how many pairs there are before `each` sees them.
    template <class B, class F>
    void Dictionary(const Value& v, Saved type, Saved pairType, const Path& at, B&& begin, F&& each) {
        if (v.K == Value::Kind::Null)
            return;
        const Object& o = Class(v, type, at);
        const Object* pairs = nullptr;
        std::int32_t hashSize = 0;
        Members(o, [&](std::string_view n, const Value& m) {
            if (n == "HashSize")
                hashSize = Int32(m, Path{&at, "HashSize"});
            else if (n == "KeyValuePairs")
                pairs = Array(m, Object::Kind::ObjectArray, Path{&at, "KeyValuePairs"});
        });
        // Neither callback runs for an empty dictionary, so nothing set up in begin may be relied
        // on after this function.
        if (hashSize == 0 || !pairs)
            return;
        begin(pairs->Elements.size());
        // Looked up once before the loop; it lets pairs in our own layout skip the search by name.
        const ClassMetadata* own = _l.OwnMetaOf(pairType);
        for (std::size_t i = 0; i < pairs->Elements.size(); ++i) {
            const Path p{&at, {}, static_cast<std::int64_t>(i)};
            // The pair itself must be present; a null in the array is an error.
            const Object& kv = Class(pairs->Elements[i], pairType, p);
            const Value* key = nullptr;
            const Value* value = nullptr;
            if (kv.Class == own) {
                // The layout this version writes: key, value.
                key = &kv.Members[0];
                value = &kv.Members[1];
            } else {
                Members(kv, [&](std::string_view n, const Value& m) {
                    if (n == "key")
                        key = &m;
                    else if (n == "value")
                        value = &m;
                });
            }
            // Can only happen in the search by name, when a foreign pair class lacks one of the
            // two members. An absent value that is stored as null still counts as present.
            if (!key || !value)
                Fail(p, "incomplete key-value pair");
            each(*key, *value, p);
        }
    }

    CurrencyMap Currencies(const Value& v, const Path& at) {
        CurrencyMap out;
        Dictionary(
            v, Saved::DictCurrency, Saved::KvpCurrency, at, [&](std::size_t n) { out.reserve(n); },
            [&](const Value& key, const Value& value, const Path& p) {
                std::int32_t raw = 0;
                // The key may be a plain number or an enumeration boxed in a class of its own;
                // GraphWriter writes the boxed form.
                if (key.K == Value::Kind::Primitive) {
                    raw = Int32(key, Path{&p, "key"});
                } else {
                    const Object& boxed = Class(key, Saved::Currency, Path{&p, "key"});
                    const int i = boxed.MemberIndex("value__");
                    if (i < 0)
                        Fail(Path{&p, "key"}, "boxed enumeration without value");
                    raw = Int32(boxed.Members[static_cast<std::size_t>(i)], Path{&p, "key"});
                }
                // Only numbers the currency table knows become keys; any other one makes the whole
                // read fail instead of dropping the entry.
                const auto c = Core::CurrenciesTable.FromValue(raw);
                if (!c)
                    Fail(Path{&p, "key"}, "unknown currency " + std::to_string(raw));
                // emplace refuses a key that is already there, which is how a repeated currency is
                // noticed.
                if (!out.emplace(*c, Single(value, Path{&p, "value"})).second)
                    Fail(Path{&p, "key"}, "currency stored twice");
            });
        return out;
    }

    CardMap Cards(const Value& v, const Path& at) {
        CardMap out;
        // The map's own lookup is linear; a file may hold many pairs. The keys seen are views of the
        // document's texts.
        std::optional<IdTable<std::string_view>> seen;
        Dictionary(
            v, Saved::DictCard, Saved::KvpCard, at,
            [&](std::size_t n) {
                out.reserve(n);
                // Dictionary calls this before it passes on the first pair, so the table exists by
                // the time the pair callback uses it.
                seen.emplace(n);
            },
            [&](const Value& key, const Value& value, const Path& p) {
                const std::string_view* k = TextOf(key, Path{&p, "key"});
                if (!k)
                    Fail(Path{&p, "key"}, "absent card key");
                CardSaveData card;
                // An absent entry reads as a card just obtained.
                if (value.K != Value::Kind::Null) {
                    const Path valueAt{&p, "value"};
                    Fields(Class(value, Saved::Card, valueAt), card, valueAt);
                }
                // The stored 1 is merely a mark that is not 0, since 0 is the answer for a key not
                // met before. The test has to come before AppendNew, so that each key is appended
                // once.
                if (seen->FindOrAdd(*k, 1) != 0)
                    Fail(Path{&p, "key"}, "card stored twice");
                out.AppendNew(std::string(*k), card);
            });
        return out;
    }

    // One user record per object id, so that references to it share it.
    // `_userDepth` counts the user records being read around this one (Info inside Info).
    std::shared_ptr<UserData> User(const Value& v, const Path& at) {
        if (v.K == Value::Kind::Null)
            return nullptr;
        // Checked before anything is read, so a long chain of user records ends in an error and
        // does not exhaust the stack.
        if (_userDepth > MaxUserNesting)
            Fail(at, "user records nested too deeply");
        const Object& o = Deref(v, at);
        // The object's position in the document serves as its key, which works because Deref hands
        // out the element itself and not a copy.
        const std::size_t index = static_cast<std::size_t>(&o - _doc.Objects.data());
        // Sized on the first user met; the document does not change while it is read, so the size
        // stays right.
        if (_users.empty()) {
            _users.resize(_doc.Objects.size());
            _inProgress.resize(_doc.Objects.size());
        }
        // A record that is already finished is shared, which restores the sharing
        // GraphWriter::User wrote down.
        if (_users[index])
            return _users[index];
        // Started but not finished means that this record was reached again through its own
        // fields, for example a user whose Info leads back to itself.
        if (_inProgress[index])
            Fail(at, "a user record that contains itself");
        _inProgress[index] = true;
        if (o.K != Object::Kind::Class)
            Fail(at, "expected UserData");
        // The stored class decides which object is made, so a player found in a slot for plain
        // users is still built as PlayerData.
        const std::int32_t type = o.Class->Type;
        std::shared_ptr<UserData> u;
        ++_userDepth;
        if (type == static_cast<std::int32_t>(Saved::Player)) {
            auto p = std::make_shared<PlayerData>();
            p->Level = 0; // not stored: recomputed from experience after loading
            Fields(o, *p, at);
            u = p;
        } else if (type == static_cast<std::int32_t>(Saved::User)) {
            u = std::make_shared<UserData>();
            Fields(o, *u, at);
        } else {
            Fail(at, "expected UserData");
        }
        // Not undone when reading fails, and it need not be: the exception ends the whole
        // GraphReader.
        --_userDepth;
        _inProgress[index] = false;
        // Entered only when all fields are read, so a half-filled record is never handed out.
        _users[index] = u;
        return u;
    }

    const Document& _doc;
    const SaveBinarySerializer::Layouts& _l;
    // By object index: one user record per object, and the ones being read (to refuse cycles).
    std::vector<std::shared_ptr<UserData>> _users;
    std::vector<bool> _inProgress;
    int _userDepth = 0;
};

} // namespace

// The layouts are built from the member, because the parameter has been moved from by then. This
// needs _libraryName to be initialized before _layouts.
SaveBinarySerializer::SaveBinarySerializer(const Engine::Logger& log, std::string libraryName,
                                           ReadLimits limits)
    : _log(log), _libraryName(std::move(libraryName)), _limits(limits),
      _layouts(std::make_unique<const Layouts>(_libraryName)) {
    auto reader = std::make_unique<NrbfReader>(SavedTypeOf, _limits);
    // Without these the reader would not hand out the metadata that OwnMetaOf compares with, and
    // every record would be matched by member names.
    reader->SetKnownLayouts(_layouts->Known);
    _reader = std::move(reader);
}

// Defined here, where Layouts is a complete type; the pointer to it could not be destroyed where
// it is only declared.
SaveBinarySerializer::~SaveBinarySerializer() = default;

std::string SaveBinarySerializer::Write(const SaveData& data) const {
    // Counts list entries, so a user in both lists counts twice. For the buffer this is an
    // estimate and no limit: if it is too low, the string simply grows.
    const std::size_t users =
        data.UsersData.size() + (data.LeagueSaveData ? data.LeagueSaveData->Users.size() : 0) + 4;
    const std::size_t cards = data.TowersCards.size() + data.BotTowerCards.size();
    // Room for the whole file in one allocation: the class records, then some 40 bytes per user and
    // per card (more with long texts).
    std::string out;
    // With a users value of 100, 10 cards and nothing else this reserves 6144 + 4800 + 640 = 11584
    // bytes.
    out.reserve(6 * 1024 + 48 * users + 64 * cards + 32 * data.TutorialsCompleted.size() +
                4 * data.CompletedLevels.size());
    GraphWriter(*_layouts, out, _libraryName, users).Root(data);
    return out;
}

// The result holds either the data or an error text. Errors come from three stages: parsing (with
// the byte offset), mapping to the save types (with the path of the value) and the limits on the
// finished data.
SaveReadResult SaveBinarySerializer::Read(std::span<const std::byte> bytes) const {
    ReadResult r = _reader->Read(bytes);
    if (!r.Doc)
        return {nullptr, "offset " + std::to_string(r.Offset) + ": " + r.Error};
    try {
        auto data = GraphReader(*r.Doc, *_layouts).Root();
        // Runs on the complete object, after the types have been checked; a violation discards all
        // of it and not just the field concerned.
        if (const auto problem = CheckSaveLimits(*data))
            return {nullptr, "SaveData." + problem->Field + ": " + problem->Problem};
        return {std::move(data), {}};
    } catch (const MapError& e) {
        return {nullptr, e.what()};
    }
}

bool SaveBinarySerializer::Serialize(const SaveData& obj, std::ostream& stream) const {
    try {
        // The bytes are complete before the stream is touched, so an exception while building them
        // leaves the stream as it was.
        const std::string bytes = Write(obj);
        stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Flushing before the test brings out errors that buffering would otherwise hide until
        // later.
        stream.flush();
        if (!stream)
            throw std::runtime_error("the stream refused the data");
        return true;
    } catch (const std::exception& e) {
        _log.Error(std::string("SaveBinarySerializer: ") + e.what());
        return false;
    }
}

std::shared_ptr<SaveData> SaveBinarySerializer::Deserialize(std::istream& stream) const {
    try {
        // Takes everything from the current position to the end. Stream buffer iterators are used
        // because they pass every byte on, whitespace included.
        std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        SaveReadResult r = Read(std::as_bytes(std::span(bytes.data(), bytes.size())));
        // A file that cannot be used is logged and answered with null, the same as an exception,
        // so the caller has one case to test.
        if (!r.Data)
            _log.Error("SaveBinarySerializer: " + r.Error);
        return r.Data;
    } catch (const std::exception& e) {
        _log.Error(std::string("SaveBinarySerializer: ") + e.what());
        return nullptr;
    }
}

} // namespace Game
