#pragma once

#include <filesystem>
#include <string_view>

namespace sovex::engine_detail {

// Why a target may not be cleaned: short fixed phrases for the refusal log line.
inline constexpr std::string_view REASON_EMPTY_ROOT = "empty root";
inline constexpr std::string_view REASON_RELATIVE = "not an absolute path";
inline constexpr std::string_view REASON_VARIABLE = "holds an unexpanded variable";
inline constexpr std::string_view REASON_ROOT = "is a drive or file-system root";
inline constexpr std::string_view REASON_HOME = "is or contains the home folder";

// The reason a path, judged by its spelling alone, may not be a target; empty
// when it may. The walk repeats the root and home checks by identity.
std::string_view spelling_refusal(const std::filesystem::path& path);

// True when the text holds %NAME% or $NAME / ${NAME} that nothing expanded.
bool holds_unexpanded_variable(std::string_view text);

}  // namespace sovex::engine_detail
