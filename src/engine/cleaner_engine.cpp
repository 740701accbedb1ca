#include "engine/cleaner_engine.hpp"

#include "engine/name_match.hpp"
#include "engine/target_safety.hpp"

#include <algorithm>

namespace sovex {

SectionLabels make_section_labels(platform::CatalogueKind kind)
{
    return {
        {"windows_core", kind == platform::CatalogueKind::windows ? "Pulizia Windows" : "Pulizia sistema"},
        {"browser_data", "Pulizia browser"},
        {"third_party", "Pulizia applicazioni"},
        {"privacy", "Tracce privacy"},
        {"recycle_bin", "Cestino"},
        {"dns_cache", "Cache DNS"},
        {"clipboard", "Clipboard"},
    };
}

CleanerEngine::CleanerEngine(LogCallback log_callback, TranslateCallback translate_callback,
                             const platform::Platform& platform)
    : log_callback(std::move(log_callback)), translate_callback(std::move(translate_callback)),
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

void CleanerEngine::log_refused(const std::filesystem::path& path, engine_detail::Refusal refusal) const
{
    const std::string reason = tr(engine_detail::refusal_key(refusal));
    log(tr("log_target_refused", {{"path", platform::path_to_utf8(path)}, {"reason", reason}}));
}

std::vector<std::string> CleanerEngine::active_sections(const std::vector<std::string>& sections) const
{
    std::vector<std::string> active;
    if (sections.empty()) {
        for (const auto& [code, label] : section_labels)
            active.push_back(code);
        return active;
    }
    for (const std::string& code : sections) {
        if (std::find(active.begin(), active.end(), code) == active.end())
            active.push_back(code);
    }
    return active;
}

// Known sections in their fixed order, then unknown codes as given.
std::vector<std::string> CleanerEngine::section_names(const std::vector<std::string>& active) const
{
    std::vector<std::string> names;
    for (const auto& [code, label] : section_labels) {
        if (std::find(active.begin(), active.end(), code) != active.end())
            names.push_back(label);
    }
    for (const std::string& code : active) {
        const bool known = std::any_of(section_labels.begin(), section_labels.end(),
                                       [&](const auto& entry) { return entry.first == code; });
        if (!known)
            names.push_back(code);
    }
    return names;
}

}  // namespace sovex
