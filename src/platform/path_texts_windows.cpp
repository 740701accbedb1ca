// Windows path texts: names as UTF-16, which need not be valid (a lone
// surrogate), shown and stored as UTF-8.
#include "platform/platform.hpp"

#include <cstdint>
#include <string>

namespace sovex::platform {

namespace {

bool high_surrogate(wchar_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool low_surrogate(wchar_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Each continuation byte carries six bits, and the lead byte tells how many follow. 0x20AC takes
// the three-byte branch: 2 over 0xE0, 2 over 0x80 and 0x2C over 0x80, so E2 82 AC. Surrogates are
// not filtered here; the caller must have joined or replaced them.
void append_utf8(std::string& out, std::uint32_t code)
{
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

}  // namespace

bool utf8_names_exactly(const std::filesystem::path& path)
{
    const std::wstring& units = path.native();
    for (std::size_t at = 0; at < units.size(); ++at) {
        // The second half of a pair is skipped below, so a low surrogate met here has no high one
        // before it.
        if (units[at] == 0xFFFD || low_surrogate(units[at]))
            return false;
        if (high_surrogate(units[at])) {
            if (at + 1 == units.size() || !low_surrogate(units[at + 1]))
                return false;
            ++at;
        }
    }
    return true;
}

std::string path_to_utf8_lossy(const std::filesystem::path& path)
{
    // Windows' own conversion refuses an unpaired surrogate: done here, with U+FFFD for it.
    const std::wstring& units = path.native();
    std::string out;
    for (std::size_t at = 0; at < units.size(); ++at) {
        std::uint32_t code = units[at];
        if (high_surrogate(units[at]) && at + 1 < units.size() && low_surrogate(units[at + 1])) {
            // Each half gives ten bits above 0x10000: D83D DE00 becomes 0x10000 + 0xF400 + 0x200 =
            // 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (std::uint32_t(units[at + 1]) - 0xDC00);
            ++at;
        } else if (high_surrogate(units[at]) || low_surrogate(units[at])) {
            code = 0xFFFD;
        }
        append_utf8(out, code);
    }
    return out;
}

std::string path_to_bytes(const std::filesystem::path& path)
{
    std::string bytes;
    // Low byte first and no check of surrogates, so path_from_bytes gets back even an unpaired
    // one.
    for (const wchar_t unit : path.native()) {
        bytes += char(unit & 0xFF);
        bytes += char((unit >> 8) & 0xFF);
    }
    return bytes;
}

std::filesystem::path path_from_bytes(std::string_view bytes)
{
    if (bytes.size() % 2 != 0)
        throw std::invalid_argument("a Windows path is UTF-16: an even number of bytes");
    std::wstring units;
    for (std::size_t at = 0; at < bytes.size(); at += 2) {
        // Without the unsigned casts a byte from 0x80 up could be sign-extended and spoil the
        // other half. AC 20 gives 0x20AC.
        const wchar_t unit = wchar_t(static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8));
        // Tested on the whole unit, since a plain ASCII letter has a zero high byte.
        if (unit == 0)
            throw std::invalid_argument("a path holds no NUL");
        units += unit;
    }
    return std::filesystem::path(units);
}

}  // namespace sovex::platform
