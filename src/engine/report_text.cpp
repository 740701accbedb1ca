#include "engine/report_text.hpp"

#include "engine/report_keys.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include <type_traits>

namespace sovex {

namespace {

// Control characters as \n, \r, \t or \xNN; false for any other byte.
bool append_control_escape(std::string& out, char c)
{
    switch (c) {
    case '\n': out += "\\n"; return true;
    case '\r': out += "\\r"; return true;
    case '\t': out += "\\t"; return true;
    default: break;
    }
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7f)
        return false;
    constexpr char digits[] = "0123456789abcdef";
    out += "\\x";
    out += digits[byte >> 4];
    out += digits[byte & 0xf];
    return true;
}

void append_escaped(std::string& out, char c, char quote)
{
    if (c == '\\') {
        out += "\\\\";
        return;
    }
    if (append_control_escape(out, c))
        return;
    if (c == quote)
        out += '\\';
    out += c;
}

std::string number_text(std::uint64_t value)
{
    return std::to_string(value);
}

}  // namespace

// Whether any of eight bytes is below 0x20 or is 0x7f (bytes of UTF-8
// sequences, 0x80 and up, never are): a clean writes one line per file, and
// looking at eight bytes at a time keeps that cheap.
static bool has_control(std::uint64_t word)
{
    constexpr std::uint64_t ONES = 0x0101010101010101ull;
    constexpr std::uint64_t HIGHS = 0x8080808080808080ull;
    const std::uint64_t below_space = (word - ONES * 0x20) & ~word & HIGHS;
    const std::uint64_t del = word ^ (ONES * 0x7f);
    const std::uint64_t is_del = (del - ONES) & ~del & HIGHS;
    return (below_space | is_del) != 0;
}

void append_escaping_controls(std::string& out, std::string_view text)
{
    // Runs of plain bytes are copied whole.
    std::size_t plain_from = 0;
    std::size_t i = 0;
    for (;;) {
        while (i + 8 <= text.size()) {
            std::uint64_t word = 0;
            std::memcpy(&word, text.data() + i, 8);
            if (has_control(word))
                break;
            i += 8;
        }
        if (i == text.size())
            break;
        const std::size_t end = std::min(text.size(), i + 8);
        for (; i < end; ++i) {
            const auto byte = static_cast<unsigned char>(text[i]);
            if (byte >= 0x20 && byte != 0x7f)
                continue;
            out.append(text.substr(plain_from, i - plain_from));
            append_control_escape(out, text[i]);
            plain_from = i + 1;
        }
        if (i == text.size())
            break;
    }
    out.append(text.substr(plain_from));
}

std::string escape_controls(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    append_escaping_controls(out, text);
    return out;
}

std::string quote_text_item(std::string_view text)
{
    const bool has_single = text.find('\'') != std::string_view::npos;
    const bool has_double = text.find('"') != std::string_view::npos;
    const char quote = has_single && !has_double ? '"' : '\'';
    std::string out;
    out.reserve(text.size() + 2);
    out += quote;
    for (const char c : text)
        append_escaped(out, c, quote);
    out += quote;
    return out;
}

std::string truth_text(bool value)
{
    return value ? "True" : "False";
}

std::string text_list_text(const std::vector<std::string>& items)
{
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += ", ";
        out += quote_text_item(items[i]);
    }
    return out + "]";
}

std::string scan_breakdown_text(const std::vector<ScanBreakdownEntry>& breakdown)
{
    std::string out = "[";
    for (std::size_t i = 0; i < breakdown.size(); ++i) {
        const ScanBreakdownEntry& entry = breakdown[i];
        if (i > 0)
            out += ", ";
        out += '(';
        out += quote_text_item(entry.label);
        out += ", ";
        out += number_text(entry.files);
        out += ", ";
        out += number_text(entry.bytes);
        out += ')';
    }
    return out + "]";
}

namespace {

// The text form of one key's value, as the line after "key: ".
std::string value_text(ReportMode mode)
{
    return std::string(mode.name);
}
std::string value_text(std::uint64_t number)
{
    return number_text(number);
}
// A figure the system could not give: -1, a whole number no count or size takes.
std::string value_text(const std::optional<std::uint64_t>& number)
{
    return number ? number_text(*number) : "-1";
}
std::string value_text(bool truth)
{
    return truth_text(truth);
}
std::string value_text(const std::vector<std::string>& items)
{
    return text_list_text(items);
}
std::string value_text(const std::vector<ScanBreakdownEntry>& breakdown)
{
    return scan_breakdown_text(breakdown);
}

}  // namespace

std::string_view left_reason_key(LeftReason reason)
{
    for (const LeftReasonRow& row : LEFT_REASONS) {
        if (row.reason == reason)
            return row.key;
    }
    return "left_reason_failed";
}

std::vector<std::string> report_key_lines(const Report& report)
{
    std::vector<std::string> lines;
    visit_report_keys(report, [&lines](std::string_view key, const auto& value) {
        using Value = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Value, std::vector<std::pair<std::string, std::uint64_t>>>) {
            // A clean's breakdown is a map: one line per entry, not quoted; the label stands as it is.
            lines.push_back(std::string(key) + ":");
            for (const auto& [label, bytes] : value)
                lines.push_back("  - " + label + ": " + number_text(bytes));
        } else {
            lines.push_back(std::string(key) + ": " + value_text(value));
        }
    });
    return lines;
}

}  // namespace sovex
