#include "engine/cleaner_engine.hpp"

#include "engine/name_match.hpp"
#include "engine/target_safety.hpp"

#include <algorithm>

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

CleanerEngine::CleanerEngine(LogCallback on_log, TranslateCallback translate, const platform::Platform& platform)
    : log_callback(std::move(on_log)), translate_callback(std::move(translate)),
      skip_names {"desktop.ini", "Thumbs.db"}, section_labels(make_section_labels(platform.catalogue_kind())), platform_(platform)
{
    // Folded once, in the walk's own character type, so each file costs two short compares.
    for (const std::string& name : skip_names) {
        platform::NativeString folded = platform::path_from_utf8(name).native();
        std::transform(folded.begin(), folded.end(), folded.begin(),
                       [](platform::NativeChar c) { return engine_detail::ascii_lower(c); });
        folded_skip_names_.push_back(std::move(folded));
    }
}

void CleanerEngine::log(const std::string& message) const
{
    if (log_callback)
        log_callback(message);
}

std::string CleanerEngine::tr(std::string_view key, const NamedValues& values) const
{
    return translate_callback ? translate_callback(key, values) : std::string(key);
}

std::optional<std::uint64_t> CleanerEngine::free_space() const
{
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
    return tr(key, {{"path", removal.error}});
}

void CleanerEngine::log_refused(const std::filesystem::path& path, engine_detail::Refusal refusal) const
{
    const std::string reason = tr(engine_detail::refusal_key(refusal));
    log(tr("log_target_refused", {{"path", platform::path_to_utf8(path)}, {"reason", reason}}));
}

void CleanerEngine::log_kept_folder(engine_detail::RunWalk& run, std::size_t at) const
{
    if (run.kept_folders.first_meeting(at))
        log(tr("log_kept_folder", {{"path", run.kept_folders.path(at)}}));
}

std::vector<std::string> CleanerEngine::section_names(SectionSet sections) const
{
    std::vector<std::string> names;
    for (const auto& [section, label] : section_labels) {
        if (sections.contains(section))
            names.push_back(label);
    }
    return names;
}

}  // namespace sovex
