#pragma once
// A line-per-field text of a saved state, the same text the reference fixture prints for its own
// objects, so that the two sides can be compared field by field. Floats are shown by their bits.
#include "game/meta/SaveData.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <sstream>
#include <string>
#include <type_traits>

namespace Samples {

inline std::string Hex(float f) {
    char b[16];
    std::snprintf(b, sizeof b, "%08x", std::bit_cast<unsigned>(f));
    return b;
}
inline std::string Quoted(const std::optional<std::string>& s) {
    if (!s)
        return "null";
    std::string out = "\"";
    for (char c : *s) {
        if (c == '"' || c == '\\')
            out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}
inline std::string Time(const Game::DateTime& t) {
    return std::to_string(t.Ticks) + "/" + std::to_string(static_cast<int>(t.Kind));
}
inline const char* B(bool v) {
    return v ? "true" : "false";
}

// Each kind of field as its lines; records field by field under their field's name.
class Dumper {
public:
    explicit Dumper(std::ostream& o) : _o(o) {}

    void Put(const std::string& p, bool v) { _o << p << "=" << B(v) << "\n"; }
    void Put(const std::string& p, std::int32_t v) { _o << p << "=" << v << "\n"; }
    void Put(const std::string& p, float v) { _o << p << "=" << Hex(v) << "\n"; }
    void Put(const std::string& p, const Game::DateTime& t) { _o << p << "=" << Time(t) << "\n"; }
    void Put(const std::string& p, const std::optional<std::string>& v) {
        _o << p << "=" << Quoted(v) << "\n";
    }
    void Put(const std::string& p, const std::string& v) { Put(p, std::optional<std::string>(v)); }
    void Put(const std::string& p, const std::vector<std::int32_t>& l) {
        _o << p << "=";
        for (std::size_t i = 0; i < l.size(); ++i)
            _o << (i ? "," : "") << l[i];
        _o << "\n";
    }
    void Put(const std::string& p, const std::vector<std::string>& l) {
        _o << p << ".Count=" << l.size() << "\n";
        for (std::size_t i = 0; i < l.size(); ++i)
            Put(p + "[" + std::to_string(i) + "]", l[i]);
    }
    void Put(const std::string& p, const std::vector<std::shared_ptr<Game::UserData>>& l) {
        _o << p << ".Count=" << l.size() << "\n";
        for (std::size_t i = 0; i < l.size(); ++i)
            Put(p + "[" + std::to_string(i) + "]", l[i]);
    }
    void Put(const std::string& p, const Game::CurrencyMap& m) {
        _o << p << ".Count=" << m.size() << "\n";
        for (const auto& [k, v] : m)
            _o << p << "[" << Game::Core::CurrenciesTable.Name(k) << "]=" << Hex(v) << "\n";
    }
    void Put(const std::string& p, const Game::CardMap& m) {
        _o << p << ".Count=" << m.size() << "\n";
        for (const auto& [k, c] : m)
            _o << p << "[" << Quoted(k) << "]=" << c.Level << "/" << c.PartsAmount << "\n";
    }
    // A record by its declared type: a player in a list of users shows its user part.
    template <class R> void Put(const std::string& p, const std::shared_ptr<R>& r) {
        if (!r) {
            _o << p << "=null\n";
            return;
        }
        Fields(p + ".", *r);
    }
    template <class R> void Fields(const std::string& prefix, const R& r) {
        Engine::ForEachField<R>([&](const auto& f) { Put(prefix + std::string(f.Name), r.*f.Member); });
    }

private:
    std::ostream& _o;
};

// A user of the root that is one of UsersData shows as that entry (the sharing the file keeps).
inline std::string Dump(const Game::SaveData& s) {
    std::ostringstream o;
    Dumper d(o);
    Engine::ForEachField<Game::SaveData>([&](const auto& f) {
        const auto& value = s.*f.Member;
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::shared_ptr<Game::UserData>>) {
            auto shared = std::find(s.UsersData.begin(), s.UsersData.end(), value);
            if (value && shared != s.UsersData.end()) {
                o << f.Name << "=UsersData[" << (shared - s.UsersData.begin()) << "]\n";
                return;
            }
        }
        d.Put(std::string(f.Name), value);
    });
    return o.str();
}

} // namespace Samples
