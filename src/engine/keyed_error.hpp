#pragma once
// A failure worded by a key of the language tables, so that whoever shows it
// says it in the user's language; what() stays the English text. A nested
// failure (a plan line's own fault) fills the {error} value.

#include "i18n/named_values.hpp"

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace sovex {

class KeyedError : public std::invalid_argument {
public:
    KeyedError(std::string key, NamedValues values, const std::string& english,
               std::shared_ptr<const KeyedError> nested = nullptr)
        : std::invalid_argument(english), key_(std::move(key)), values_(std::move(values)), nested_(std::move(nested))
    {
    }
    const std::string& key() const { return key_; }
    const NamedValues& values() const { return values_; }
    const KeyedError* nested() const { return nested_.get(); }

    // The text in the language `translate` speaks.
    template <typename Translate>
    std::string text(const Translate& translate) const
    {
        NamedValues values = values_;
        if (nested_)
            values.emplace_back("error", nested_->text(translate));
        return translate(key_, values);
    }

private:
    std::string key_;
    NamedValues values_;
    std::shared_ptr<const KeyedError> nested_;
};

}  // namespace sovex
