// The scan and cleanup flows: start on the interface thread, run on one
// worker, come back as ordered steps.
#include "support/format_bytes.hpp"
#include "ui/dialogs.hpp"
#include "ui/qt_text.hpp"
#include "ui/sovex_app.hpp"
#include "ui/step_queue.hpp"

#include <atomic>
#include <chrono>
#include <thread>

namespace sovex::ui {

namespace {

// Counts workers from just before their thread starts until their body has returned. It is atomic
// because the interface thread raises it and the workers lower it.
std::atomic<int> workers_running {0};

double wall_clock_seconds()
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// The separator goes before every item but the first, so "a" and "b" with ", " give "a, b", and an
// empty list gives an empty string.
std::string joined(const std::vector<std::string>& items, std::string_view separator)
{
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += separator;
        out += items[i];
    }
    return out;
}

// The interface keeps its choices as section codes, all of them the engine's own.
SectionSet sections_of(const Selection& codes)
{
    SectionSet sections;
    for (const std::string& code : codes) {
        if (const std::optional<Section> section = section_from_code(code))
            sections.insert(*section);
    }
    return sections;
}

}  // namespace

// What a worker takes along: shared ownership of the engine, the report slot, the step queue and
// the language, so they stay alive even if the window goes first.
struct SovexApp::RunContext {
    std::shared_ptr<CleanerEngine> engine;
    std::shared_ptr<ReportSlot> report;
    std::shared_ptr<StepQueue> steps;
    std::shared_ptr<i18n::LanguageHolder> language;
    // Dereferenced only inside posted steps, which run on the interface
    // thread while the application is alive.
    SovexApp* app = nullptr;

    void post(std::function<void(SovexApp&)> step, bool last = false) const
    {
        // Captures the app pointer itself and not this context, because the context is gone once
        // the worker returns while the step may still be waiting in the queue.
        std::function<void()> bound([app = app, step = std::move(step)] { step(*app); });
        if (last)
            steps->post_last(std::move(bound));
        else
            steps->post(std::move(bound));
    }
    std::string t(std::string_view key, const NamedValues& values = {}) const
    {
        return language->translate(key, values);
    }
};

SovexApp::RunContext SovexApp::run_context()
{
    return RunContext {engine, current_report, steps_, language_holder_, this};
}

int SovexApp::running_workers()
{
    return workers_running.load();
}

void SovexApp::start_worker(void (*body)(RunContext, Selection), Selection sections)
{
    ++workers_running;
    // Detached: closing the window ends the program without waiting, and the
    // worker only holds objects it shares, never the window.
    std::thread([body, context = run_context(), sections = std::move(sections)]() mutable {
        // The bodies catch a failed run themselves, so the count still goes down. The moved
        // context is destroyed with the call, so the worker's share in those objects has ended by
        // the time the count drops.
        body(std::move(context), std::move(sections));
        --workers_running;
    }).detach();
}

void SovexApp::run_scan()
{
    run_scan_for_sections(get_selected_sections());
}

void SovexApp::run_scan_for_sections(const Selection& sections)
{
    if (cleaning)
        return;
    // The busy state, start time and zero progress are set before the worker starts, so they
    // cannot overwrite one of its steps.
    set_busy(true);
    progress_started_at = wall_clock_seconds();
    update_progress(0, 100, text("scan_running"), QStringLiteral("Preparazione analisi"));
    start_worker(&SovexApp::_scan_worker, sections);
}

// Runs on the worker thread, so whatever touches the window is posted as a step. The summary is
// translated here, in the language of that moment; the progress text is translated inside its
// step, when it is shown.
void SovexApp::_scan_worker(RunContext context, Selection sections)
{
    try {
        ScanReport report = context.engine->scan(sections_of(sections));
        std::vector<std::string> lines {
            context.t("scan_summary_1", {{"size", format_bytes(report.total_size)}}),
            context.t("scan_summary_2", {{"count", report.total_files}}),
            context.t("scan_summary_3"),
            "Moduli: " + joined(report.sections, ", "),
        };
        for (const ScanBreakdownEntry& row : report.breakdown) {
            lines.push_back(row.label + ": " + std::to_string(row.files) + " file, " + format_bytes(row.bytes));
        }
        const QString summary = qs(joined(lines, "\n"));
        // The summary has to be built by now, since the report is moved away here. Storing comes
        // before posting, so the step that shows the summary runs with the new report already in
        // the slot.
        context.report->store(std::move(report));
        context.post([summary](SovexApp& app) { app.append_report_summary(summary); });
        context.post([](SovexApp& app) {
            app.update_progress(100, 100, app.text("scan_done"), QStringLiteral("Analisi completata"));
        });
    } catch (...) {
        // A failed run ends quietly: no summary, no report, the display as it was.
    }
    // Posted outside the try block, so a failed scan also ends the busy state set at its start.
    context.post([](SovexApp& app) { app.set_busy(false); }, true);
}

void SovexApp::run_clean()
{
    Selection all;
    for (const auto& [section, label] : engine->section_labels)
        all.emplace_back(section_code(section));
    run_clean_for_sections(all);
}

void SovexApp::run_clean_for_sections(const Selection& sections)
{
    if (cleaning)
        return;
    if (!dialogs_->question(this, text("clean_confirm")))
        return;
    // The question ran a nested event loop; the window may have closed meanwhile.
    if (shut_down_ || cleaning)
        return;
    set_busy(true);
    progress_started_at = wall_clock_seconds();
    update_progress(0, 100, text("cleanup_prep"), QStringLiteral("Preparazione pulizia"));
    start_worker(&SovexApp::_clean_worker, sections);
}

void SovexApp::_clean_worker(RunContext context, Selection sections)
{
    try {
        // Captures the context by reference, so the engine may call it only while clean() is
        // running. Progress is queued as plain data, not as a function.
        const auto progress = [&context](std::uint64_t current, std::uint64_t total, const std::string& status,
                                         const std::string& detail) {
            context.steps->post(ProgressStep {static_cast<std::int64_t>(current), static_cast<std::int64_t>(total),
                                              status, detail});
        };
        CleanReport report = context.engine->clean(sections_of(sections), progress);
        const std::vector<std::string> lines {
            context.t("clean_summary_1", {{"size", format_bytes(report.freed_bytes)}}),
            context.t("clean_summary_2", {{"count", report.removed_files}}),
            context.t("clean_summary_3", {{"count", report.skipped_files}}),
            context.t("clean_summary_4", {{"size", format_bytes(report.free_space)}}),
            context.t("clean_summary_5"),
            "Moduli eseguiti: " + joined(report.sections, ", "),
        };
        const QString summary = qs(joined(lines, "\n"));
        context.report->store(std::move(report));
        context.post([summary](SovexApp& app) { app.append_report_summary(summary); });
        context.post([](SovexApp& app) {
            app.update_progress(100, 100, app.text("cleanup_done"), QStringLiteral("Pulizia completata"));
        });
        // Inside the try block, so a failed cleanup does not ask for support, and after the
        // completed state, which is thus set before the question opens.
        context.post([](SovexApp& app) { app.offer_support_if_needed(); });
    } catch (...) {
        // As for a scan; the status refresh and the end of the run still follow.
    }
    // A cleanup that failed partway may already have freed space, so the status is refreshed in
    // both cases, before the step that ends the run.
    context.post([](SovexApp& app) { app.update_system_status(); });
    context.post([](SovexApp& app) { app.set_busy(false); }, true);
}

}  // namespace sovex::ui
