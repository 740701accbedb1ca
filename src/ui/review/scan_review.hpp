#pragma once
// What the review of a finished scan starts from: every file it counted and
// the sections it ran, with the space per section for the summary's chart.

#include "engine/scan_files.hpp"
#include "engine/sections.hpp"
#include "ui/run/run_summary.hpp"
#include "ui/widgets/space_rows.hpp"

#include <memory>

namespace sovex::ui {

struct ScanReview {
    std::shared_ptr<const ScanFiles> files;
    SectionSet sections;
};

// The bytes of each section that holds files, largest first, named in the
// language of `t`.
SpaceRows space_per_section(const ScanFiles& files, const Translate& t);

// A section's name for a row or a bar: its text, with a capital.
std::string section_title(Section section, const Translate& t);

}  // namespace sovex::ui
