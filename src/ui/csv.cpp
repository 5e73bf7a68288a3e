/*
 * Walks the text once with a single index, reading one cell per turn of the main loop. Characters
 * gather in cell, cells in row and finished rows in the table. A comma ends a cell, while a line
 * break or the end of the text also ends the row.
 */
#include "ui/csv.hpp"

namespace ui {

CsvTable ParseCsv(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    CsvTable rows;
    // Without this exit the loop would turn empty text into one row holding one empty cell.
    if (text.empty()) return rows;

    std::vector<std::string> row;
    std::string cell;
    size_t i = 0, n = text.size();
    int line = 1;
    auto endRow = [&] {
        row.push_back(std::move(cell));
        cell.clear();
        rows.push_back(std::move(row));
        row.clear();
    };
    auto lineBreakAt = [&](size_t at) -> size_t {  // its length, 0 when none
        if (text[at] == '\r') return at + 1 < n && text[at + 1] == '\n' ? 2 : 1;
        return text[at] == '\n' ? 1 : 0;
    };

    while (true) {
        // One cell starts at i.
        if (i < n && text[i] == '"') {
            const int startLine = line;
            ++i;
            while (true) {
                if (i >= n) throw CsvError("line " + std::to_string(startLine) + ": quoted cell is not closed");
                char c = text[i];
                if (c == '"') {
                    if (i + 1 < n && text[i + 1] == '"') {
                        cell += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                // CR LF counts as one line: its CR is passed over here and its LF counted.
                if (c == '\n' || (c == '\r' && !(i + 1 < n && text[i + 1] == '\n'))) ++line;
                cell += c;
                ++i;
            }
            if (i < n && text[i] != ',' && lineBreakAt(i) == 0)
                throw CsvError("line " + std::to_string(line) + ": text after a closing quote");
        } else {
            while (i < n && text[i] != ',' && lineBreakAt(i) == 0) cell += text[i++];
        }

        if (i >= n) {
            endRow();
            break;
        }
        if (text[i] == ',') {
            row.push_back(std::move(cell));
            cell.clear();
            // The loop goes on even at the end of the text, so "a," yields two cells, the second
            // empty.
            ++i;
            continue;
        }
        i += lineBreakAt(i);
        ++line;
        endRow();
        // "a" plus one line break is one row; a second line break adds a row with one empty cell.
        if (i >= n) break;  // the final line break adds no row
    }
    return rows;
}

}  // namespace ui
