#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace sovex::test {

// A private folder for one test, with every environment variable that names a
// user or system folder pointed inside it, so nothing the code under test does
// can reach the real user's files. Restores the environment and removes the
// folder when it goes out of scope.
class Sandbox final {
public:
    Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;
    ~Sandbox();

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path home() const { return root_ / "home"; }
    std::filesystem::path path(std::string_view relative) const;

    // Sets or, with nullopt, removes a variable until the sandbox ends.
    void set_env(const std::string& name, const std::optional<std::string>& value);

    // Writes a file (creating its folders) and returns its path.
    std::filesystem::path write_file(std::string_view relative, std::string_view bytes) const;

private:
    std::filesystem::path root_;
    std::map<std::string, std::optional<std::string>> saved_;
};

std::string read_file(const std::filesystem::path& path);

}  // namespace sovex::test
