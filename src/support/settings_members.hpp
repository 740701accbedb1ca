#pragma once
// The members of the settings file that decide what a run leaves alone, each
// with the check a hand-edited value must pass. A value that fails is refused
// whole and stops every run until the file is fixed: dropping it instead
// would widen the run. A member added later is one more row of member_rules.
// "language" has no row on purpose: an unknown one selects Italian and
// widens nothing.

#include "support/settings.hpp"

#include <optional>
#include <span>
#include <string_view>

namespace sovex {

struct MemberRule {
    std::string_view name;
    // The text key saying what the member takes, and its placeholders' values.
    std::string_view rule_key;
    NamedValues rule_values;
    // The part of the member's value the rule refuses: the value itself, or
    // its first bad entry; null when the value is fine.
    const Settings* (*refused_part)(const Settings& value);
};

std::span<const MemberRule> member_rules();

// The first member present whose rule refuses its value, in the rules' order.
std::optional<MemberFault> find_member_fault(const Settings& settings);

}  // namespace sovex
