#include "cli/plan_file.hpp"

#include "platform/platform.hpp"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace sovex::cli {

namespace {

using Json = nlohmann::ordered_json;

template <typename Number>
Number number_at(const Json& line, const char* key)
{
    const Json& value = line.at(key);
    if constexpr (std::is_signed_v<Number>) {
        if (!value.is_number_integer())
            throw std::invalid_argument(std::string("\"") + key + "\" is not a whole number");
    } else if (!value.is_number_unsigned()) {
        throw std::invalid_argument(std::string("\"") + key + "\" is not a whole number from 0 up");
    }
    return value.get<Number>();
}

PlannedFile planned_from(const Json& line)
{
    if (!line.at("target").is_string() || !line.at("path").is_string())
        throw std::invalid_argument("\"target\" and \"path\" must be text");
    PlannedFile file;
    file.path = platform::path_from_utf8(line.at("path").get<std::string>());
    file.stamp.size = number_at<std::uint64_t>(line, "size");
    file.stamp.modified = number_at<std::int64_t>(line, "mtime");
    if (line.contains("volume") || line.contains("inode"))
        file.stamp.id = {number_at<std::uint64_t>(line, "volume"), number_at<std::uint64_t>(line, "inode")};
    return file;
}

}  // namespace

std::string file_list_lines(const ScanFiles& files, std::size_t from, std::size_t to)
{
    std::string out;
    for (std::size_t index = from; index < to && index < files.size(); ++index) {
        const ScanFiles::File file = files.file(index);
        Json line = Json::object();
        line["target"] = files.targets()[file.target].label;
        line["path"] = platform::path_to_utf8(files.path(index));
        line["size"] = file.stamp.size;
        line["mtime"] = file.stamp.modified;
        line["volume"] = file.stamp.id.volume;
        line["inode"] = file.stamp.id.index;
        out += line.dump(-1, ' ', false, Json::error_handler_t::replace);
        out += '\n';
    }
    return out;
}

std::vector<PlannedFile> read_plan(std::istream& in)
{
    std::vector<PlannedFile> planned;
    std::string text;
    for (std::size_t number = 1; std::getline(in, text); ++number) {
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        if (text.find_first_not_of(" \t") == std::string::npos)
            continue;
        try {
            const Json line = Json::parse(text);
            if (!line.is_object())
                throw std::invalid_argument("not a JSON object");
            if (line.contains("mode"))
                continue;  // the report that comes before the list
            planned.push_back(planned_from(line));
        } catch (const std::exception& error) {
            throw std::invalid_argument("plan refused, nothing was deleted: line " + std::to_string(number) + ": "
                                        + error.what());
        }
    }
    if (in.bad())
        throw std::invalid_argument("plan refused, nothing was deleted: the file cannot be read");
    return planned;
}

}  // namespace sovex::cli
