/*
 * Edits the section selection held in state.settings.sections and starts runs from it. The check
 * boxes and the select-all and select-none buttons meet only in that shared value: a box writes
 * its own flag, the two buttons write all of them, and the boxes follow through their bindings.
 * The scan and clean buttons read the selection when pressed and pass it to the RunController. The
 * state and the controller are held by reference and must outlive the window.
 */
#include "ui/windows/custom_clean_window.hpp"

#include "engine/catalogue_notes.hpp"
#include "ui/app/app_state.hpp"
#include "ui/app/fixed_texts.hpp"
#include "ui/review/filter_controls.hpp"
#include "ui/run/run_controller.hpp"
#include "ui/widgets/control_style.hpp"
#include "ui/widgets/qt_text.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

#include <string_view>

namespace sovex::ui {

namespace {

// Asked for after construction; the base minimum wins, so it opens at 840 x 620.
constexpr int REQUESTED_WIDTH = 760;
constexpr int REQUESTED_HEIGHT = 560;

QCheckBox* make_section_box(const QString& label, SectionChoice& choice, Section section)
{
    auto* box = new QCheckBox(label);
    box->setStyle(control_style());
    box->setFont(ui_font(FontRole::regular, 11));
    box->setCursor(Qt::PointingHandCursor);
    // Works both ways: the box shows the section's flag and a click writes it back through the
    // choice, so a change made elsewhere, such as by the select-all button, shows here too. The
    // choice is held by reference.
    bind_check_box(box, choice.flag(section), [&choice, section](bool ticked) { choice.set(section, ticked); });
    return box;
}

QFrame* build_section_card(AppState& state, const CleanerEngine& engine, QWidget* parent)
{
    QFrame* card = make_region(parent, QStringLiteral("section_card"), Background::panel, {18, 18, 18, 18});
    QGridLayout* grid = grid_of(card);
    grid->setColumnStretch(0, 1);
    int row = 0;
    // The engine's labels decide both which boxes appear and their order. The row count carries on
    // below them, so seven labels would put the age heading in row 7.
    for (const auto& [section, label] : engine.section_labels) {
        QCheckBox* box = make_section_box(qs(label), state.settings.sections, section);
        box->setObjectName(QStringLiteral("section_") + qs(section_code(section)));
        place(grid, box, {row++, 0}, Sticky::left, {0, 5, 0, 5});
    }
    // The same age as in the settings window: both edit one value.
    place(grid, make_label(state.text("age_label"), Foreground::text, ui_font(FontRole::semibold, 11)), {row++, 0},
          Sticky::left, {0, 12, 0, 6});
    place(grid, make_age_choice(state), {row++, 0}, Sticky::left);
    return card;
}

// "a, b, c."
QString listed(const std::vector<std::string_view>& words)
{
    // A string_view need not end in a null, so each word's length is passed along. An empty list
    // gives just the full stop.
    QStringList texts;
    for (std::string_view word : words)
        texts << QString::fromUtf8(word.data(), qsizetype(word.size()));
    return texts.join(QStringLiteral(", ")) + QLatin1Char('.');
}

// What each section covers, read from the catalogue's own tables.
QFrame* build_notes_card(QWidget* parent)
{
    QFrame* card = make_region(parent, QStringLiteral("notes_card"), Background::card, {18, 18, 18, 18});
    QGridLayout* grid = grid_of(card);
    grid->setColumnStretch(0, 1);
    const auto note = [](const QString& text, Foreground colour) {
        QLabel* label = make_label(text, colour, ui_font(FontRole::regular, 10));
        label->setWordWrap(true);
        return label;
    };
    // The card takes no engine: unlike the check boxes, these notes do not depend on the one
    // behind the runs.
    const CatalogueNotes notes = windows_catalogue_notes();
    place(grid, make_heading(qs(fixed::COVERED_HEADING), 13), {0, 0}, Sticky::left);
    place(grid, note(qs(fixed::COVERED_WINDOWS) + listed(notes.windows), Foreground::muted), {1, 0}, Sticky::fill_x,
          {0, 6, 0, 0});
    place(grid,
          note(qs(fixed::COVERED_BROWSERS) + listed(notes.browsers),
               Foreground::muted),
          {2, 0}, Sticky::fill_x, {0, 4, 0, 0});
    place(grid, note(qs(fixed::COVERED_APPS) + listed(notes.third_party), Foreground::muted), {3, 0},
          Sticky::fill_x, {0, 4, 0, 0});
    place(grid,
          note(qs(fixed::NOT_COVERED),
               Foreground::warn),
          {4, 0}, Sticky::fill_x, {0, 8, 0, 0});
    return card;
}

QFrame* build_button_row(AppState& state, RunController& runs, QWidget* parent)
{
    QFrame* row = make_region(parent, QStringLiteral("custom_buttons"), Background::window, {});
    QGridLayout* grid = grid_of(row);
    // Changes the settings, not the boxes: their bindings bring them into line.
    place(grid, make_button(qs(fixed::SELECT_ALL), GHOST_BUTTON, [&state] { state.settings.sections.set_all(true); }),
          {0, 0}, Sticky::left);
    place(grid,
          make_button(qs(fixed::SELECT_NONE), GHOST_BUTTON, [&state] { state.settings.sections.set_all(false); }),
          {0, 1}, Sticky::left, {10, 0, 0, 0});
    // The selection is read on each press, so a run gets the boxes as they stand then, not as they
    // stood when the window opened.
    place(grid,
          make_button(qs(fixed::SCAN_SELECTION), BLUE_BUTTON,
                      [&state, &runs] { runs.run_scan_for_sections(state.settings.sections.selected()); }),
          {0, 2}, Sticky::left, {18, 0, 0, 0});
    place(grid,
          make_button(qs(fixed::CLEAN_SELECTION), BLUE_BUTTON,
                      [&state, &runs] { runs.run_clean_for_sections(state.settings.sections.selected()); }),
          {0, 3}, Sticky::left, {10, 0, 0, 0});
    grid->setColumnStretch(4, 1);
    return row;
}

}  // namespace

CustomCleanWindow::CustomCleanWindow(QWidget* owner, AppState& state, RunController& runs)
    : SecondaryWindow(owner, qs(fixed::CUSTOM_CLEAN), QStringLiteral("custom_clean"))
{
    QGridLayout* grid = content_grid();
    place(grid, make_heading(qs(fixed::CUSTOM_CLEAN)), {0, 0}, Sticky::left);
    place(grid,
          make_subtitle(qs(fixed::CUSTOM_SUBTITLE)),
          {1, 0}, Sticky::fill_x, {0, 8, 0, 18});
    place(grid, build_section_card(state, runs.engine(), content()), {2, 0}, Sticky::fill_x);
    place(grid, build_notes_card(content()), {3, 0}, Sticky::fill_x, {0, 16, 0, 0});
    // Row 4 is the first free one, after the notes card in row 3.
    close_rows(4);
    add_button_bar(build_button_row(state, runs, this));
    // Replaces the 920 x 700 that the base constructor asked for.
    resize(REQUESTED_WIDTH, REQUESTED_HEIGHT);
}

}  // namespace sovex::ui
