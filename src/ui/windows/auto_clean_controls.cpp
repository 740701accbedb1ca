/*
 * Builds the controls from the saved schedule, then leaves them to signal handlers tied to the
 * returned frame. A shared Draft holds pointers to the schedule list, the limit box and the
 * section boxes; nothing is written back while they change. Pressing save reads the Draft into an
 * AutoClean, refuses an active schedule without sections, and hands the rest to
 * AutoCleaning::apply. The state line and the recent runs bypass the Draft: they are bound to
 * state.schedule and follow it.
 */
#include "ui/windows/auto_clean_controls.hpp"

#include "engine/sections.hpp"
#include "ui/app/app_state.hpp"
#include "ui/app/auto_cleaning.hpp"
#include "ui/widgets/control_style.hpp"
#include "ui/widgets/grid_helpers.hpp"
#include "ui/widgets/qt_text.hpp"
#include "ui/windows/dialogs.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <array>
#include <memory>

namespace sovex::ui {

namespace {

constexpr std::array SCHEDULE_KEYS {
    std::pair {Schedule::off, "auto_off"},         std::pair {Schedule::daily, "auto_daily"},
    std::pair {Schedule::weekly, "auto_weekly"},   std::pair {Schedule::monthly, "auto_monthly"},
    std::pair {Schedule::low_space, "auto_low_space"},
};
static_assert(SCHEDULE_KEYS.size() == ALL_SCHEDULES.size(), "one entry per schedule");

QFont regular(int points)
{
    return ui_font(FontRole::regular, points);
}

QLabel* muted(const QString& text)
{
    QLabel* label = make_label(text, Foreground::muted, regular(10));
    label->setWordWrap(true);
    return label;
}

// The controls' current choice; the window keeps it until it is saved.
struct Draft {
    // These pointers own nothing, so the Draft is usable only while the widgets exist.
    QComboBox* schedule = nullptr;
    QSpinBox* below_gb = nullptr;
    // Indexed by the Section's own value, not by its place on screen. chosen() dereferences the
    // entry of every section, so make_section_boxes has to fill them before the first save.
    std::array<QCheckBox*, SECTION_COUNT> sections {};

    AutoClean chosen() const
    {
        AutoClean wanted;
        wanted.schedule = static_cast<Schedule>(schedule->currentData().toInt());
        wanted.below_gb = static_cast<std::uint32_t>(below_gb->value());
        // Drops whatever sections a default AutoClean carries, so that only the ticked ones
        // remain, in the order of ALL_SECTIONS.
        wanted.sections.clear();
        for (const Section section : ALL_SECTIONS) {
            if (sections[std::size_t(section)]->isChecked())
                wanted.sections.push_back(section);
        }
        return wanted;
    }
};

QComboBox* make_schedule_list(const AppState& state, Schedule saved)
{
    auto* list = new QComboBox;
    list->setObjectName(QStringLiteral("auto_schedule"));
    list->setFont(regular(11));
    list->setStyle(control_style());
    list->setCursor(Qt::PointingHandCursor);
    list->setMinimumHeight(32);
    for (const auto& [schedule, key] : SCHEDULE_KEYS)
        list->addItem(state.text(key), int(schedule));
    // Looks the saved schedule up by the item's data, so the table's order is free to change. A
    // value not in the table gives -1, which leaves nothing selected.
    list->setCurrentIndex(list->findData(int(saved)));
    return list;
}

QSpinBox* make_limit_box(std::uint32_t saved)
{
    auto* box = new QSpinBox;
    box->setObjectName(QStringLiteral("auto_below_gb"));
    box->setFont(regular(11));
    // The range goes before the value: a new QSpinBox stops at 99, so a saved 150 set first would
    // become 99. A saved 0 shows as 1.
    box->setRange(1, int(MAX_BELOW_GB));
    box->setValue(int(saved));
    box->setSuffix(QStringLiteral(" GB"));
    box->setMinimumHeight(30);
    return box;
}

QFrame* make_section_boxes(Draft& draft, const AutoClean& saved, platform::CatalogueKind kind, QWidget* parent)
{
    QFrame* boxes = make_region(parent, QStringLiteral("auto_sections"), Background::window, {0, 0, 0, 0});
    QGridLayout* grid = grid_of(boxes);
    const SectionSet ticked(saved.sections);
    int index = 0;
    for (const Section section : ALL_SECTIONS) {
        auto* box = new QCheckBox(qs(section_label(section, kind)));
        box->setObjectName(QStringLiteral("auto_section_") + qs(section_code(section)));
        box->setStyle(control_style());
        box->setFont(regular(10));
        box->setChecked(ticked.contains(section));
        draft.sections[std::size_t(section)] = box;
        // Two columns: seven boxes in one would make the window tall.
        place(grid, box, {index / 2, index % 2}, Sticky::left, {0, 3, 12, 3});
        // Fills row by row: index 0 goes to row 0, column 0, index 1 to row 0, column 1, and index
        // 6 to row 3, column 0.
        ++index;
    }
    return boxes;
}

QLabel* recent_runs_label(const AppState& state, QWidget* owner)
{
    QLabel* label = muted({});
    label->setObjectName(QStringLiteral("auto_history"));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    const BoundStrings& lines = state.schedule.recent_lines();
    // The label starts empty and gets its text only here. The callback keeps references to the
    // lines and the state, so both must outlive the owner.
    follow(lines, owner, [label, &lines, &state] {
        QStringList shown;
        for (const std::string& line : lines.get())
            shown << qs(line);
        label->setText(shown.isEmpty() ? state.text("history_none") : shown.join(QLatin1Char('\n')));
    });
    return label;
}

}  // namespace

QFrame* make_auto_clean_controls(AppState& state, AutoCleaning& auto_cleaning, Dialogs& dialogs,
                                 platform::CatalogueKind kind, QWidget* parent)
{
    QFrame* frame = make_region(parent, QStringLiteral("auto_clean"), Background::window, {0, 0, 0, 0});
    QGridLayout* grid = grid_of(frame);
    grid->setColumnStretch(1, 1);
    const AutoClean saved = state.schedule.saved().get();
    // Shared because the handlers below still read it after this function has returned; the last
    // of them to go frees it.
    auto draft = std::make_shared<Draft>();
    draft->schedule = make_schedule_list(state, saved.schedule);
    draft->below_gb = make_limit_box(saved.below_gb);

    int row = 0;
    place(grid, muted(state.text("auto_rules", {{"hours", AUTO_MIN_AGE_HOURS}})), {row++, 0, 1, 2}, Sticky::fill_x,
          {0, 0, 0, 8});
    place(grid, draft->schedule, {row++, 0, 1, 2}, Sticky::fill_x);
    QLabel* limit_label = muted(state.text("auto_below"));
    // The row moves on only with the box, so the label and the box share row 2.
    place(grid, limit_label, {row, 0}, Sticky::left, {0, 8, 8, 0});
    place(grid, draft->below_gb, {row++, 1}, Sticky::left, {0, 8, 0, 0});
    // The limit means something only to the low-space schedule.
    const auto show_limit = [draft, limit_label] {
        const bool low_space = draft->schedule->currentData().toInt() == int(Schedule::low_space);
        draft->below_gb->setEnabled(low_space);
        limit_label->setEnabled(low_space);
    };
    // Run once by hand: the saved schedule was selected before the connection below existed, so no
    // signal will report it.
    show_limit();
    QObject::connect(draft->schedule, &QComboBox::currentIndexChanged, frame, show_limit);
    place(grid, muted(state.text("auto_sections")), {row++, 0, 1, 2}, Sticky::left, {0, 10, 0, 4});
    place(grid, make_section_boxes(*draft, saved, kind, frame), {row++, 0, 1, 2}, Sticky::fill_x);

    QPushButton* save = make_button(state.text("auto_save"), BLUE_BUTTON, [draft, &state, &auto_cleaning, &dialogs,
                                                                            frame] {
        const AutoClean wanted = draft->chosen();
        // Switching off needs no sections, so off with every box clear is still applied; daily
        // with every box clear stops here, before apply.
        if (wanted.schedule != Schedule::off && wanted.sections.empty()) {
            dialogs.information(frame->window(), state.text("auto_no_section"));
            return;
        }
        // An empty string means success. After a failure the controls keep the user's choice, so
        // save can be pressed again.
        const std::string error = auto_cleaning.apply(wanted);
        if (!error.empty())
            dialogs.error(frame->window(), state.text("auto_failed", {{"error", error}}));
    });
    save->setObjectName(QStringLiteral("auto_save"));
    place(grid, save, {row++, 0, 1, 2}, Sticky::left, {0, 10, 0, 0});
    QLabel* state_line = muted(state.schedule.state_text().get());
    state_line->setObjectName(QStringLiteral("auto_state"));
    bind_label(state_line, state.schedule.state_text());
    place(grid, state_line, {row++, 0, 1, 2}, Sticky::fill_x, {0, 8, 0, 0});

    place(grid, make_label(state.text("history_title"), Foreground::text, ui_font(FontRole::semibold, 11)),
          {row++, 0, 1, 2}, Sticky::left, {0, 14, 0, 4});
    place(grid, recent_runs_label(state, frame), {row++, 0, 1, 2}, Sticky::fill_x);
    return frame;
}

}  // namespace sovex::ui
