/*
 * Turns an address, a subject and a body into a mailto link and hands it to the device. The
 * address enters the link unescaped, so it must pass the plain-address test first, while subject
 * and body are escaped and may hold arbitrary bytes.
 */
#include "game/platform/EmailHelper.h"

namespace Game::Platform {

namespace {
bool IsAsciiAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
} // namespace

std::string EscapeURL(std::string_view text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    // Three characters per byte is the worst case, so the string does not grow again in the loop.
    out.reserve(text.size() * 3);
    for (const char c : text) {
        if (IsAsciiAlnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += c;
            continue;
        }
        // char may be signed: without the cast a byte above 0x7F could give a negative index into
        // Hex. The byte 0xC3 becomes "%C3".
        const auto byte = static_cast<unsigned char>(c);
        out += '%';
        out += Hex[byte >> 4];
        out += Hex[byte & 0x0F];
    }
    return out;
}

bool IsPlainMailAddress(std::string_view address) {
    const auto at = address.find('@');
    // Refuses an empty part on either side of the first "@". A second "@" lands in the domain,
    // where the last loop refuses it.
    if (at == std::string_view::npos || at == 0 || at + 1 >= address.size() || address.size() > 254)
        return false;
    const std::string_view local = address.substr(0, at);
    const std::string_view domain = address.substr(at + 1);
    for (const char c : local)
        if (!IsAsciiAlnum(c) && c != '.' && c != '_' && c != '+' && c != '-')
            return false;
    if (domain.front() == '.' || domain.back() == '.' || domain.find("..") != std::string_view::npos)
        return false;
    for (const char c : domain)
        if (!IsAsciiAlnum(c) && c != '.' && c != '-')
            return false;
    return true;
}

std::string MailtoLink(std::string_view email, std::string_view subject, std::string_view body) {
    return "mailto:" + std::string(email) + "?subject=" + EscapeURL(subject) + "&body=" + EscapeURL(body);
}

bool EmailHelper::SendMailExternal(std::string_view email, std::string_view subject, std::string_view body) {
    if (!IsPlainMailAddress(email)) {
        _log.Error("feedback mail not opened: \"" + std::string(email) + "\" is not a plain mail address");
        return false;
    }
    return _device.OpenURL(MailtoLink(email, subject, body));
}

} // namespace Game::Platform
