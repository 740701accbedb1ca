// Builds a list of a million scanned files in memory (nothing on disk) and
// times the review window on it: the model's build, the window, its first
// paint, then the paint of each page while scrolling through a big folder.
#include "ui/app/sovex_app.hpp"
#include "ui/review/review_model.hpp"
#include "ui/review/review_window.hpp"

#include <QApplication>
#include <QDir>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace sovex;
using Clock = std::chrono::steady_clock;

namespace {

double ms_since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// `files` files in 40 targets over 4 sections, 50 to a folder, folders two
// levels deep, except the first target's, all in its top folder; sizes and
// times spread so no two sorts agree.
std::shared_ptr<ScanFiles> make_list(std::size_t files)
{
    auto list = std::make_shared<ScanFiles>();
    platform::FolderList folders;
    constexpr Section SECTIONS[] = {Section::windows_core, Section::browser_data, Section::third_party,
                                    Section::privacy};
    constexpr std::size_t TARGETS = 40;
    constexpr std::size_t PER_FOLDER = 50;
    const std::size_t per_target = files / TARGETS;
    std::uint64_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return seed >> 33;
    };
    std::size_t made = 0;
    for (std::size_t t = 0; t < TARGETS; ++t) {
        const std::string root = "/bench/target" + std::to_string(t);
        const auto top = folders.add(platform::FolderList::NO_PARENT, platform::path_from_utf8(root).native(), {});
        list->begin_target("Target " + std::to_string(t), SECTIONS[t % 4], root);
        const std::size_t count = t + 1 == TARGETS ? files - made : per_target;
        std::uint32_t folder = top;
        std::uint32_t group = top;
        for (std::size_t i = 0; i < count; ++i) {
            if (t > 0 && i % PER_FOLDER == 0 && i > 0) {
                if (i % (PER_FOLDER * 20) == 0)
                    group = folders.add(top, platform::path_from_utf8("dir" + std::to_string(i)).native(), {});
                folder = folders.add(group, platform::path_from_utf8("sub" + std::to_string(i)).native(), {});
            }
            const std::string name = "cache_" + std::to_string(next() % 1000000) + ".tmp";
            list->add(folder, platform::path_from_utf8(name).native(),
                      ScannedStamp {next() % 5000000, std::int64_t(1600000000 + next() % 100000000), {}});
        }
        made += count;
    }
    list->set_folders(std::move(folders));
    return list;
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication qt_app(argc, argv);
    const std::size_t files = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
    QTemporaryDir config_dir;
    ui::AppServices services;
    services.config_path = QDir(config_dir.path()).filePath(QStringLiteral("settings.json")).toStdString();
    ui::SovexApp app(std::move(services));

    auto start = Clock::now();
    auto list = make_list(files);
    std::printf("list of %zu files built in %.0f ms, %.1f MiB\n", list->size(), ms_since(start),
                double(list->memory_bytes()) / (1024.0 * 1024.0));
    const ui::ScanReview review {list, {Section::windows_core, Section::browser_data, Section::third_party,
                                    Section::privacy, Section::recycle_bin}};

    // The model alone, then the whole window to its first paint.
    start = Clock::now();
    {
        ui::ReviewModel model(review, ui::review_texts([](std::string_view key, const NamedValues&) {
                                  return std::string(key);
                              }));
    }
    const double model_ms = ms_since(start);

    app.state().scan_review.set(std::make_shared<const ui::ScanReview>(review));
    start = Clock::now();
    app.windows().open(ui::SecondaryKind::review);
    auto* window = qobject_cast<ui::ReviewWindow*>(app.windows().window(ui::SecondaryKind::review));
    const double built_ms = ms_since(start);
    const QPixmap first = window->grab();
    const double open_ms = ms_since(start);
    if (!QTest::qWaitForWindowExposed(window))
        return 1;

    // The flat folder: open it (its files sorted for the first time), then
    // page through it, painting each page.
    QTreeView* tree = window->tree();
    QAbstractItemModel* model = tree->model();
    QModelIndex flat;
    for (int s = 0; s < model->rowCount() && !flat.isValid(); ++s) {
        const QModelIndex section = model->index(s, 0);
        for (int t = 0; t < model->rowCount(section); ++t) {
            const QModelIndex target = model->index(t, 0, section);
            if (model->data(target).toString() == QStringLiteral("Target 0")) {
                tree->expand(section);
                // Its files sit right below it, or below a first row of
                // their own when the tree lists folders flat.
                const QModelIndex first = model->index(0, 0, target);
                if (model->hasChildren(first)) {
                    tree->expand(target);
                    flat = first;
                } else {
                    flat = target;
                }
                break;
            }
        }
    }
    start = Clock::now();
    tree->expand(flat);
    tree->viewport()->repaint();
    const double expand_ms = ms_since(start);
    QScrollBar* bar = tree->verticalScrollBar();
    constexpr int PAGES = 200;
    double worst_ms = 0;
    start = Clock::now();
    for (int page = 1; page <= PAGES; ++page) {
        const auto frame = Clock::now();
        bar->setValue(bar->minimum() + (bar->maximum() - bar->minimum()) * page / PAGES);
        tree->viewport()->repaint();
        worst_ms = std::max(worst_ms, ms_since(frame));
    }
    const double scroll_ms = ms_since(start) / PAGES;
    std::printf("model build %.0f ms; window %.0f ms; open to first paint %.0f ms (target < 500)\n", model_ms,
                built_ms, open_ms);
    std::printf("a folder of %d files opened and painted in %.0f ms; scrolling through it: %.1f ms per page on "
                "average, worst %.1f ms\n",
                model->rowCount(flat), expand_ms, scroll_ms, worst_ms);
    return first.isNull() ? 1 : 0;
}
