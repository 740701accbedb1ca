#include "cli/cli_streams.hpp"

#include "i18n/texts.hpp"

#include <cstdio>
#include <iostream>

namespace sovex::cli {

void write_stderr(std::string_view bytes)
{
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
    std::fflush(stderr);
}

bool write_stdout(const std::string& text)
{
    std::cout << text;
    std::cout.flush();
    return bool(std::cout);
}

QuestionTranslate translator(const std::string& language)
{
    return [language](std::string_view key, const NamedValues& values) {
        return i18n::translate(language, key, values);
    };
}

void write_message(const std::string& language, std::string_view key, const NamedValues& values)
{
    write_stderr("sovex-cli: " + i18n::translate(language, key, values) + "\n");
}

}  // namespace sovex::cli
