#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace sovex {

// One value for a "{name}" placeholder: a whole number or a text.
struct NamedValue {
    std::string name;
    std::variant<std::int64_t, std::string> value;

    template <std::integral T>
        requires(!std::same_as<T, bool>)
    NamedValue(std::string value_name, T number) : name(std::move(value_name)), value(static_cast<std::int64_t>(number))
    {
    }
    NamedValue(std::string value_name, std::string text) : name(std::move(value_name)), value(std::move(text)) {}
    NamedValue(std::string value_name, std::string_view text) : name(std::move(value_name)), value(std::string(text)) {}
    NamedValue(std::string value_name, const char* text) : name(std::move(value_name)), value(std::string(text)) {}
};

// Written as {{"path", path_text}, {"count", 3}}; empty means "no values".
using NamedValues = std::vector<NamedValue>;

}  // namespace sovex
