/*
 * Turns the three automatic-cleaning members of the settings into a checked AutoClean and writes
 * such a choice back. Reading starts from the struct's defaults and replaces a field when its
 * member is present and valid; the first invalid one ends the read with a fault and the schedule
 * off. Both directions use the same code functions, so a stored schedule word is one the reader
 * knows. A separate step raises a run's age filter to the automatic minimum.
 */
#include "schedule/auto_clean.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace sovex {

namespace {

constexpr std::string_view SCHEDULE_MEMBER = "auto_clean";
constexpr std::string_view BELOW_MEMBER = "auto_clean_below_gb";
constexpr std::string_view SECTIONS_MEMBER = "auto_clean_sections";

AutoCleanFault fault_of(std::string_view member, const Settings& value)
{
    return {std::string(member), value.dump(-1, ' ', true)};
}

// The sections in their own order, each once; nothing when an entry is not a
// section's code or none is given.
std::optional<std::vector<Section>> sections_from(const Settings& value)
{
    // An empty list is refused like a wrong type, so it ends in a fault and not in a choice of
    // nothing.
    if (!value.is_array() || value.empty())
        return std::nullopt;
    SectionSet chosen;
    for (const Settings& entry : value) {
        if (!entry.is_string())
            return std::nullopt;
        const std::optional<Section> section = section_from_code(entry.get<std::string>());
        if (!section)
            return std::nullopt;
        chosen.insert(*section);
    }
    std::vector<Section> sections;
    std::copy_if(ALL_SECTIONS.begin(), ALL_SECTIONS.end(), std::back_inserter(sections),
                 [&](Section section) { return chosen.contains(section); });
    return sections;
}

}  // namespace

std::string_view schedule_code(Schedule schedule)
{
    switch (schedule) {
    case Schedule::off: return "off";
    case Schedule::daily: return "daily";
    case Schedule::weekly: return "weekly";
    case Schedule::monthly: return "monthly";
    case Schedule::low_space: return "low-space";
    }
    return "off";
}

std::optional<Schedule> schedule_from_code(std::string_view code)
{
    // Searches through schedule_code itself, so each word is spelled in one place; the match is
    // exact and "Daily" finds nothing.
    for (const Schedule schedule : ALL_SCHEDULES) {
        if (schedule_code(schedule) == code)
            return schedule;
    }
    return std::nullopt;
}

AutoCleanRead read_auto_clean(const Settings& settings)
{
    AutoCleanRead read;
    const auto refuse = [&read](std::string_view member, const Settings& value) {
        read.fault = fault_of(member, value);
        read.value.schedule = Schedule::off;
        return read;
    };
    if (const auto below = settings.find(std::string(BELOW_MEMBER)); below != settings.end()) {
        // Compared as 64 bits before the narrowing below: 4294967297 would become 1 as 32 bits and
        // pass. Negative numbers and fractions fail the unsigned test.
        if (!below->is_number_unsigned() || below->get<std::uint64_t>() == 0
            || below->get<std::uint64_t>() > MAX_BELOW_GB)
            return refuse(BELOW_MEMBER, *below);
        read.value.below_gb = below->get<std::uint32_t>();
    }
    if (const auto sections = settings.find(std::string(SECTIONS_MEMBER)); sections != settings.end()) {
        const std::optional<std::vector<Section>> chosen = sections_from(*sections);
        if (!chosen)
            return refuse(SECTIONS_MEMBER, *sections);
        read.value.sections = *chosen;
    }
    // Read last, so a schedule is switched on only after the other two members were accepted.
    if (const auto schedule = settings.find(std::string(SCHEDULE_MEMBER)); schedule != settings.end()) {
        const std::optional<Schedule> code
            = schedule->is_string() ? schedule_from_code(schedule->get<std::string>()) : std::nullopt;
        if (!code)
            return refuse(SCHEDULE_MEMBER, *schedule);
        read.value.schedule = *code;
    }
    return read;
}

void store_auto_clean(Settings& settings, const AutoClean& auto_clean)
{
    settings[std::string(SCHEDULE_MEMBER)] = std::string(schedule_code(auto_clean.schedule));
    settings[std::string(BELOW_MEMBER)] = auto_clean.below_gb;
    // Starts as an array so that an empty choice is written as [] and not as null.
    Settings codes = Settings::array();
    for (const Section section : auto_clean.sections)
        codes.push_back(std::string(section_code(section)));
    settings[std::string(SECTIONS_MEMBER)] = std::move(codes);
}

RunFilters auto_run_filters(RunFilters manual)
{
    // A manual age of 6 hours becomes 24, while 72 stays 72.
    manual.min_age_hours = std::max(manual.min_age_hours, AUTO_MIN_AGE_HOURS);
    return manual;
}

}  // namespace sovex
