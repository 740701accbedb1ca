#pragma once
// The sections a run may choose: one table gives each its code (the command
// line's and the settings' word) and its label, in the order every list and
// report shows them.

#include "platform/platform.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <concepts>
#include <optional>
#include <ranges>
#include <string_view>

namespace sovex {

enum class Section : std::uint8_t {
    windows_core,  // the system's own leftovers (temp, logs, caches); "sistema" on Linux
    browser_data,
    third_party,
    privacy,
    recycle_bin,
    dns_cache,
    clipboard,  // keep last, or move SECTION_COUNT along
};

inline constexpr std::size_t SECTION_COUNT = std::size_t(Section::clipboard) + 1;

struct SectionRow {
    Section section;
    std::string_view code;
    std::string_view label;        // fixed Italian label
    std::string_view linux_label;  // the label on the Linux catalogue
    bool extra_step = false;       // a clean runs a step of its own for it (after the files), not a walk
};

namespace engine_detail {

// Row i describes Section(i), every text is there and no code is given twice;
// a section left without a row fails the build here.
consteval std::array<SectionRow, SECTION_COUNT> checked_sections(std::array<SectionRow, SECTION_COUNT> rows)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].section != Section(i) || rows[i].code.empty())
            throw "a section's row is missing or out of order";
        if (rows[i].label.empty() || rows[i].linux_label.empty())
            throw "a section has no label";
        for (std::size_t j = 0; j < i; ++j) {
            if (rows[j].code == rows[i].code)
                throw "section code given twice";
        }
    }
    return rows;
}

}  // namespace engine_detail

inline constexpr std::array<SectionRow, SECTION_COUNT> SECTION_ROWS = engine_detail::checked_sections({{
    {Section::windows_core, "windows_core", "Pulizia Windows", "Pulizia sistema"},
    {Section::browser_data, "browser_data", "Pulizia browser", "Pulizia browser"},
    {Section::third_party, "third_party", "Pulizia applicazioni", "Pulizia applicazioni"},
    {Section::privacy, "privacy", "Tracce privacy", "Tracce privacy"},
    {Section::recycle_bin, "recycle_bin", "Cestino", "Cestino", true},
    {Section::dns_cache, "dns_cache", "Cache DNS", "Cache DNS", true},
    {Section::clipboard, "clipboard", "Clipboard", "Clipboard", true},
}});

// Every section, in table order: what a caller passes when it means all of them.
inline constexpr std::array<Section, SECTION_COUNT> ALL_SECTIONS = [] {
    std::array<Section, SECTION_COUNT> all {};
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = SECTION_ROWS[i].section;
    return all;
}();

// Whether a clean of the section runs a step of its own (Recycle Bin, DNS
// cache, clipboard) rather than deleting files a walk found.
constexpr bool has_extra_step(Section section)
{
    return SECTION_ROWS[std::size_t(section)].extra_step;
}

constexpr std::string_view section_code(Section section)
{
    return SECTION_ROWS[std::size_t(section)].code;
}

constexpr std::string_view section_label(Section section, platform::CatalogueKind kind)
{
    const SectionRow& row = SECTION_ROWS[std::size_t(section)];
    return kind == platform::CatalogueKind::linux_desktop ? row.linux_label : row.label;
}

// Codes are compared exactly, case included; nullopt for anything else.
constexpr std::optional<Section> section_from_code(std::string_view code)
{
    for (const SectionRow& row : SECTION_ROWS) {
        if (row.code == code)
            return row.section;
    }
    return std::nullopt;
}

// The sections a run takes. Only membership matters: order and repeats do
// not. Empty means none, for every operation: there is no default that
// widens a clean to every section, Recycle Bin included.
class SectionSet final {
public:
    constexpr SectionSet() = default;
    constexpr SectionSet(std::initializer_list<Section> sections)
    {
        for (const Section section : sections)
            insert(section);
    }
    template <std::ranges::input_range Range>
        requires std::same_as<std::ranges::range_value_t<Range>, Section>
    constexpr SectionSet(const Range& sections)
    {
        for (const Section section : sections)
            insert(section);
    }

    constexpr void insert(Section section) { bits_ = std::uint32_t(bits_ | bit(section)); }
    constexpr bool contains(Section section) const { return (bits_ & bit(section)) != 0; }
    constexpr bool empty() const { return bits_ == 0; }

    constexpr bool operator==(const SectionSet&) const = default;

private:
    static constexpr std::uint32_t bit(Section section) { return std::uint32_t(1) << std::size_t(section); }
    static_assert(SECTION_COUNT <= 32, "one bit per section");

    std::uint32_t bits_ = 0;
};

}  // namespace sovex
