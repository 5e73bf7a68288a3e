#pragma once
// CSV as RFC 4180: comma-separated cells, double-quoted cells that may hold commas, line breaks
// and quotes written twice. A UTF-8 byte-order mark is skipped and a final line break adds no
// row. Rows end at CR LF, LF or a lone CR outside quotes; line breaks inside a quoted cell are
// kept as written.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

using CsvTable = std::vector<std::vector<std::string>>;

struct CsvError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws CsvError (naming the line) for a quoted cell that is never closed or that has text
// after its closing quote.
CsvTable ParseCsv(std::string_view text);

}  // namespace ui
