#pragma once

#include "engine/report.hpp"

#include <memory>
#include <mutex>

namespace sovex::ui {

// The current report, handed over whole: the worker stores a finished
// record, readers get the old one or the new one, never a mix.
class ReportSlot final {
public:
    std::shared_ptr<const Report> load() const
    {
        std::lock_guard lock(mutex_);
        return report_;
    }
    void store(Report report)
    {
        auto fresh = std::make_shared<const Report>(std::move(report));
        std::lock_guard lock(mutex_);
        report_ = std::move(fresh);
    }
    bool empty() const { return std::holds_alternative<std::monostate>(*load()); }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const Report> report_ = std::make_shared<const Report>();
};

}  // namespace sovex::ui
