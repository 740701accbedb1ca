#pragma once
// The ways a target's files are chosen: one table gives each mode its code
// (shown by the command line's target list) and the bit that records, for the
// rest of a run, which files of a folder a walk in that mode produced.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sovex {

enum class TargetMode : std::uint8_t {
    all,         // every file below the folder
    single,      // the file itself
    thumbcache,  // files named thumbcache*
    iconcache,   // files named iconcache*
    logs,        // files named *.log
    packages,    // files named *.deb
    owned,       // files (and links) the user owns
    // In a folder every account shares: the user's own files (and links) last
    // changed a day ago or more, never below a service's folder at its top.
    shared_temp,  // keep last, or move TARGET_MODE_COUNT along
};

inline constexpr std::size_t TARGET_MODE_COUNT = std::size_t(TargetMode::shared_temp) + 1;

namespace engine_detail {

// Which files of a folder a walk produced: a bit per folder mode.
inline constexpr std::uint8_t WALKED_NONE = 0;
inline constexpr std::uint8_t WALKED_ALL = 1;
inline constexpr std::uint8_t WALKED_THUMBCACHE = 2;
inline constexpr std::uint8_t WALKED_ICONCACHE = 4;
inline constexpr std::uint8_t WALKED_LOGS = 8;
inline constexpr std::uint8_t WALKED_PACKAGES = 16;
inline constexpr std::uint8_t WALKED_OWNED = 32;
inline constexpr std::uint8_t WALKED_SHARED_TEMP = 64;

}  // namespace engine_detail

struct TargetModeRow {
    TargetMode mode;
    std::string_view code;
    std::uint8_t walked;  // WALKED_NONE for a single file, which no folder walk records
};

namespace engine_detail {

// Row i describes TargetMode(i), codes and folder bits are unique; a mode
// left without a row fails the build here.
consteval std::array<TargetModeRow, TARGET_MODE_COUNT> checked_modes(
    std::array<TargetModeRow, TARGET_MODE_COUNT> rows)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].mode != TargetMode(i) || rows[i].code.empty())
            throw "a mode's row is missing or out of order";
        if ((rows[i].walked == WALKED_NONE) != (rows[i].mode == TargetMode::single))
            throw "every folder mode, and only those, records its walks";
        for (std::size_t j = 0; j < i; ++j) {
            if (rows[j].code == rows[i].code || (rows[i].walked != WALKED_NONE && rows[j].walked == rows[i].walked))
                throw "mode code or bit given twice";
        }
    }
    return rows;
}

}  // namespace engine_detail

inline constexpr std::array<TargetModeRow, TARGET_MODE_COUNT> TARGET_MODE_ROWS = engine_detail::checked_modes({{
    {TargetMode::all, "all", engine_detail::WALKED_ALL},
    {TargetMode::single, "single", engine_detail::WALKED_NONE},
    {TargetMode::thumbcache, "thumbcache", engine_detail::WALKED_THUMBCACHE},
    {TargetMode::iconcache, "iconcache", engine_detail::WALKED_ICONCACHE},
    {TargetMode::logs, "logs", engine_detail::WALKED_LOGS},
    {TargetMode::packages, "packages", engine_detail::WALKED_PACKAGES},
    {TargetMode::owned, "owned", engine_detail::WALKED_OWNED},
    {TargetMode::shared_temp, "shared_temp", engine_detail::WALKED_SHARED_TEMP},
}});

constexpr std::string_view mode_code(TargetMode mode)
{
    return TARGET_MODE_ROWS[std::size_t(mode)].code;
}

namespace engine_detail {

// The files a folder mode produces, as the bit that records them.
constexpr std::uint8_t walked_bit(TargetMode mode)
{
    return TARGET_MODE_ROWS[std::size_t(mode)].walked;
}

}  // namespace engine_detail

}  // namespace sovex
