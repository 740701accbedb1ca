/*
 * Builds the question asked before a clean and judges the typed answer. A plan is first totalled
 * by plan_size and reduced by plan_choice to the sections and browser data it really touches;
 * plan_question puts the totals in front of what clean_question writes from that choice. A choice
 * made without a plan can go to clean_question directly. The wording comes from the translate
 * function passed in, and no state is kept between calls.
 */
#include "engine/run_question.hpp"

#include "platform/ascii_case.hpp"
#include "support/format_bytes.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

namespace sovex {

namespace {

std::string joined(const std::vector<std::string>& items, std::string_view separator)
{
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i)
        out += (i > 0 ? std::string(separator) : std::string()) + items[i];
    return out;
}

// One row of the table below: a file or folder name and the flag it raises. The member pointer
// lets one loop set whichever flag the row names.
struct LossName {
    std::string_view name;
    bool BrowserLoss::*part;
};

// The browser targets' own names (catalogue_parts.hpp) and what each takes.
constexpr std::array<LossName, 14> LOSS_NAMES {{
    {"Cookies", &BrowserLoss::sign_in},
    {"cookies.sqlite", &BrowserLoss::sign_in},
    {"Local Storage", &BrowserLoss::sign_in},
    {"IndexedDB", &BrowserLoss::sign_in},
    {"storage", &BrowserLoss::sign_in},
    {"History", &BrowserLoss::history},
    {"Visited Links", &BrowserLoss::history},
    {"places.sqlite", &BrowserLoss::history},
    {"formhistory.sqlite", &BrowserLoss::history},
    {"Current Session", &BrowserLoss::tabs},
    {"Current Tabs", &BrowserLoss::tabs},
    {"Last Session", &BrowserLoss::tabs},
    {"Last Tabs", &BrowserLoss::tabs},
    {"recovery.jsonlz4", &BrowserLoss::tabs},
}};

// Only the last part of the path is compared, exactly and with case: a path ending in History sets
// history, one ending in history sets nothing. Flags are only ever raised, so calls for several
// targets add up in the same loss.
void add_loss(BrowserLoss& loss, const std::filesystem::path& path)
{
    const std::string name = platform::path_to_utf8_lossy(path.filename());
    for (const LossName& row : LOSS_NAMES) {
        if (row.name == name)
            loss.*row.part = true;
    }
    // Firefox keeps its closed sessions in a folder, Chromium its tabs' pages.
    if (name == "sessionstore-backups" || name == "Session Storage")
        loss.tabs = true;
}

void add_browser_sentences(std::string& question, const BrowserLoss& loss, bool cookies_kept,
                           const QuestionTranslate& t)
{
    // One sentence covers the loss of everything. With cookies kept it would claim too much, so
    // the parts are then named one by one and the sign-in part gets its own wording.
    if (loss == ALL_BROWSER_DATA && !cookies_kept) {
        question += "\n\n" + t("confirm_browser", {});
        return;
    }
    std::vector<std::string> parts;
    if (loss.sign_in)
        parts.push_back(t(cookies_kept ? "confirm_browser_sign_in_kept" : "confirm_browser_sign_in", {}));
    if (loss.history)
        parts.push_back(t("confirm_browser_history", {}));
    if (loss.tabs)
        parts.push_back(t("confirm_browser_tabs", {}));
    // Targets such as caches raise no flag, and then not even the blank line is added.
    if (!parts.empty())
        question += "\n\n" + joined(parts, " ");
}

std::string lowered(std::string text)
{
    // Drops white space everywhere, not just at the ends, so "Y es" becomes "yes". The unsigned
    // char parameter matters: isspace is undefined for the negative values that UTF-8 bytes can
    // have as plain char.
    std::erase_if(text, [](unsigned char c) { return std::isspace(c); });
    std::transform(text.begin(), text.end(), text.begin(), [](char c) { return platform::ascii_lower(c); });
    return text;
}

}  // namespace

BrowserLoss browser_loss_of(const CleanupTarget& target)
{
    BrowserLoss loss;
    add_loss(loss, target.path);
    return loss;
}

BrowserLoss browser_loss_of(std::span<const CleanupTarget> targets)
{
    BrowserLoss loss;
    for (const CleanupTarget& target : targets)
        add_loss(loss, target.path);
    return loss;
}

std::string clean_question(const CleanChoice& choice, const QuestionTranslate& t)
{
    std::vector<std::string> names;
    // Walks the full list of sections, so the names come in that fixed order whatever order they
    // were chosen in.
    for (const Section section : ALL_SECTIONS) {
        if (choice.sections.contains(section))
            names.push_back(t("section_" + std::string(section_code(section)), {}));
    }
    std::string question = t("confirm_sections", {{"sections", joined(names, ", ")}});
    if (choice.sections.contains(Section::windows_core)) {
        const bool linux_words = choice.kind == platform::CatalogueKind::linux_desktop;
        question += "\n\n" + t(linux_words ? "confirm_temp_linux" : "confirm_temp", {});
    }
    if (choice.sections.contains(Section::browser_data))
        add_browser_sentences(question, choice.browser, choice.cookies_kept, t);
    if (choice.sections.contains(Section::recycle_bin))
        question += "\n\n" + t("confirm_recycle", {});
    return question + "\n\n" + t("clean_confirm", {});
}

PlanSize plan_size(const CleanPlan& plan)
{
    PlanSize size;
    // chosen runs parallel to the plan's file indices, and chosen_sites to its cookie sites. Sizes
    // come from the scan's stamps; the disk is not read again.
    for (std::size_t i = 0; i < plan.chosen.size(); ++i) {
        if (plan.chosen[i]) {
            ++size.files;
            size.bytes += plan.files->file(i).stamp.size;
        }
    }
    for (std::size_t i = 0; i < plan.chosen_sites.size(); ++i) {
        if (plan.chosen_sites[i]) {
            ++size.cookie_sites;
            size.cookies += plan.files->cookie_sites()[i].cookies;
        }
    }
    return size;
}

CleanChoice plan_choice(const CleanPlan& plan, platform::CatalogueKind kind)
{
    CleanChoice choice {{}, {}, kind};
    // A section with an extra step counts even when the plan has none of its files; any other
    // section gets in only through a chosen file or cookie site below.
    for (const Section section : ALL_SECTIONS) {
        if (has_extra_step(section) && plan.sections.contains(section))
            choice.sections.insert(section);
    }
    // A target counts once, when any of its files is chosen.
    const auto& targets = plan.files->targets();
    std::vector<bool> seen(targets.size(), false);
    for (std::size_t i = 0; i < plan.chosen.size(); ++i) {
        if (!plan.chosen[i])
            continue;
        const std::uint32_t at = plan.files->file(i).target;
        if (seen[at])
            continue;
        seen[at] = true;
        choice.sections.insert(targets[at].section);
        if (targets[at].section == Section::browser_data)
            add_loss(choice.browser, targets[at].path);
    }
    // A pruned cookie database signs out of the chosen sites only.
    for (const ScanFiles::Target& target : targets) {
        if (!target.cookie_database)
            continue;
        // Set as soon as the plan's files include such a database, even if no site of it is
        // chosen; this keeps add_browser_sentences away from the sentence for losing everything.
        choice.cookies_kept = true;
        // The target's sites are the range from first_site up to, not including, end_site. One
        // chosen site is enough to warn of signing out.
        for (std::size_t site = target.first_site; site < target.end_site; ++site) {
            if (plan.chosen_sites[site]) {
                choice.sections.insert(target.section);
                choice.browser.sign_in = true;
                break;
            }
        }
    }
    return choice;
}

std::string plan_question(const CleanPlan& plan, platform::CatalogueKind kind, const QuestionTranslate& t)
{
    const PlanSize size = plan_size(plan);
    std::string question;
    // The files sentence is left out only when the plan takes cookies alone. With 0 files and 3
    // sites only the cookie sentence appears; with 0 and 0 the files sentence stays and gives a
    // count of 0.
    if (size.files > 0 || size.cookie_sites == 0)
        question = t("review_question", {{"count", size.files}, {"size", format_bytes(size.bytes)}});
    if (size.cookie_sites > 0) {
        if (!question.empty())
            question += ' ';
        question += t("review_question_cookies", {{"sites", size.cookie_sites}, {"cookies", size.cookies}});
    }
    question += "\n\n";
    question += clean_question(plan_choice(plan, kind), t);
    return question;
}

std::string yes_letter(const QuestionTranslate& t)
{
    return t("answer_yes_letter", {});
}

std::string answer_hint(const QuestionTranslate& t)
{
    // Appended, not "[" + ...: GCC 12 at -O3 takes the insert in front for an overlapping copy (-Wrestrict).
    std::string hint = "[";
    hint += yes_letter(t);
    hint += "/N]";
    return hint;
}

bool answer_is_yes(std::string answer, const QuestionTranslate& t)
{
    answer = lowered(std::move(answer));
    // English yes holds in every language: scripts written for one keep working.
    for (const std::string& word : {lowered(yes_letter(t)), lowered(t("answer_yes_word", {})), std::string("y"),
                                    std::string("yes")}) {
        // Without the empty check, just pressing Enter would match a translation that is blank,
        // and count as yes.
        if (!answer.empty() && answer == word)
            return true;
    }
    return false;
}

}  // namespace sovex
