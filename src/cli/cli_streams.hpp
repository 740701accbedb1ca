#pragma once
// Where sovex-cli writes: the report to standard output, messages and the log
// to standard error, in the user's language.

#include "engine/run_question.hpp"

#include <string>
#include <string_view>

namespace sovex::cli {

void write_stderr(std::string_view bytes);
// False when standard output could not take it (a closed pipe, a full disk).
bool write_stdout(const std::string& text);

QuestionTranslate translator(const std::string& language);

// "sovex-cli: " and a keyed message in the user's language.
void write_message(const std::string& language, std::string_view key, const NamedValues& values = {});

}  // namespace sovex::cli
