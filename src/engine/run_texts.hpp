#pragma once
// How the engine's parts speak: a line in the run's language to the run's
// log. The walk and the runs get this, not the engine, so they depend on the
// two callbacks only.

#include "engine/target_safety.hpp"
#include "i18n/named_values.hpp"
#include "platform/platform.hpp"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace sovex {

using LogCallback = std::function<void(const std::string& message)>;
using TranslateCallback = std::function<std::string(std::string_view key, const NamedValues& values)>;

namespace engine_detail {

class RunTexts final {
public:
    RunTexts(const LogCallback& log_callback, const TranslateCallback& translate_callback)
        : log_(log_callback), translate_(translate_callback)
    {
    }

    void log(const std::string& message) const
    {
        if (log_)
            log_(message);
    }
    std::string tr(std::string_view key, const NamedValues& values = {}) const
    {
        return translate_ ? translate_(key, values) : std::string(key);
    }
    void log_refused(const std::filesystem::path& path, Refusal refusal) const
    {
        log(tr("log_target_refused", {{"path", platform::path_to_utf8(path)}, {"reason", tr(refusal_key(refusal))}}));
    }

private:
    const LogCallback& log_;
    const TranslateCallback& translate_;
};

}  // namespace engine_detail

}  // namespace sovex
