#include "cli/plan_file.hpp"

#include "cli/base64.hpp"
#include "engine/keyed_error.hpp"
#include "i18n/texts.hpp"
#include "platform/platform.hpp"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace sovex::cli {

namespace {

using Json = nlohmann::ordered_json;

// U+FFFD in UTF-8: what a converter puts for bytes it cannot read.
constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";

[[noreturn]] void refuse(std::string key, NamedValues values = {})
{
    const std::string english = i18n::translate("en", key, values);
    throw KeyedError(std::move(key), std::move(values), english);
}

template <typename Number>
Number number_at(const Json& line, const char* key)
{
    const Json& value = line.at(key);
    if constexpr (std::is_signed_v<Number>) {
        if (!value.is_number_integer())
            refuse("plan_not_number", {{"key", key}});
    } else if (!value.is_number_unsigned()) {
        refuse("plan_not_count", {{"key", key}});
    }
    return value.get<Number>();
}

std::filesystem::path path_of(const Json& line)
{
    const std::string& text = line.at("path").get_ref<const std::string&>();
    if (!line.contains("path_bytes")) {
        // It may stand for a name that is not UTF-8 as well as for its own:
        // which one cannot be told, and the wrong one must never be deleted.
        if (text.find(REPLACEMENT) != std::string::npos)
            refuse("plan_replacement_char");
        return platform::path_from_utf8(text);
    }
    const Json& bytes = line.at("path_bytes");
    const std::optional<std::string> decoded
        = bytes.is_string() ? base64_decode(bytes.get_ref<const std::string&>()) : std::nullopt;
    if (!decoded)
        refuse("plan_not_base64");
    return platform::path_from_bytes(*decoded);
}

platform::EntryStamp stamp_of(const Json& line)
{
    platform::EntryStamp stamp;
    stamp.size = number_at<std::uint64_t>(line, "size");
    stamp.modified = number_at<std::int64_t>(line, "mtime");
    if (line.contains("mtime_ns")) {
        const auto ns = number_at<std::int64_t>(line, "mtime_ns");
        if (platform::whole_seconds(ns) != stamp.modified)
            refuse("plan_mtime_ns");
        stamp.modified_ns = std::uint32_t(ns - stamp.modified * platform::NS_PER_SECOND);
    }
    if (line.contains("ctime_ns"))
        stamp.status_changed = number_at<std::int64_t>(line, "ctime_ns");
    if (line.contains("volume") || line.contains("inode"))
        stamp.id = {number_at<std::uint64_t>(line, "volume"), number_at<std::uint64_t>(line, "inode")};
    return stamp;
}

}  // namespace

std::string file_list_lines(const ScanFiles& files, std::size_t from, std::size_t to)
{
    std::string out;
    for (std::size_t index = from; index < to && index < files.size(); ++index) {
        const ScanFiles::File file = files.file(index);
        const std::filesystem::path path = files.path(index);
        Json line = Json::object();
        line["target"] = files.targets()[file.target].label;
        line["path"] = platform::path_to_utf8_lossy(path);
        if (!platform::utf8_names_exactly(path))
            line["path_bytes"] = base64_encode(platform::path_to_bytes(path));
        line["size"] = file.stamp.size;
        line["mtime"] = file.stamp.modified;
        if (file.stamp.modified_ns != platform::EntryStamp::UNKNOWN_NS)
            line["mtime_ns"] = file.stamp.modified * platform::NS_PER_SECOND + file.stamp.modified_ns;
        line["ctime_ns"] = file.stamp.status_changed;
        line["volume"] = file.stamp.id.volume;
        line["inode"] = file.stamp.id.index;
        out += line.dump(-1, ' ', false, Json::error_handler_t::replace);
        out += '\n';
    }
    return out;
}

PlannedList read_plan(std::istream& in)
{
    PlannedList planned;
    std::string text;
    for (std::size_t number = 1; std::getline(in, text); ++number) {
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        if (text.find_first_not_of(" \t") == std::string::npos)
            continue;
        try {
            const Json line = Json::parse(text);
            if (!line.is_object())
                refuse("plan_not_object");
            if (line.contains("mode"))
                continue;  // the report that comes before the list
            if (!line.at("target").is_string() || !line.at("path").is_string())
                refuse("plan_not_text");
            planned.add(path_of(line), stamp_of(line));
        } catch (const std::exception& error) {
            // A JSON parser's own description is passed on as it comes.
            const auto* keyed = dynamic_cast<const KeyedError*>(&error);
            std::shared_ptr<const KeyedError> nested = keyed ? std::make_shared<KeyedError>(*keyed) : nullptr;
            NamedValues values {{"line", number}};
            if (!keyed)
                values.emplace_back("error", error.what());
            NamedValues english_values = values;
            if (keyed)
                english_values.emplace_back("error", keyed->what());
            throw KeyedError("plan_refused_line", std::move(values),
                             i18n::translate("en", "plan_refused_line", english_values), std::move(nested));
        }
    }
    if (in.bad())
        refuse("plan_unreadable");
    planned.finish();
    return planned;
}

}  // namespace sovex::cli
