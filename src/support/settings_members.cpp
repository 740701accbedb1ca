/*
 * Checks settings members against a table that pairs each name with a function returning the
 * refused part, or null. The first refusal becomes a MemberFault holding its own copy of the
 * value's text, so it outlives the settings. The list checks use the same functions as
 * read_run_filters, so entries passing here are not dropped there.
 */
#include "support/settings_members.hpp"

#include "cookies/cookie_domains.hpp"
#include "support/run_filters.hpp"

#include <array>
#include <cstdint>

#include <nlohmann/json.hpp>

namespace sovex {

namespace {

const Settings* refused_age(const Settings& value)
{
    // "24", 24.0 and -1 are refused, not converted: the user meant something else.
    const bool fine = value.is_number_unsigned() && value.get<std::uint64_t>() <= MAX_MIN_AGE_HOURS;
    return fine ? nullptr : &value;
}

const Settings* refused_keep(const Settings& value)
{
    if (!value.is_array())
        return &value;
    // An empty list passes; otherwise the pointer returned leads into `value` and lives no longer
    // than it.
    for (const Settings& entry : value) {
        if (!entry.is_string() || classify_keep_entry(entry.get<std::string>()) == KeepEntry::invalid)
            return &entry;
    }
    return nullptr;
}

const Settings* refused_sites(const Settings& value)
{
    if (!value.is_array())
        return &value;
    for (const Settings& entry : value) {
        if (!entry.is_string() || !cookies::normalized_site(entry.get<std::string>()))
            return &entry;
    }
    return nullptr;
}

// Enough of the value to recognise it; a long list is cut.
std::string shown_value(const Settings& value)
{
    constexpr std::size_t MAX_SHOWN = 80;
    // Dumped on one line with non-ASCII characters escaped, so the cut at 80 bytes cannot split a
    // UTF-8 character.
    std::string text = value.dump(-1, ' ', true);
    if (text.size() > MAX_SHOWN)
        text = text.substr(0, MAX_SHOWN) + "...";
    return text;
}

}  // namespace

std::span<const MemberRule> member_rules()
{
    // Static, so the returned span stays valid after the call.
    static const std::array rules {
        MemberRule {"min_age_hours", "settings_rule_age", {{"max", MAX_MIN_AGE_HOURS}}, refused_age},
        MemberRule {"keep", "settings_rule_keep", {}, refused_keep},
        MemberRule {"cookie_keep", "settings_rule_cookie_keep", {}, refused_sites},
    };
    return rules;
}

std::optional<MemberFault> find_member_fault(const Settings& settings)
{
    for (const MemberRule& rule : member_rules()) {
        const auto member = settings.find(std::string(rule.name));
        // An absent member is fine, but one present as null goes to its rule and is refused.
        if (member == settings.end())
            continue;
        if (const Settings* refused = rule.refused_part(*member))
            return MemberFault {std::string(rule.name), shown_value(*refused), rule.rule_key, rule.rule_values};
    }
    return std::nullopt;
}

}  // namespace sovex
