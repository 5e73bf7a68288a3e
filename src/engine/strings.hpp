#pragma once
// Splitting and joining separated text (saved key lists, protocol fields, table cells) and the
// percent escape of text put into a web address.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Every piece between separators, empty ones included: "a,,b" gives three, "" gives one.
std::vector<std::string> Split(std::string_view text, char separator);
std::string Join(const std::vector<std::string>& parts, char separator);

// Every byte but the unreserved ones (letters, digits, "-_.~") as %XX, upper-case hex.
std::string PercentEscape(std::string_view text);

}  // namespace engine
