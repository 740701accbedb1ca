#pragma once
// The platform every engine and interface test runs on: the environment roots
// are the real ones (each test's Sandbox points them into itself), everything
// else is scripted, so no test empties a real Recycle Bin, runs a real
// command or opens a real page. Runs may call it from their worker thread
// while the test reads it.

#include "platform/platform.hpp"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace sovex::test {

class FakePlatform final : public platform::Platform {
public:
    enum class Outcome { succeed, refuse, fail };

    std::atomic<bool> admin {false};
    std::atomic<bool> disk_fails {false};
    std::atomic<std::uint64_t> disk_free {750ULL << 30};
    std::atomic<std::uint64_t> disk_total {1000ULL << 30};
    std::atomic<std::uint64_t> memory_used {6ULL << 30};
    std::atomic<std::uint64_t> memory_total {16ULL << 30};
    std::atomic<std::uint32_t> memory_load {37};
    // What empty_recycle_bin answers: true, false, or an error.
    std::atomic<Outcome> recycle {Outcome::succeed};
    // Blocks every recycle-bin call until released: holds a clean mid-run.
    std::atomic<bool> hold_recycle {false};

    // Set before a run; read by it.
    std::string dns_command = "fake-dns-flush";  // empty: no tool installed
    std::string clipboard_command = "fake-clipboard-clear";
    std::map<std::string, int> exit_status;     // by command line; 0 when absent
    std::map<std::string, std::string> throws;  // command line -> error text
    std::string open_url_error;                 // when set, open_url fails with it (after recording the page)
    std::string start_shell_error;              // when set, start_shell fails with it and starts nothing
    std::vector<std::filesystem::path> account_homes;  // besides HOME, as the account database would name them
    platform::CatalogueKind catalogue = platform::CatalogueKind::windows;
    // The shared system folders, always inside a sandbox; none unless a test names them.
    std::map<platform::SystemFolder, std::filesystem::path> system_folders;
    std::uint32_t uid = platform::real_platform().user_id();
    // The browsers that running_browsers finds running, wherever their profiles lie.
    std::vector<platform::Browser> running;

    mutable std::atomic<int> disk_queries {0};
    mutable std::atomic<int> recycle_calls {0};

    // The lock folders running_browsers was asked about, over every call.
    std::vector<platform::BrowserProfile> asked_profiles() const;
    // Command lines run or started, and pages opened, in order.
    std::vector<std::string> commands() const;
    std::vector<std::string> opened_urls() const;

    bool is_admin() const override { return admin; }
    // Whether the restart as administrator is offered, and what it answers.
    std::atomic<bool> restart_offered {false};
    std::atomic<Outcome> restart {Outcome::succeed};
    mutable std::atomic<int> restart_calls {0};
    bool can_restart_as_admin() const override { return restart_offered; }
    bool restart_as_admin() const override;
    platform::DiskUsage get_disk_usage() const override;
    bool empty_recycle_bin() const override;
    platform::MemoryStatus get_memory_status() const override;
    int run_shell_wait(std::string_view command_line) const override;
    void start_shell(std::string_view command_line) const override;
    void open_url(std::string_view url) const override;
    std::filesystem::path env_root(platform::EnvRoot root) const override;
    std::filesystem::path temp_dir() const override;
    std::filesystem::path home_dir() const override;
    std::vector<std::filesystem::path> home_dirs() const override;
    std::string dns_flush_command() const override { return dns_command; }
    std::string clipboard_clear_command() const override { return clipboard_command; }
    platform::CatalogueKind catalogue_kind() const override { return catalogue; }
    std::filesystem::path system_folder(platform::SystemFolder folder) const override;
    std::uint32_t user_id() const override { return uid; }
    bool is_private_folder(const std::filesystem::path& folder) const override;
    std::vector<platform::Browser> running_browsers(const std::vector<platform::BrowserProfile>& profiles) const override;

private:
    mutable std::mutex mutex_;
    mutable std::vector<std::string> commands_;
    mutable std::vector<std::string> urls_;
    mutable std::vector<platform::BrowserProfile> asked_;
};

}  // namespace sovex::test
