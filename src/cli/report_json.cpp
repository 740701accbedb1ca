#include "cli/report_json.hpp"

#include <type_traits>

namespace sovex::cli {

nlohmann::ordered_json report_json(const Report& report)
{
    using Json = nlohmann::ordered_json;
    return std::visit(
        [](const auto& record) -> Json {
            using Record = std::decay_t<decltype(record)>;
            if constexpr (std::is_same_v<Record, ScanReport>) {
                Json breakdown = Json::array();
                for (const ScanBreakdownEntry& entry : record.breakdown)
                    breakdown.push_back(Json::array({entry.label, entry.files, entry.bytes}));
                Json out = Json::object();
                out["mode"] = "scan";
                out["total_size"] = record.total_size;
                out["total_files"] = record.total_files;
                out["breakdown"] = std::move(breakdown);
                out["sections"] = record.sections;
                out["admin"] = record.admin;
                out["free_space"] = record.free_space;
                return out;
            } else if constexpr (std::is_same_v<Record, CleanReport>) {
                Json breakdown = Json::object();
                for (const auto& [label, bytes] : record.breakdown)
                    breakdown[label] = bytes;
                Json out = Json::object();
                out["mode"] = "clean";
                out["removed_files"] = record.removed_files;
                out["skipped_files"] = record.skipped_files;
                out["freed_bytes"] = record.freed_bytes;
                out["breakdown"] = std::move(breakdown);
                out["sections"] = record.sections;
                out["admin"] = record.admin;
                out["free_space"] = record.free_space;
                return out;
            } else {
                return nullptr;
            }
        },
        report);
}

std::string report_json_text(const Report& report)
{
    return report_json(report).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace sovex::cli
