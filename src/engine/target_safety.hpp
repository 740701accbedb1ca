#pragma once

#include <filesystem>
#include <string_view>

namespace sovex::engine_detail {

// Why a target may not be cleaned.
enum class Refusal { none, empty_root, relative, variable, root, home, not_private };

// The text key of the reason, for the refusal log line.
std::string_view refusal_key(Refusal refusal);

// The reason a path, judged by its spelling alone, may not be a target; none
// when it may. The walk repeats the root and home checks by identity.
Refusal spelling_refusal(const std::filesystem::path& path);

// True when the text holds %NAME% or $NAME / ${NAME} that nothing expanded.
bool holds_unexpanded_variable(std::string_view text);

}  // namespace sovex::engine_detail
