/*
 * Guards the language code with a mutex and hands out copies for lookups.
 */
#include "i18n/texts.hpp"

namespace sovex::i18n {

LanguageHolder::LanguageHolder(std::string_view code) : code_(code) {}

std::string LanguageHolder::code() const
{
    const std::lock_guard lock(mutex_);
    return code_;
}

void LanguageHolder::set(std::string_view code)
{
    const std::lock_guard lock(mutex_);
    code_.assign(code);
}

std::string LanguageHolder::translate(std::string_view key, const NamedValues& values) const
{
    // The mutex is free again before the lookup; holding it across code() would lock it twice.
    return i18n::translate(code(), key, values);
}

}  // namespace sovex::i18n
