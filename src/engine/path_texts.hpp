#pragma once
// The texts a clean writes for each of its files, made without rebuilding
// what stays the same from one file to the next: a million files are a
// million log lines.

#include "engine/cleaner_engine.hpp"
#include "platform/file_tree.hpp"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace sovex::engine_detail {

// The UTF-8 path of each candidate, with its folder's text kept between files.
class PathTexts final {
public:
    explicit PathTexts(const platform::FolderList& folders) : folders_(folders) {}

    const std::string& of(std::uint32_t folder, platform::NativeStringView name)
    {
        if (folder != folder_) {
            folder_ = folder;
            folder_text_ = platform::path_to_utf8(folders_.path(folder));
            const char last = folder_text_.empty() ? '\0' : folder_text_.back();
            if (last != '/' && last != char(std::filesystem::path::preferred_separator))
                folder_text_ += char(std::filesystem::path::preferred_separator);
        }
        text_.assign(folder_text_);
        text_ += platform::native_to_utf8(name);
        return text_;
    }

private:
    const platform::FolderList& folders_;
    std::uint32_t folder_ = platform::FolderList::NO_PARENT;
    std::string folder_text_;
    std::string text_;
};

// A message with one path in it, translated once per run rather than once per
// file: the text around a marker value is kept, and each line is the two
// around the path, in one reused buffer.
class PathMessage final {
public:
    PathMessage(const CleanerEngine& engine, std::string_view key) : engine_(engine), key_(key)
    {
        const std::string text = engine.tr(key, {{"path", std::string(MARKER)}});
        const std::size_t at = text.find(MARKER);
        if (at != std::string::npos && text.find(MARKER, at + 1) == std::string::npos) {
            before_ = text.substr(0, at);
            after_ = text.substr(at + MARKER.size());
            split_ = true;
        }
    }

    const std::string& with(const std::string& path)
    {
        if (!split_)
            return line_ = engine_.tr(key_, {{"path", path}});
        line_.assign(before_);
        line_ += path;
        line_ += after_;
        return line_;
    }

private:
    static constexpr std::string_view MARKER = "\x01path\x01";
    const CleanerEngine& engine_;
    std::string_view key_;
    std::string before_;
    std::string after_;
    bool split_ = false;
    std::string line_;
};

}  // namespace sovex::engine_detail
