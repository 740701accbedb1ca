/*
 * Holds the engine's services that runs share: log lines, translated texts, free space, removal
 * errors and section labels. Messages go through texts_, which is built from the two callbacks
 * given to the constructor.
 */
#include "engine/cleaner_engine.hpp"

namespace sovex {

namespace {

SectionLabels make_section_labels(platform::CatalogueKind kind)
{
    SectionLabels labels;
    for (const Section section : ALL_SECTIONS)
        labels.emplace_back(section, std::string(section_label(section, kind)));
    return labels;
}

}  // namespace

// texts_ and walker_ are initialised in the class from members declared above them, so that
// declaration order must stay. The platform is kept by reference and must outlive the engine.
CleanerEngine::CleanerEngine(LogCallback on_log, TranslateCallback translate, const platform::Platform& platform)
    : log_callback(std::move(on_log)), translate_callback(std::move(translate)),
      skip_names {"desktop.ini", "Thumbs.db"}, section_labels(make_section_labels(platform.catalogue_kind())),
      platform_(platform)
{
}

void CleanerEngine::log(const std::string& message) const
{
    texts_.log(message);
}

std::string CleanerEngine::tr(std::string_view key, const NamedValues& values) const
{
    return texts_.tr(key, values);
}

std::optional<std::uint64_t> CleanerEngine::free_space() const
{
    // A clean asks this after its deletions, so an exception let through here would lose the
    // report of finished work.
    try {
        return platform_.get_disk_usage().free;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string CleanerEngine::removal_error(const platform::Removal& removal) const
{
    using platform::RemovalRefusal;
    std::string_view key;
    switch (removal.refusal) {
    case RemovalRefusal::none: return removal.error;
    case RemovalRefusal::shared_folder: key = "remove_shared_folder"; break;
    case RemovalRefusal::folder_replaced: key = "remove_folder_replaced"; break;
    case RemovalRefusal::leads_outside: key = "remove_leads_outside"; break;
    case RemovalRefusal::other_names: key = "remove_other_names"; break;
    case RemovalRefusal::still_there: key = "remove_still_there"; break;
    }
    // For a refusal, removal.error fills {path} in the message instead of being the message
    // itself.
    return tr(key, {{"path", removal.error}});
}

void CleanerEngine::log_refused(const std::filesystem::path& path, engine_detail::Refusal refusal) const
{
    texts_.log_refused(path, refusal);
}

std::vector<std::string> CleanerEngine::section_names(SectionSet sections) const
{
    std::vector<std::string> names;
    // Walking the labels rather than the set gives the names their fixed order; an empty set gives
    // an empty list.
    for (const auto& [section, label] : section_labels) {
        if (sections.contains(section))
            names.push_back(label);
    }
    return names;
}

}  // namespace sovex
