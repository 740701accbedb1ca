// The windowed program on Windows' own calls (the Windows build, run under
// Wine): the machine status it shows, and a full clean of a profile inside the
// sandbox with the Recycle Bin, DNS and clipboard steps. Only the questions
// are answered by the test; the platform is the real one.
#include "fakes.hpp"

#include "platform/platform.hpp"
#include "support/format_bytes.hpp"
#include "ui/app/app_state.hpp"
#include "ui/app/sovex_app.hpp"
#include "ui/run/run_controller.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include <windows.h>
#include <shellapi.h>

#include <filesystem>
#include <string>

using namespace sovex;
using sovex::test::FakeDialogs;
using sovex::test::Sandbox;

namespace {

struct RealRig {
    Sandbox sandbox;
    FakeDialogs dialogs;
    std::unique_ptr<ui::SovexApp> app;

    RealRig()
    {
        ui::AppServices services;
        services.platform = &platform::real_platform();
        services.dialogs = &dialogs;
        services.config_path = sandbox.home() / ".sovex_settings.json";
        app = std::make_unique<ui::SovexApp>(std::move(services));
    }
    bool wait_idle()
    {
        return QTest::qWaitFor([this] { return app->idle(); }, 60000);
    }
    bool logged(const QString& text) const
    {
        for (const std::string& line : app->log().history()) {
            if (QString::fromStdString(line).contains(text))
                return true;
        }
        return false;
    }
};

// Items in all Recycle Bins, or -1 when the system cannot say.
long long recycle_bin_items()
{
    SHQUERYRBINFO info {};
    info.cbSize = sizeof(info);
    return SHQueryRecycleBinW(nullptr, &info) == S_OK ? info.i64NumItems : -1;
}

bool to_recycle_bin(const std::filesystem::path& file)
{
    std::wstring from = file.wstring();
    from.push_back(L'\0');  // a list of names ends with an empty one
    SHFILEOPSTRUCTW operation {};
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
    return SHFileOperationW(&operation) == 0 && !std::filesystem::exists(file);
}

bool clip_installed()
{
    wchar_t found[MAX_PATH];
    return SearchPathW(nullptr, L"clip.exe", nullptr, MAX_PATH, found, nullptr) != 0;
}

}  // namespace

class WindowsEndToEndTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void machine_status_from_the_system();
    void full_clean_of_a_profile();
};

void WindowsEndToEndTests::machine_status_from_the_system()
{
    RealRig rig;
    const platform::Platform& system = platform::real_platform();
    const ui::AppState& state = rig.app->state();
    QCOMPARE(state.machine.admin_text().get(), state.text(system.is_admin() ? "admin_on" : "admin_off"));
    const platform::DiskUsage disk = system.get_disk_usage();
    QVERIFY(disk.total > 0);
    QVERIFY(state.machine.disk_text().get().contains(QString::fromStdString(format_bytes(disk.total))));
    const platform::MemoryStatus memory = system.get_memory_status();
    QVERIFY(memory.total > 0);
    QVERIFY(state.machine.memory_text().get().contains(QString::fromStdString(format_bytes(memory.total))));
}

void WindowsEndToEndTests::full_clean_of_a_profile()
{
    RealRig rig;
    rig.sandbox.write_file("tmp/session/a.tmp", std::string(300, 'x'));
    rig.sandbox.write_file("local/Google/Chrome/User Data/Default/Cache/data_1", std::string(700, 'c'));
    rig.sandbox.write_file("home/Documents/letter.txt", "stays");
    rig.sandbox.write_file("home/binned.txt", "for the Recycle Bin");
    const bool bin_works = to_recycle_bin(rig.sandbox.path("home/binned.txt")) && recycle_bin_items() > 0;
    QGuiApplication::clipboard()->setText(QStringLiteral("a copied password"));

    rig.dialogs.answers = {true};  // the clean's question; the support offer then gets no
    rig.app->runs().run_clean();
    QVERIFY(rig.wait_idle());

    QVERIFY(!std::filesystem::exists(rig.sandbox.path("tmp/session/a.tmp")));
    QVERIFY(!std::filesystem::exists(rig.sandbox.path("local/Google/Chrome/User Data/Default/Cache/data_1")));
    QVERIFY(std::filesystem::exists(rig.sandbox.path("home/Documents/letter.txt")));

    // The Recycle Bin goes through SHEmptyRecycleBinW; Wine keeps it in the
    // sandbox's own Trash.
    if (bin_works) {
        QCOMPARE(recycle_bin_items(), 0LL);
        QVERIFY(rig.logged(rig.app->state().text("log_recycle_ok")));
    } else {
        qInfo("this system could not put a file in the Recycle Bin; only the step's log line is checked");
        QVERIFY(rig.logged(rig.app->state().text("log_recycle_ok"))
                || rig.logged(rig.app->state().text("log_recycle_fail")));
    }
    // Wine has no clip.exe: there the step must say it failed, not that it cleared.
    if (clip_installed()) {
        QVERIFY(rig.logged(QStringLiteral("Clipboard svuotata.")));
        QVERIFY(QGuiApplication::clipboard()->text().isEmpty());
    } else {
        qInfo("clip.exe is not installed here (Wine): the clipboard step is checked to report its failure");
        QVERIFY(rig.logged(QStringLiteral("Errore clipboard: ")));
        QVERIFY(!rig.logged(QStringLiteral("Clipboard svuotata.")));
    }
    // ipconfig /flushdns: whatever the system answers, the log says which.
    const bool flushed = rig.logged(QStringLiteral("Cache DNS svuotata."));
    const bool refused = rig.logged(QStringLiteral("Errore cache DNS: "));
    QVERIFY(flushed != refused);
    qInfo("DNS step: %s", flushed ? "flushed" : "reported as failed");
}

QTEST_MAIN(WindowsEndToEndTests)
#include "windows_e2e_tests.moc"
