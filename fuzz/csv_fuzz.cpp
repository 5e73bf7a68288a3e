// The data tables: CSV text read into rows, then looked up the way the program looks them up
// (cells as numbers, rows found by a column, keys made of a column, translation through "lang").
#include <exception>
#include <memory>
#include <string>

#include "support/fuzz_env.hpp"
#include "ui/csv.hpp"
#include "ui/stm.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Engine();
    fuzz::Input in(data, size);
    const uint8_t lang = in.Byte();
    const std::string text = in.Rest();

    ui::CsvTable rows;
    try {
        rows = ui::ParseCsv(text);
    } catch (const ui::CsvError&) {
        return 0;
    }

    STM& stm = STM::I();
    auto table = std::make_shared<STM::LoadedTable>();
    table->rows = rows;
    stm.Dic_DataTable["lang"] = table;
    stm.SetLang_X(int(lang % 20) - 2);
    const int maxRow = stm.Table_MaxRow("lang");
    for (int y = 0; y < maxRow && y < 64; ++y) {
        for (int x = 0; x < int(rows[size_t(y)].size()) && x < 20; ++x) {
            const std::string& cell = stm.Table_Text("lang", x, y);
            try {
                stm.Table_Num("lang", x, y);
            } catch (const std::invalid_argument&) {
            }
            stm.Table_FindRow("lang", x, cell);
            stm.Trans(cell);
            STM::Invert_ArabicText(cell);
        }
        try {
            stm.Table_Make_RowKey("lang", int(lang % 4));
        } catch (const std::exception&) {
            // a missing column or a repeated key: reported to the caller
        }
    }
    return 0;
}
