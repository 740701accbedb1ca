/*
 * Builds the controls that edit what a run leaves alone: a minimum age, a list of kept entries and
 * a list of kept sites. The settings hold the values, and the widgets only mirror them: a click or
 * choice writes to the settings, whose change signal then refreshes the widgets showing that
 * value. That is how two windows with the same control stay in step. Both list editors share one
 * frame layout and differ in their buttons and in how an answer is checked before it is stored.
 */
#include "ui/review/filter_controls.hpp"

#include "cookies/cookie_domains.hpp"
#include "engine/cleaner_engine.hpp"
#include "engine/cookie_prune.hpp"
#include "support/run_filters.hpp"
#include "ui/app/app_state.hpp"
#include "ui/widgets/control_style.hpp"
#include "ui/widgets/grid_helpers.hpp"
#include "ui/widgets/qt_text.hpp"
#include "ui/windows/dialogs.hpp"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <functional>
#include <vector>

namespace sovex::ui {

namespace {

// Zero stands for no age limit, and one hour has its own text because the general one takes a
// number: 48 gives "age_hours" with 48 filled in.
QString age_text(const AppState& state, std::uint32_t hours)
{
    if (hours == 0)
        return state.text("age_any");
    if (hours == 1)
        return state.text("age_one_hour");
    return state.text("age_hours", {{"hours", hours}});
}

// Checks one dialog answer and stores it. The entry is kept exactly as given, so only an identical
// string counts as a duplicate.
void add_entry(AppState& state, Dialogs& dialogs, QWidget* parent, const QString& answer)
{
    const std::string entry = utf8(answer);
    if (entry.empty())
        return;  // cancelled
    if (classify_keep_entry(entry) == KeepEntry::invalid) {
        dialogs.warning(parent, state.text("keep_invalid", {{"entry", entry}}));
        return;
    }
    // A copy is changed and set back as a whole, so the change passes through the setter rather
    // than being made behind the settings' back.
    std::vector<std::string> list = state.settings.keep().get();
    if (std::find(list.begin(), list.end(), entry) == list.end())
        list.push_back(entry);
    state.settings.set_keep(std::move(list));
}

// A list that shows `entries` and follows them.
QListWidget* make_entry_list(const BoundStrings& entries, const QString& name)
{
    auto* list = new QListWidget;
    list->setObjectName(name);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setFont(ui_font(FontRole::mono, 10));
    set_background(list, Background::log);
    // Refills the list from scratch, which also drops the selection. `entries` is captured by
    // reference and has to be the settings' own object, not a temporary copy.
    const auto show = [list, &entries] {
        list->clear();
        for (const std::string& entry : entries.get())
            list->addItem(qs(entry));
    };
    show();
    // With the list as context object, the connection ends when the list is destroyed, so a later
    // change cannot reach a dead widget.
    QObject::connect(&entries, &BoundSignal::changed, list, show);
    return list;
}

// The entries the list does not have selected.
std::vector<std::string> unselected(QListWidget* list)
{
    // What is returned becomes the new setting: with a, b and c shown and b selected, it is a and
    // c. With nothing selected it is the whole list, so removing then changes nothing.
    std::vector<std::string> kept;
    for (int row = 0; row < list->count(); ++row) {
        if (!list->item(row)->isSelected())
            kept.push_back(utf8(list->item(row)->text()));
    }
    return kept;
}

// Adds what the keep list of sites does not hold yet; a name that is no
// site's is refused with a warning.
void add_sites(AppState& state, Dialogs& dialogs, QWidget* parent, const QStringList& answers)
{
    // All answers go into one copy that is set once at the end, so picking ten sites makes one
    // change to the settings. A refused name is skipped and does not stop the ones after it.
    std::vector<std::string> sites = state.settings.cookie_keep().get();
    for (const QString& answer : answers) {
        if (answer.isEmpty())
            continue;  // cancelled
        const std::optional<std::string> site = cookies::normalized_site(utf8(answer));
        if (!site) {
            dialogs.warning(parent, state.text("cookie_keep_invalid", {{"entry", utf8(answer)}}));
            continue;
        }
        // The comparison uses the normalized form, so two spellings that normalize to the same
        // site are stored once, even when both are in `answers`.
        if (std::find(sites.begin(), sites.end(), *site) == sites.end())
            sites.push_back(*site);
    }
    state.settings.set_cookie_keep(std::move(sites));
}

// The sites the browsers' cookie databases hold, most cookies first; the
// list to pick from.
void pick_sites(AppState& state, Dialogs& dialogs, const CleanerEngine& engine, QWidget* parent)
{
    // Gathered anew at each click, from the targets of the browser section alone. With nothing to
    // offer, a message replaces an empty picker.
    QStringList offered;
    for (const cookies::CookieSite& site :
         engine_detail::cookie_sites_of(engine.get_cleanup_targets_for_sections({Section::browser_data}))) {
        offered << qs(site.host);
    }
    if (offered.isEmpty()) {
        dialogs.information(parent, state.text("cookie_keep_none_found"));
        return;
    }
    add_sites(state, dialogs, parent, dialogs.choose_items(parent, state.text("cookie_keep_pick_title"), offered));
}

}  // namespace

QComboBox* make_age_choice(AppState& state)
{
    auto* choice = new QComboBox;
    choice->setObjectName(QStringLiteral("age_choice"));
    choice->setFont(ui_font(FontRole::regular, 11));
    choice->setStyle(control_style());
    choice->setMinimumHeight(34);
    // Each entry carries its hours as item data. Lookups and writes use that number, so the shown
    // text can be translated freely.
    for (const std::uint32_t hours : MIN_AGE_CHOICES)
        choice->addItem(age_text(state, hours), hours);
    // An age from a hand-edited file that no entry offers still shows as itself.
    const auto show = [choice, &state] {
        // Converted to the type stored as item data, so that `findData` compares like with like.
        const auto hours = static_cast<std::uint32_t>(state.settings.min_age_hours().get());
        int index = choice->findData(hours);
        // If 5 is stored but not offered among, say, seven entries, "5 hours" becomes the eighth
        // and index 7 is selected. It stays in the list, so a later return to 5 finds it.
        if (index < 0) {
            choice->addItem(age_text(state, hours), hours);
            index = choice->count() - 1;
        }
        choice->setCurrentIndex(index);
    };
    // Has to run before the write below is connected. Qt selects the first entry added to an empty
    // combo box, and an earlier connection would store that entry over the user's age.
    show();
    QObject::connect(&state.settings.min_age_hours(), &BoundSignal::changed, choice, show);
    // Storing a choice can call `show` again, but that sets the index already current, for which
    // Qt sends no signal, so the two connections do not loop.
    QObject::connect(choice, &QComboBox::currentIndexChanged, &state.settings.min_age_hours(), [choice, &state](int index) {
        if (index >= 0)
            state.settings.set_min_age_hours(choice->itemData(index).toUInt());
    });
    return choice;
}

namespace {

// A hint above a list of entries and a row of buttons below it; `buttons`
// makes them once the frame exists, their clicks opening dialogs over its window.
QFrame* make_list_editor(QWidget* parent, const QString& name, const QString& hint_text, QListWidget* list,
                         const std::function<std::vector<QPushButton*>(QFrame* editor)>& buttons)
{
    QFrame* editor = make_region(parent, name, Background::window, {});
    QGridLayout* grid = grid_of(editor);
    // The buttons take columns 0 to 2, and column 3 absorbs the spare width so that they stay
    // together on the left. A fourth button would land in the stretching column.
    grid->setColumnStretch(3, 1);
    QLabel* hint = make_label(hint_text, Foreground::muted, ui_font(FontRole::regular, 10));
    hint->setWordWrap(true);
    place(grid, hint, {0, 0, 1, 4}, Sticky::fill_x, {0, 0, 0, 8});
    place(grid, list, {1, 0, 1, 4}, Sticky::fill);
    grid->setRowStretch(1, 1);
    const std::vector<QPushButton*> row = buttons(editor);
    for (std::size_t column = 0; column < row.size(); ++column) {
        // A gap of 8 separates neighbours and the last button gets none: three buttons have 8, 8
        // and 0.
        const int gap = column + 1 < row.size() ? 8 : 0;
        place(grid, row[column], {2, int(column)}, Sticky::left, {0, 10, gap, 0});
    }
    return editor;
}

}  // namespace

// The click handlers hold `state` and `dialogs` by reference, so both must outlive the editor. The
// list is made first because the remove button needs it.
QFrame* make_keep_editor(AppState& state, Dialogs& dialogs, QWidget* parent)
{
    QListWidget* list = make_entry_list(state.settings.keep(), QStringLiteral("keep_list"));
    return make_list_editor(
        parent, QStringLiteral("keep_editor"), state.text("keep_hint"), list, [&state, &dialogs, list](QFrame* editor) {
            return std::vector<QPushButton*> {
                make_button(state.text("keep_add_folder"), GHOST_BUTTON,
                            [&state, &dialogs, editor] {
                                // The window is looked up at the click, not while building, when
                                // the editor may not yet be in its final window.
                                add_entry(state, dialogs, editor->window(),
                                          dialogs.choose_folder(editor->window(), state.text("keep_add_folder")));
                            }),
                make_button(state.text("keep_add_pattern"), GHOST_BUTTON,
                            [&state, &dialogs, editor] {
                                add_entry(state, dialogs, editor->window(),
                                          dialogs.ask_text(editor->window(), state.text("keep_pattern_prompt")));
                            }),
                make_button(state.text("keep_remove"), GHOST_BUTTON,
                            [&state, list] { state.settings.set_keep(unselected(list)); }),
            };
        });
}

// Built like the keep editor, but `engine` is also held by reference and must outlive the frame,
// since the pick button queries it at each click.
QFrame* make_cookie_keep_editor(AppState& state, Dialogs& dialogs, const CleanerEngine& engine, QWidget* parent)
{
    QListWidget* list = make_entry_list(state.settings.cookie_keep(), QStringLiteral("cookie_keep_list"));
    list->setMinimumHeight(90);
    return make_list_editor(
        parent, QStringLiteral("cookie_keep_editor"), state.text("cookie_keep_hint"), list,
        [&state, &dialogs, &engine, list](QFrame* editor) {
            return std::vector<QPushButton*> {
                make_button(state.text("cookie_keep_add"), GHOST_BUTTON,
                            [&state, &dialogs, editor] {
                                // The braces make the typed answer a list of one, so typed and
                                // picked sites pass the same check.
                                add_sites(state, dialogs, editor->window(),
                                          {dialogs.ask_text(editor->window(), state.text("cookie_keep_ask"))});
                            }),
                make_button(state.text("cookie_keep_pick"), GHOST_BUTTON,
                            [&state, &dialogs, &engine, editor] { pick_sites(state, dialogs, engine, editor->window()); }),
                make_button(state.text("keep_remove"), GHOST_BUTTON,
                            [&state, list] { state.settings.set_cookie_keep(unselected(list)); }),
            };
        });
}

}  // namespace sovex::ui
