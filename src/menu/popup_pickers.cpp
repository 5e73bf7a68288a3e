/*
 * Builds two grid popups, one of flags and one of languages, and stores the picked code in Net_ST.
 * The template builder gives the popup its list panel, table and base cell; Start then hides the
 * base and has SetLayout fill the table through AddRow. AddRow records each row in maps keyed by
 * the row pointer, and a click looks its row up there to get the id. Emptying the list also raises
 * the repaint flag, which the next Update turns into one relayout. A language choice additionally
 * asks for a restart, and the answer comes back through CallBack.
 */
#include "menu/popup_pickers.hpp"

#include <algorithm>
#include <cctype>

#include "engine/log.hpp"
#include "engine/world.hpp"
#include "menu/menu_layout.hpp"
#include "net/net_st.hpp"
#include "ui/popup_layout.hpp"
#include "ui/stm.hpp"
#include "widgets/label.hpp"
#include "widgets/panel.hpp"
#include "widgets/play_tween.hpp"
#include "widgets/scroll_view.hpp"
#include "widgets/sprite.hpp"
#include "widgets/table.hpp"
#include "widgets/tween.hpp"

using engine::SceneObject;
using namespace widgets;

namespace {

// The cast to unsigned char is needed because tolower is undefined for negative values, which
// bytes above 127 become where char is signed.
std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// These codes head the flag list in this order. "none" is a real choice: ClickFlag accepts it
// without looking for a sprite.
const char* const kFixedFlags[] = {"none", "us", "in", "gb", "de", "fr", "kr", "br", "jp", "ca", "tw", "ru", "cn"};

}  // namespace

namespace menu {

// The base cell only lends its size to AddRow, so it is hidden before the real rows are made.
void PickerPopup::Start() {
    FourStatePopup::Start();
    if (m_RowBase_item) m_RowBase_item->SetActive(false);
    SetLayout();
}

void PickerPopup::Update() {
    auto* own = GetComponent<UIPanel>();
    auto* list = m_lang_item_panel ? m_lang_item_panel->GetComponent<UIPanel>() : nullptr;
    // Keeps the list's panel strictly above the popup's own one, checked per frame because either
    // depth may change. With both at 10 the list goes to 11; a list already at 12 stays there.
    if (own && list && own->depth() >= list->depth()) list->SetDepth(own->depth() + 1);
    if (m_tableRepaint) {
        // Lowered before the relayout, so a request raised while it runs is kept for the next
        // frame.
        m_tableRepaint = false;
        layout::Relayout(m_lang_item_table.get(), m_lang_item_panel.get());
    }
    FourStatePopup::Update();
}

// A linear search in pointer order, not list order; if two rows shared an id, the one met first in
// the map would be returned.
SceneObject* PickerPopup::RowOf(const std::string& id) const {
    for (const auto& [row, rowId] : m_dic_ids)
        if (rowId == id) return row;
    return nullptr;
}

void PickerPopup::ClearRows() {
    // This request also covers the rows added afterwards: AddRow does not raise the flag itself,
    // so code that adds rows without clearing first must raise it.
    m_tableRepaint = true;
    for (auto& [row, text] : m_dic_Items) {
        row->SetActive(false);
        SceneObject::Destroy(row);
    }
    // Both maps are keyed by raw pointers and must be emptied together with the rows, or they
    // would keep keys to destroyed objects.
    m_dic_Items.clear();
    m_dic_ids.clear();
}

// Returns null when the base cell or the table is gone; callers stop filling then, since further
// rows would fail in the same way.
SceneObject* PickerPopup::AddRow(const std::string& entry, const std::string& text, const std::string& id) {
    if (!m_RowBase_item || !m_lang_item_table) return nullptr;
    auto* base = m_RowBase_item->GetComponent<UIWidget>();
    // The size comes from the base cell's widget, with 120 by 60 as the fallback when it has none.
    const int w = base ? base->width() : 120, h = base ? base->height() : 60;
    SceneObject* row = ui::layout::Child(m_lang_item_table.get(), "Item_" + entry);
    row->transform().SetLocalScale(m_lang_item_table->transform().localScale());
    auto* sprite = ui::layout::Sprite(row, "panel_white", w, h, 3, true);
    (void)sprite;
    row->AddComponent<UIBoxCollider>();
    row->AddComponent<UIDragScrollView>();
    auto* button = row->AddComponent<ui::UIPopupButton>();
    button->gate = Gate();
    m_dic_Items[row] = text;
    m_dic_ids[row] = id;
    row->SetActive(true);
    return row;
}

}  // namespace menu

// ------------------------------------------------------------------ flags

std::vector<std::string> ScriptPopupFlag::FlagCodes(const std::vector<std::string>& atlasSprites) {
    std::vector<std::string> out(std::begin(kFixedFlags), std::end(kFixedFlags));
    // The search covers what was already appended, so a name repeated in the atlas is listed once.
    // An atlas of "kr", "mx", "us" adds just "mx" after the fixed codes. The comparison is
    // case-sensitive.
    for (const auto& name : atlasSprites)
        if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
    return out;
}

void ScriptPopupFlag::SetLayout() {
    ClearRows();
    try {
        auto atlas = UIAtlas::Load(kAtlas);
        // Without an atlas the name list is empty and the fixed codes still get their rows.
        const std::vector<std::string> codes = FlagCodes(atlas ? atlas->GetListOfSprites() : std::vector<std::string>{});
        engine::Ref<ScriptPopupFlag> self(this);
        for (const auto& code : codes) {
            SceneObject* row = AddRow(code, "Item_" + code, code);
            if (!row) break;
            auto* back = row->GetComponent<UISprite>();
            if (back) back->SetColor(Color::FromHex(0xF3EBDDFF));
            SceneObject* flag = ui::layout::Child(row, "Flag");
            auto* picture = flag->AddComponent<UISprite>();
            picture->SetAtlas(kAtlas);
            picture->SetSpriteName(code);
            // Leaves 10 units free on each side: a 124 by 90 cell gets a 104 by 70 picture.
            picture->SetDimensions(back ? back->width() - 20 : 90, back ? back->height() - 20 : 60);
            picture->SetDepth(4);
            engine::Ref<SceneObject> target(row);
            // The handler can outlive the popup or the row, so it holds references to both and
            // tests them before the call.
            row->GetComponent<ui::UIPopupButton>()->onClick.emplace_back(EventDelegate([self, target] {
                if (self && target) self->ClickFlag(target.get());
            }));
        }
    } catch (const std::exception& e) {
        // A failure ends the filling but not the popup: the rows added so far stay usable.
        engine::Log::Error(std::string("SetLayout 에러:") + e.what());
    }
}

void ScriptPopupFlag::ClickFlag(SceneObject* row) {
    auto it = m_dic_ids.find(row);
    if (it == m_dic_ids.end()) return;
    // Only a sprite of the flag atlas is ever stored.
    const std::string code = Lower(it->second);
    auto atlas = UIAtlas::Load(kAtlas);
    // The sprite is looked up under the recorded id, while the lower-case form is what gets
    // stored. A code without a sprite changes nothing and leaves the popup open.
    if (code != "none" && (!atlas || !atlas->GetSprite(it->second))) return;
    STM::I().SetLang_X(-1);
    Net_ST& net = Net_ST::I();
    net.m_FLAG = code;
    net.SAVETEXT("SELECT_FLAG", net.m_FLAG);
    Close();
}

// ------------------------------------------------------------------ languages

namespace {
const char* const kLanguageNames[] = {"한국어",   "English",    "日本語",   "简体中文",         "繁体中文", "Português",
                                      "Español",  "Deutsch",    "Русский", "العربية",          "Français", "Bahasa Indonesia",
                                      "Italiano", "tiếng Việt", "हिन्दी",    "ไทย"};
// Runs parallel to kLanguageNames: index 2 pairs "JA" with "日本語". The same index also selects the
// row of the "lang" table in SetLayout, so a new language needs the same position in all three.
const char* const kLanguageIds[] = {"KO", "EN", "JA", "ZH_CN", "ZH_TW", "PT", "ES", "DE",
                                    "RU", "AR", "FR", "ID",    "IT",    "VI", "HI", "TH"};
}  // namespace

ScriptPopupLanguage::ScriptPopupLanguage() {
    // PopupYesNo is given this method by its name, so the registered string must match the one
    // passed in ClickLang. An answer without parameters arrives as an empty code.
    RegisterMethod("CallBack", [this](const std::vector<std::string>& p) { CallBack(p.empty() ? "" : p[0]); });
}

const std::vector<std::string>& ScriptPopupLanguage::Codes() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. "ZH_CN" becomes "zh_cn", the form in which m_LANG is stored.
    static const std::vector<std::string> codes = [] {
        std::vector<std::string> out;
        for (const char* id : kLanguageIds) out.push_back(Lower(id));
        return out;
    }();
    return codes;
}

// m_LANG must match a lower-case code exactly: "ja" gives "日本語", while "JA" gives no value.
std::optional<std::string> ScriptPopupLanguage::CurrentLanguage() {
    const std::string& lang = Net_ST::I().m_LANG;
    for (size_t i = 0; i < Codes().size(); ++i)
        if (Codes()[i] == lang) return kLanguageNames[i];
    return std::nullopt;
}

void ScriptPopupLanguage::SetLayout() {
    ClearRows();
    try {
        const std::optional<std::string> current = CurrentLanguage();
        engine::Ref<ScriptPopupLanguage> self(this);
        for (size_t i = 0; i < std::size(kLanguageIds); ++i) {
            const std::string name = STM::I().Table_Text("lang", int(i), 0);
            SceneObject* row = AddRow(kLanguageIds[i], name, kLanguageIds[i]);
            if (!row) break;
            auto* back = row->GetComponent<UISprite>();
            // The mark compares the table's text with the name from kLanguageNames, so the two
            // must be spelled identically for the current language to stand out. Otherwise its row
            // is black like the others.
            if (back) back->SetColor(current && *current == name ? Color(kMarkR, kMarkG, kMarkB, 1) : Color(0, 0, 0, 1));
            SceneObject* label = ui::layout::Child(row, "Label");
            menu::layout::PlainLabel(label, 30, Color::White(), back ? back->width() - 20 : 200, 44, 4)->SetText(name);
            engine::Ref<SceneObject> target(row);
            row->GetComponent<ui::UIPopupButton>()->onClick.emplace_back(EventDelegate([self, target] {
                if (self && target) self->ClickLang(target.get());
            }));
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("SetLayout 에러:") + e.what());
    }
}

void ScriptPopupLanguage::ClickLang(SceneObject* row) {
    auto it = m_dic_ids.find(row);
    if (it == m_dic_ids.end()) return;
    const std::string code = Lower(it->second);
    if (std::find(Codes().begin(), Codes().end(), code) == Codes().end()) return;
    STM::I().SetLang_X(-1);
    // Remembered because the answer to the question arrives later, without the row; Translation
    // finds the id again through it.
    m_Select = row;
    Net_ST& net = Net_ST::I();
    net.m_LANG = code;
    net.SAVETEXT("SELECT_LANG", net.m_LANG);
    // The language is already stored when the question appears. The code "ok_번역" comes back to
    // CallBack and leads to the scene change.
    STM::I().PopupYesNo(this, &transform(), m_dic_Items[row], STM::I().Trans("게임을 재시작 합니다."), "CallBack",
                        "ok_번역", "", "");
}

void ScriptPopupLanguage::CallBack(const std::string& code) {
    engine::Log::Info("CallBack: " + code);
    if (code == "ok_번역") Translation();
    else if (code == "ok_CI페이지로이동") engine::Scenes::LoadScene("CiScene");
}

// Does nothing if no row was selected or if the rows were rebuilt since, because m_dic_ids then no
// longer holds the selected one.
void ScriptPopupLanguage::Translation() {
    auto it = m_Select ? m_dic_ids.find(m_Select.get()) : m_dic_ids.end();
    if (it == m_dic_ids.end()) return;
    STM::I().SetLang_X(-1);
    Net_ST& net = Net_ST::I();
    net.m_LANG = Lower(it->second);
    net.SAVETEXT("SELECT_LANG", net.m_LANG);
    engine::Scenes::LoadScene("CiScene");
}

// ------------------------------------------------------------------ templates

namespace menu {

namespace {

// T must have the three list fields set below and inherit from the popup base that Shell and
// Button expect. The row size is that of one cell, not of a whole line.
template <class T>
SceneObject* BuildPicker(SceneObject* parent, const char* name, const char* title, int columns, int rowW, int rowH) {
    constexpr int kWidth = 620, kHeight = 860;
    UIPlayTween* player = nullptr;
    SceneObject* root = ui::layout::Root(name, parent, &player);
    auto* popup = root->AddComponent<T>();
    SceneObject* body = ui::layout::Shell(root, player, popup);
    ui::layout::Frame(body, kWidth, kHeight);
    ui::layout::Label(ui::layout::Child(body, "Title", {0, kHeight / 2.f - 55}), title, 40, ui::layout::kTitleColor,
                      kWidth - 160, 56, 3);
    SceneObject* close =
        ui::layout::Button(body, "BtnClose", "icon_close", "", {kWidth / 2.f - 48, kHeight / 2.f - 48}, 64, 64, popup);
    ui::layout::Bind(close, popup, "Close");

    const int listW = kWidth - 60, listH = kHeight - 150;
    layout::VerticalList list = layout::List(body, "List", {0, -30}, listW, listH, listW, rowH, 1);
    auto* table = list.table->GetComponent<UITable>();
    table->columns = columns;
    table->padding = {4, 4};
    // The table lays cells out from their left edge: the columns centred in the list.
    const float used = float(columns * (rowW + 8));
    // The 8 in the width is the padding of 4 on both sides of a cell. Four flag columns take 4 *
    // (124 + 8) = 528, so the table starts at x = -264; its y is 355 - 45 - 4 = 306.
    list.table->transform().SetLocalPosition({-used / 2, float(listH) / 2 - float(rowH) / 2 - 4, 0});
    SceneObject* base = ui::layout::Child(list.table, "RowBase");
    base->AddComponent<UIWidget>()->SetDimensions(rowW, rowH);
    // These must be set before Start runs, since its SetLayout gets no rows from AddRow without
    // the table and the base.
    popup->m_lang_item_panel = list.panel;
    popup->m_lang_item_table = list.table;
    popup->m_RowBase_item = base;
    return root;
}

}  // namespace

// Must run before either popup is created by its template path. Both column sets fit the 560 wide
// list: flags use 528, languages 2 * (264 + 8) = 544.
void RegisterPickerTemplates() {
    engine::Templates::Register(ScriptPopupFlag::kTemplate, [](SceneObject* parent) {
        return BuildPicker<ScriptPopupFlag>(parent, "PopupFlag", "국기 선택", 4, 124, 90);
    });
    engine::Templates::Register(ScriptPopupLanguage::kTemplate, [](SceneObject* parent) {
        return BuildPicker<ScriptPopupLanguage>(parent, "PopupLanguage", "언어 선택", 2, 264, 64);
    });
}

}  // namespace menu
