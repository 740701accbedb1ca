/*
 * Adds up scanned file sizes per section for a chart, largest first, and makes the section titles
 * used as its labels.
 */
#include "ui/review/scan_review.hpp"

#include "ui/widgets/qt_text.hpp"

#include <array>

namespace sovex::ui {

std::string section_title(Section section, const Translate& t)
{
    std::string title = t("section_" + std::string(section_code(section)), {});
    // Only a plain a to z is raised; a title that starts with any other character, such as an
    // accented letter in UTF-8, stays as it is.
    if (!title.empty() && title[0] >= 'a' && title[0] <= 'z')
        title[0] = char(title[0] - 'a' + 'A');
    return title;
}

SpaceRows space_per_section(const ScanFiles& files, const Translate& t)
{
    std::array<std::uint64_t, SECTION_COUNT> bytes {};
    // Kept apart from the bytes so that a section holding only empty files still gets its row,
    // with 0 bytes.
    std::array<bool, SECTION_COUNT> seen {};
    for (const ScanFiles::Target& target : files.targets()) {
        for (std::size_t i = target.first_file; i < target.end_file; ++i) {
            bytes[std::size_t(target.section)] += files.file(i).stamp.size;
            seen[std::size_t(target.section)] = true;
        }
    }
    SpaceRows rows;
    for (const Section section : ALL_SECTIONS) {
        if (seen[std::size_t(section)])
            rows.push_back({qs(section_title(section, t)), bytes[std::size_t(section)]});
    }
    sort_largest_first(rows);
    return rows;
}

}  // namespace sovex::ui
