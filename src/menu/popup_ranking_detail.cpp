/*
 * Lists the reward rules of a ranking, one row per rule with its condition, item and count. Init
 * gets the rules as one text and Parsing_Info cuts it into a count followed by three tokens per
 * rule. The rows come from the builder that the template stores in the popup, and their labels are
 * found by name. Adding rows only raises a flag; the next Update lays them out.
 */
#include "menu/popup_ranking_detail.hpp"

#include "engine/log.hpp"
#include "engine/parse.hpp"
#include "engine/strings.hpp"
#include "engine/world.hpp"
#include "ui/reward_item_text.hpp"
#include "net/msg_paser.hpp"
#include "ui/popup_layout.hpp"
#include "widgets/play_tween.hpp"
#include "widgets/scroll_view.hpp"
#include "widgets/table.hpp"

using engine::SceneObject;
using namespace widgets;

void ScriptPopupRanking_Detail::Start() {
    FourStatePopup::Start();
    // The template row stands in the same table as the rules and would otherwise show as an extra
    // one.
    if (m_row_info) m_row_info->SetActive(false);
}

// Parsing errors leave this method as exceptions, so the caller has to expect them; the title is
// already set by then.
void ScriptPopupRanking_Detail::Init(const std::string& title, const std::string& info) {
    if (auto* l = m_titleLabel ? m_titleLabel->GetComponent<UILabel>() : nullptr) l->SetText(title);
    Parsing_Info(info);
}

// The kinds must match the received text exactly. "A점 이상" with 500 gives "500 Score Higher"; a
// kind not listed is taken as a percentage, so 10 gives "In the 10% Rank".
std::string ScriptPopupRanking_Detail::ConditionText(const std::string& kind, const std::string& a) {
    if (kind == "A점 이상") return a + " Score Higher";
    if (kind == "A위 이내") return a + " Rank Higher";
    if (kind == "A위 이외") return a + " Rank Lower";
    return "In the " + a + "% Rank";
}

void ScriptPopupRanking_Detail::Parsing_Info(const std::string& text) {
    MSG_paser p(text, 0);
    // Raised before the parsing, so that rows made ahead of a failure are still laid out.
    m_tableinfoRepaint = true;
    const std::string countText = p.NextToken();
    const auto n = engine::ParseInt<int>(countText, 0, 1000);
    // A count that does not parse within 0 to 1000 stops here before any row is made. A count of 0
    // is valid and gives an empty list.
    if (!n) throw std::invalid_argument("the rule count [" + countText + "] is not a decimal");
    const auto lookup = ui::reward_text::TableLookup();
    for (int i = 0; i < *n; ++i) {
        try {
            // The three tokens must be read in this order, and all of them before the row is made,
            // so a failed read leaves no half-filled row behind.
            const std::string kind = p.NextToken();
            const std::string a = p.NextToken();
            const std::string items = p.NextToken();
            SceneObject* row = menu::layout::NewRow(m_row_builder, m_info_table.get(), "Info_" + std::to_string(i));
            // A rule may name several items separated by commas, but a row has space for one. The
            // first whose key is found in the table is shown and the break skips the rest: if the
            // first of three is unknown, the second appears.
            for (const std::string& raw : engine::Split(items, ',')) {
                const ui::reward_text::Piece piece = ui::reward_text::Cut(raw);
                const auto itemRow = ui::reward_text::ItemRow(piece.key, lookup);
                if (!itemRow) continue;
                menu::layout::SetText(row, "Label_순위", ConditionText(kind, a));
                menu::layout::SetText(row, "Label_아이템명", menu::layout::ItemName(*itemRow));
                menu::layout::SetText(row, "Label_갯수", "x" + piece.count);
                SceneObject* icon = menu::layout::Find(row, "Sprite_아이콘");
                menu::layout::SetItemIcon(icon ? icon->GetComponent<UISprite>() : nullptr, *itemRow);
                break;
            }
        } catch (const std::exception& e) {
            engine::Log::Info("ScriptPopupMail.파싱 [" + std::to_string(i) + "]열 에러:" + e.what());
            // Logged with its zero-based index and passed on, which ends the whole list; the rows
            // of earlier rules remain.
            throw;
        }
    }
}

void ScriptPopupRanking_Detail::Update() {
    if (m_tableinfoRepaint) {
        // Cleared first, so a request made during the relayout is served in the next frame.
        m_tableinfoRepaint = false;
        menu::layout::Relayout(m_info_table.get(), m_info_panel.get());
    }
    FourStatePopup::Update();
}

namespace menu {

namespace {
constexpr int kWidth = 640, kHeight = 900, kRowWidth = 580, kRowHeight = 86;
const Color kDark = Color::FromHex(0x5A3E2BFF);

// The child names are the ones Parsing_Info searches for, so they must change together. The
// collider and the drag component let a drag that starts on a row scroll the list.
SceneObject* InfoRow(SceneObject* parent) {
    SceneObject* row = SceneObject::Create("Row", parent);
    row->AddComponent<UIWidget>()->SetDimensions(kRowWidth, kRowHeight);
    row->AddComponent<UIBoxCollider>();
    row->AddComponent<UIDragScrollView>();
    SceneObject* back = ui::layout::Child(row, "Back");
    ui::layout::Sprite(back, "panel_white", kRowWidth, kRowHeight - 6, 4, true)->SetColor(Color::FromHex(0xFFF3DCFF));
    SceneObject* condition = ui::layout::Child(row, "Label_순위", {-150, 0});
    layout::PlainLabel(condition, 28, kDark, 260, 60, 5, UILabel::Alignment::Left);
    SceneObject* icon = ui::layout::Child(row, "Sprite_아이콘", {40, 0});
    // Only a first picture: SetItemIcon is called with the rule's item once one is found.
    ui::layout::Sprite(icon, "icon_gem", 52, 52, 5, false);
    SceneObject* name = ui::layout::Child(row, "Label_아이템명", {150, 0});
    layout::PlainLabel(name, 26, kDark, 140, 60, 5, UILabel::Alignment::Left);
    SceneObject* count = ui::layout::Child(row, "Label_갯수", {245, 0});
    layout::PlainLabel(count, 28, Color::FromHex(0xB0462EFF), 80, 60, 5, UILabel::Alignment::Right);
    return row;
}

SceneObject* Build(SceneObject* parent) {
    UIPlayTween* player = nullptr;
    SceneObject* root = ui::layout::Root("PopupRanking_Detail", parent, &player);
    auto* popup = root->AddComponent<ScriptPopupRanking_Detail>();
    SceneObject* body = ui::layout::Shell(root, player, popup);
    ui::layout::Frame(body, kWidth, kHeight);
    SceneObject* title = ui::layout::Child(body, "Title", {0, 390});
    ui::layout::Label(title, "", 42, ui::layout::kTitleColor, 460, 60, 3);
    popup->m_titleLabel = title;
    layout::VerticalList list = layout::List(body, "InfoPanel", {0, 0}, kRowWidth + 10, 660, kRowWidth, kRowHeight, 1);
    popup->m_info_panel = list.panel;
    popup->m_info_table = list.table;
    // Must be set before Init, whose parsing makes its rows through it.
    popup->m_row_builder = InfoRow;
    popup->m_row_info = InfoRow(list.table);
    popup->m_row_info->SetName("Row_Template");
    SceneObject* ok = ui::layout::Button(body, "BtnOk", "button_blue", "확인", {0, -385}, 240, 84, popup);
    ui::layout::Bind(ok, popup, "Close");
    return root;
}
}  // namespace

// Links the template path to Build and has to run before the popup is created by that path.
void RegisterPopupRankingDetailTemplate() { engine::Templates::Register(ScriptPopupRanking_Detail::kTemplate, Build); }

}  // namespace menu
