#include "cli/report_json.hpp"

#include "engine/report_keys.hpp"

#include <variant>

#include <nlohmann/json.hpp>

namespace sovex::cli {

namespace {

using Json = nlohmann::ordered_json;

Json json_value(ReportMode mode)
{
    return std::string(mode.name);
}

// A scan's breakdown as [label, files, bytes] arrays; labels may repeat.
Json json_value(const std::vector<ScanBreakdownEntry>& breakdown)
{
    Json out = Json::array();
    for (const ScanBreakdownEntry& entry : breakdown)
        out.push_back(Json::array({entry.label, entry.files, entry.bytes}));
    return out;
}

// A clean's breakdown as an object in first-removal order.
Json json_value(const std::vector<std::pair<std::string, std::uint64_t>>& breakdown)
{
    Json out = Json::object();
    for (const auto& [label, bytes] : breakdown)
        out[label] = bytes;
    return out;
}

// Unknown: -1, as the text form writes it, so the key keeps its kind of value.
Json json_value(const std::optional<std::uint64_t>& number)
{
    return number ? Json(*number) : Json(-1);
}

template <typename Value>
Json json_value(const Value& value)
{
    return Json(value);
}

}  // namespace

nlohmann::ordered_json report_json(const Report& report)
{
    if (std::holds_alternative<std::monostate>(report))
        return nullptr;
    Json out = Json::object();
    visit_report_keys(report,
                      [&out](std::string_view key, const auto& value) { out[std::string(key)] = json_value(value); });
    return out;
}

std::string report_json_text(const Report& report)
{
    return report_json(report).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace sovex::cli
