#pragma once
// The question before a clean, composed once for the window and the command
// line: what will go, in the user's words, only for what is chosen, what
// cannot be undone, then whether to go on.

#include "engine/cleanup_target.hpp"
#include "engine/scan_files.hpp"
#include "engine/sections.hpp"
#include "i18n/named_values.hpp"
#include "platform/platform.hpp"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace sovex {

using QuestionTranslate = std::function<std::string(std::string_view key, const NamedValues& values)>;

// What a clean takes from the browsers, each part warned of only when it goes.
struct BrowserLoss {
    bool sign_in = false;   // cookies and site storage: signed out of websites
    bool history = false;   // the pages visited
    bool tabs = false;      // open and recently closed tabs
    bool operator==(const BrowserLoss&) const = default;
};

// What one browser target holds, by its own name (caches: nothing to warn of).
BrowserLoss browser_loss_of(const CleanupTarget& target);
BrowserLoss browser_loss_of(std::span<const CleanupTarget> targets);
// Everything a browser profile holds: a clean of the whole section.
inline constexpr BrowserLoss ALL_BROWSER_DATA {true, true, true};

struct CleanChoice {
    SectionSet sections;
    BrowserLoss browser;  // only meant when sections holds browser_data
    platform::CatalogueKind kind = platform::CatalogueKind::windows;
    bool cookies_kept = false;  // a cookie keep list spares its sites' cookies
};

std::string clean_question(const CleanChoice& choice, const QuestionTranslate& t);

// The files a plan takes, and their bytes as the scan saw them; the
// cookies and sites it takes from pruned cookie databases.
struct PlanSize {
    std::uint64_t files = 0;
    std::uint64_t bytes = 0;
    std::uint64_t cookies = 0;
    std::uint64_t cookie_sites = 0;
};
PlanSize plan_size(const CleanPlan& plan);
// What a plan takes: its chosen files' sections (browser parts by their
// targets) and its own extra steps.
CleanChoice plan_choice(const CleanPlan& plan, platform::CatalogueKind kind);
// How many files and bytes, that each goes only if unchanged, then the
// question of a clean of what the plan takes.
std::string plan_question(const CleanPlan& plan, platform::CatalogueKind kind, const QuestionTranslate& t);

// The language's letter for yes at a terminal, and the answer hint shown
// after the question ("[s/N]"); No is the default everywhere.
std::string yes_letter(const QuestionTranslate& t);
std::string answer_hint(const QuestionTranslate& t);
// Whether a typed answer says yes: the language's letter or word, or the English ones.
bool answer_is_yes(std::string answer, const QuestionTranslate& t);

}  // namespace sovex
