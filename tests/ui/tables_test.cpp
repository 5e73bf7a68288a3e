// Tables and translation: cell and row queries, failed loads, the language column for every
// code, line breaks in keys and the reversal of Arabic runs.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/localization_label_extension.hpp"
#include "ui_fixture.hpp"
#include "widgets/label.hpp"

using namespace ui_test;

namespace {

// Checks the CSV tables and the translation that STM reads from them. The tests on the fixture
// write small tables into its temporary assets folder, choose a language and then query STM::I().
// A table has to be written before its first read, because a failed load is remembered.
// SetLanguage replaces the language source and also clears the column STM holds, so the next query
// works it out anew. The Arabic reversal needs no fixture, and the last test reads the shipped
// tables instead of written ones.
class TablesTest : public UiTest {
public:
    TablesTest() {
        // A header and ten rows: id, name, count.
        std::vector<std::vector<std::string>> rows = {{"id", "name", "count"}};
        // The header takes index 0, so i is also the row number: row 8 holds 108, "item 8" and 40.
        // Rows 3 to 7 are changed afterwards, each in its own way, and the tests below rely on
        // those row numbers.
        for (int i = 1; i <= 10; ++i)
            rows.push_back({std::to_string(100 + i), "item " + std::to_string(i), std::to_string(i * 5)});
        rows[3][2] = " -42 ";
        rows[4][2] = "12abc";
        rows[5][2] = "99999999999";
        rows[6][2] = "";
        rows[7] = {"107", "short"};
        WriteTable("item", Csv(rows));
    }
};

TEST_F(TablesTest, RowsAndCellsAreCountedFromTheHeader) {
    STM& stm = STM::I();
    EXPECT_EQ(stm.Table_MaxRow("item"), 11);
    // The column comes before the row: (1, 0) is the second header cell, (1, 10) the name in the
    // last row.
    EXPECT_EQ(stm.Table_Text("item", 1, 0), "name");
    EXPECT_EQ(stm.Table_Text("item", 1, 10), "item 10");
    EXPECT_EQ(stm.Table_Num("item", 0, 1), 101);
    // Spaces around the number are accepted: the cell holds " -42 ".
    EXPECT_EQ(stm.Table_Num("item", 2, 3), -42);
    EXPECT_EQ(stm.Table_FindRow("item", 0, "105"), 5);
    // A value that only the header holds is row 0.
    EXPECT_EQ(stm.Table_FindRow("item", 1, "name"), 0);
    EXPECT_EQ(stm.Table_FindRow("item", 1, "nothing"), -1);
    // A row too short for the column is skipped, not a failure.
    EXPECT_EQ(stm.Table_FindRow("item", 2, "40"), 8);
    EXPECT_EQ(stm.Table_Load("item")->size(), 11u);
}

TEST_F(TablesTest, QueriesOutsideTheTableFailToTheirCaller) {
    STM& stm = STM::I();
    // Valid rows are 0 to 10 and valid columns 0 to 2, so 11, -1 and column 3 each lie just
    // outside.
    EXPECT_THROW(stm.Table_Text("item", 0, 11), std::out_of_range);
    EXPECT_THROW(stm.Table_Text("item", 0, -1), std::out_of_range);
    EXPECT_THROW(stm.Table_Text("item", 3, 1), std::out_of_range);
    EXPECT_THROW(stm.Table_Text("item", 2, 7), std::out_of_range);  // the short row
    // These cells exist but give no number: letters after the digits, a value beyond a 32-bit int,
    // and an empty cell. Hence invalid_argument, where a missing cell gives out_of_range.
    for (int row : {4, 5, 6}) EXPECT_THROW(stm.Table_Num("item", 2, row), std::invalid_argument) << row;
    EXPECT_THROW(stm.Table_Make_RowKey("item", 2), std::out_of_range);  // the short row again
    // The result maps a cell's text to its row number, so the key column needs a cell in every row
    // and no text twice. Below, "a" stands in rows 1 and 2 and the call throws.
    EXPECT_EQ(stm.Table_Make_RowKey("item", 0).at("110"), 10);
    WriteTable("twice", "k,v\r\na,1\r\na,2\r\n");
    EXPECT_THROW(stm.Table_Make_RowKey("twice", 0), std::invalid_argument);
}

TEST_F(TablesTest, AMissingTableIsReportedOnceAndNotReadAgain) {
    engine::LogCapture log;
    STM& stm = STM::I();
    EXPECT_EQ(stm.Table_Load("dialogue_01"), nullptr);
    // Table_Load answers a missing table with null, but the cell queries have no such value to
    // return and throw. Three calls have met the missing file by the time the log is counted, and
    // it still shows one line.
    EXPECT_THROW(stm.Table_Text("dialogue_01", 0, 0), std::out_of_range);
    EXPECT_THROW(stm.Table_FindRow("dialogue_01", 0, "x"), std::out_of_range);
    EXPECT_EQ(log.Count("TableLoad 에러 : "), 1);
    // Written afterwards, it is still not read: the failure stands for the process.
    WriteTable("dialogue_01", "a,b\r\n");
    EXPECT_EQ(stm.Table_Load("dialogue_01"), nullptr);
    EXPECT_EQ(log.Count("TableLoad 에러 : "), 1);
}

TEST_F(TablesTest, WithoutALangTableTextsShowUnchangedAndTheFailureIsReportedOnce) {
    // The fixture has already written this file, so it is removed before the first Trans tries to
    // load it.
    std::filesystem::remove(assetsDir + "/StreamingAssets/table/lang.u8csv");
    engine::LogCapture log;
    for (int i = 0; i < 50; ++i) EXPECT_EQ(STM::I().Trans("확인"), "확인");
    EXPECT_EQ(log.Count("TableLoad 에러 : "), 1);
    // A missing table counts as a load error only; the translation error is kept for a row that
    // lacks the column.
    EXPECT_EQ(log.Count("Localization 에러:"), 0);
}

TEST_F(TablesTest, ABrokenTableFileIsReportedAndLeftOut) {
    // The quote before the Korean text is never closed, so the cell runs on to the end of the
    // file. One such cell costs the whole table: the load gives null and Trans returns its input.
    WriteTable("lang", "KO,EN\r\n\"확인,OK\r\n");
    engine::LogCapture log;
    EXPECT_EQ(STM::I().Table_Load("lang"), nullptr);
    EXPECT_EQ(STM::I().Trans("확인"), "확인");
    EXPECT_TRUE(log.Contains("quoted cell is not closed"));
}

// --- translation ---

const char* const kCodes[] = {"ko", "en", "ja", "zh_cn", "zh_tw", "pt", "es", "de",
                              "ru", "ar", "fr", "id",    "it",    "vi", "hi", "th"};

TEST_F(TablesTest, EveryLanguageCodeReadsItsOwnColumn) {
    // Cell 0 is the Korean key, and each other cell names its own code, so a wrong column shows up
    // in the text. The order of kCodes has to match the header written below, since the loop index
    // is the expected column.
    std::vector<std::string> row = {"시작"};
    for (int i = 1; i < 16; ++i) row.push_back(std::string("start-") + kCodes[i]);
    WriteTable(
        "lang",
        Csv({{"KO", "EN", "JA", "ZH_CN", "ZH_TW", "PT", "ES", "DE", "RU", "AR", "FR", "ID", "IT", "VI", "HI", "TH"},
             row}));
    for (int column = 0; column < 16; ++column) {
        SCOPED_TRACE(kCodes[column]);
        SetLanguage(kCodes[column]);
        EXPECT_EQ(STM::I().Lang_X(), column);
        EXPECT_EQ(STM::I().Trans("시작"), row[size_t(column)]);
    }
    // Upper-case codes read the same column; a code without a column reads English.
    for (const char* code : {"JA", "Zh_Tw"}) {
        SetLanguage(code);
        EXPECT_NE(STM::I().Trans("시작"), "start-en") << code;
    }
    // A code must match a header cell as a whole: "zh" is neither ZH_CN nor ZH_TW and falls back
    // to column 1.
    for (const char* code : {"xx", "", "zh"}) {
        SetLanguage(code);
        EXPECT_EQ(STM::I().Lang_X(), 1) << code;
        EXPECT_EQ(STM::I().Trans("시작"), "start-en") << code;
    }
}

TEST_F(TablesTest, TheLanguageColumnHoldsUntilItIsSetBack) {
    SetLanguage("ja");
    EXPECT_EQ(STM::I().Lang_X(), 2);
    // The source is replaced directly here, without SetLanguage, which would also clear the held
    // column. Only SetLang_X(-1) makes STM ask again, and "de" is then column 7.
    CoreLinks::I().currentLanguage = [] { return std::string("de"); };
    EXPECT_EQ(STM::I().Lang_X(), 2);
    STM::I().SetLang_X(-1);
    EXPECT_EQ(STM::I().Lang_X(), 7);
}

TEST_F(TablesTest, TranslationFindsItsRowWhateverTheLineBreaks) {
    std::vector<std::string> row(16, "Line one\r\nline two");
    row[0] = "첫 줄\r\n둘째 줄";
    std::vector<std::string> empty(16, "");
    empty[0] = "번역 없음";
    WriteTable("lang", Csv({LangRows()[0], row, empty}));
    SetLanguage("en");
    // The key in the table breaks its line with CR LF. LF alone, CR LF and CR CR LF all find it,
    // but a space in place of the break does not.
    for (const char* text : {"첫 줄\n둘째 줄", "첫 줄\r\n둘째 줄", "첫 줄\r\r\n둘째 줄"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(STM::I().Trans(text), "Line one\r\nline two");
    }
    EXPECT_EQ(STM::I().Trans("첫 줄 둘째 줄"), "첫 줄 둘째 줄");
    EXPECT_EQ(STM::I().Trans("없는 문장"), "없는 문장");
    // A row without a translation yet shows the Korean text.
    EXPECT_EQ(STM::I().Trans("번역 없음"), "번역 없음");
    SetLanguage("ko");
    // Even in Korean the answer is the table's cell, not the text passed in: LF goes in and CR LF
    // comes out.
    EXPECT_EQ(STM::I().Trans("첫 줄\n둘째 줄"), "첫 줄\r\n둘째 줄");
}

TEST_F(TablesTest, ARowShorterThanTheLanguageColumnShowsTheTextAndIsLogged) {
    // The row ends at column 1 while "ja" reads column 2.
    WriteTable("lang", "KO,EN,JA\r\n확인,OK\r\n");
    SetLanguage("ja");
    engine::LogCapture log;
    EXPECT_EQ(STM::I().Trans("확인"), "확인");
    EXPECT_TRUE(log.Contains("Localization 에러:"));
}

TEST_F(TablesTest, ArabicTranslationsComeInLogicalOrderForTheLabelsToOrder) {
    std::vector<std::string> row(16, "x");
    row[0] = "게임";
    row[9] = "لعبة جديدة";
    WriteTable("lang", Csv({LangRows()[0], row}));
    SetLanguage("ar");
    // Column 9 is Arabic. Trans hands the cell back unchanged, without the reversal of
    // Invert_ArabicText.
    EXPECT_EQ(STM::I().Trans("게임"), "لعبة جديدة");
}

TEST_F(TablesTest, ALabelIsTranslatedWheneverItsTextChangesAndOnlyThen) {
    SetLanguage("en");
    SceneObject* o = SceneObject::Create("Caption", parentObject);
    auto* label = o->AddComponent<widgets::UILabel>();
    // The text is set before the extension exists, so the first frame must also translate a text
    // that was already there.
    label->SetText("확인");
    o->AddComponent<LocalizationLabelExtension>();
    driver.Frame();
    EXPECT_EQ(label->text(), "OK");
    // A language change alone translates nothing again.
    SetLanguage("ko");
    driver.Frames(2);
    EXPECT_EQ(label->text(), "OK");
    label->SetText("취소");
    driver.Frame();
    EXPECT_EQ(label->text(), "취소");
    SetLanguage("en");
    label->SetText("오류");
    driver.Frame();
    EXPECT_EQ(label->text(), "Error");
    // Without a label the component switches itself off.
    auto* bare = SceneObject::Create("Bare")->AddComponent<LocalizationLabelExtension>();
    driver.Frame();
    EXPECT_FALSE(bare->enabled());
}

TEST(ArabicRuns, RunsOfTwoOrMoreArabicLettersAreReversedInPlace) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"abc 한글", "abc 한글"},
        {" ب ", " ب "},                         // a single letter stays
        {"بتث", "ثتب"},                         // three letters reversed
        {"بت abc ثج", "تب abc جث"},             // the Latin word and the word order stay
        {"بت،ث", "ث،تب"},                       // U+060C belongs to the block
        {"x؟بت", "x\xD8\xAA\xD8\xA8\xD8\x9F"},  // so does U+061F
        {"بت1ث", "تب1ث"},
        {"\xD8", "\xD8"},  // a cut sequence is left alone
    };
    // Reversal works on whole characters, not bytes. Anything outside the Arabic block ends a run:
    // in the case with the digit 1, the two letters before it swap and the single one after it
    // stays.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(STM::Invert_ArabicText(c.in), c.out);
    }
}

TEST_F(TablesTest, TablesAreReadFromTheStreamingAssets) {
    const std::string base = engine::Paths::StreamingAssetsDir();
    engine::Device::SetPlatform(engine::RuntimePlatform::Android);
    EXPECT_EQ(STM::I().PATH_SA("table/lang.u8csv"), "file://" + base + "/table/lang.u8csv");
    engine::Device::SetPlatform(engine::RuntimePlatform::IPhonePlayer);
    EXPECT_EQ(STM::I().PATH_SA("table/lang.u8csv"), "file://" + base + "/table/lang.u8csv");
    // The last test sets no platform of its own, so the one the fixture chose is put back.
    engine::Device::SetPlatform(engine::RuntimePlatform::Android);
}

// The tables the program ships, read through STM as the game reads them.
TEST(ShippedTables, EveryRowOfLangHoldsAllSixteenLanguagesAndTheItemTableItsCurrencies) {
    // Without the fixture nothing clears the shared STM and CoreLinks, so tables and language left
    // by earlier tests are dropped here, and STM again at the end.
    engine::Paths::SetAssetsDir("");
    CoreLinks::Reset();
    STM::Reset();
    STM& stm = STM::I();
    const STM::DataTable* lang = stm.Table_Load("lang");
    // The loop below dereferences the pointer, so a failed load has to end the test here.
    ASSERT_NE(lang, nullptr);
    ASSERT_GT(lang->size(), 1u);
    for (size_t r = 0; r < lang->size(); ++r) EXPECT_EQ((*lang)[r].size(), 16u) << "row " << r << ": " << (*lang)[r][0];
    // The captions of the dialogs' own buttons, in every language.
    for (const char* text : {"확인", "취소"}) {
        // Column 0 is the key itself and would equal the text, so the check starts at 1. SetLang_X
        // picks the column directly, with no language code involved.
        for (int column = 1; column < 16; ++column) {
            stm.SetLang_X(column);
            EXPECT_NE(stm.Trans(text), text) << text << " in column " << column;
        }
    }
    stm.SetLang_X(1);
    EXPECT_EQ(stm.Trans("확인"), "OK");
    const char* currencies[] = {"gold", "gem", "heart"};
    // The first currency is in row 0: this table has no header row, unlike the "item" table the
    // fixture writes.
    for (int row = 0; row < 3; ++row) EXPECT_EQ(stm.Table_Text("item", 0, row), currencies[row]);
    STM::Reset();
}

}  // namespace
