#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace rummy {

/// The answer to one question about the rules, or "error: " and the reason when it cannot be read.
std::string answerQuestion(std::string_view line);

/// Answers each line of `questions` with one line, at once, until the input ends.
void answerQuestions(std::istream& questions, std::ostream& answers);

} // namespace rummy
