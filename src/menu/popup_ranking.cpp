/*
 * Shows one ranking with the player's own place, the reward for each place and the time left to
 * the reset. Init loads the saved week score and nickname; during a game RankCall first settles
 * which score is higher, and then RequestRanking asks the server for the reward rules and the
 * list. The replies come in through Event, which hands them to Parsing_Reward and Parsing_Rank.
 * The two share m_listReward: the first fills it and Set_ICON reads it for every place shown. New
 * rows are laid out by the next Update.
 */
#include "menu/popup_ranking.hpp"

#include <algorithm>

#include "app/g.hpp"
#include "app/platform_manager.hpp"
#include "app/std.hpp"
#include "app/wall_clock.hpp"
#include "engine/log.hpp"
#include "engine/parse.hpp"
#include "engine/strings.hpp"
#include "engine/world.hpp"
#include "game/block_manager.hpp"
#include "game/player_manager.hpp"
#include "menu/popup_multi_ranking.hpp"
#include "menu/ranking_rows.hpp"
#include "net/net_st.hpp"
#include "services/game_service.hpp"
#include "ui/popup_layout.hpp"
#include "ui/stm.hpp"
#include "widgets/label.hpp"
#include "widgets/panel.hpp"
#include "widgets/play_tween.hpp"
#include "widgets/sprite.hpp"

using engine::SceneObject;
using namespace widgets;

namespace {
constexpr const char* kLeaderboardKey = "LeaderboardId";

// A missing object or label is skipped, so the parsing code can write to fields that a template
// leaves unset.
void Text(SceneObject* o, const std::string& text) {
    if (auto* l = o ? o->GetComponent<UILabel>() : nullptr) l->SetText(text);
}
EventRef Self(MSG_Event* e) { return EventRef(e); }

// Puts all pairs on one line, for example "[GET]  [score_week:120]  [nick:abc]".
void WarnValues(const char* head, const PrivateValues& values) {
    std::string line = head;
    for (const auto& [key, value] : values) line += "  [" + key + ":" + value + "]";
    engine::Log::Warning(line);
}
}  // namespace

ScriptPopupRanking::ScriptPopupRanking() {
    // The buttons made in Build are bound by these names, so a renamed string has to change in
    // both places.
    RegisterMethod("Show_RewardList", [this](const std::vector<std::string>&) { Show_RewardList(); });
    RegisterMethod("Click_LeaderBoard", [this](const std::vector<std::string>&) { Click_LeaderBoard(); });
    RegisterMethod("CallBack", [this](const std::vector<std::string>& p) { CallBack(p.empty() ? "" : p[0]); });
}

void ScriptPopupRanking::Start() {
    FourStatePopup::Start();
    // The template row lives in the same table as the real rows and must not show among them.
    if (m_row_rank) m_row_rank->SetActive(false);
}

void ScriptPopupRanking::Init(const std::string& title, const std::string& type) {
    // Stored before the load starts, because the requests sent when it finishes read the type from
    // here.
    m_click_rank_type = type;
    Text(m_titleLabel.get(), title);
    // The pairs carry the defaults and receive the loaded values. The callback reads them by
    // position, score first and nickname second, so their order is fixed. Shared ownership keeps
    // them alive until it has run.
    auto values = std::make_shared<PrivateValues>(PrivateValues{{"score_week", "0"}, {"nick", ""}});
    engine::Ref<ScriptPopupRanking> self(this);
    StartTask(Net_ST::I().OFF_Load(values, [self, values] {
        // The popup may have been destroyed while the load was under way.
        if (!self) return;
        WarnValues("[GET]", *values);
        const std::string& week = (*values)[0].second;
        // An empty text counts as a score of 0 and "120" as 120. Text that is no number is logged
        // and ends the opening here, with no ranking requested.
        const auto score = week.empty() ? std::optional<int>(0) : engine::ParseInt<int>(week);
        if (!score) {
            engine::Log::Error("랭킹 점수 형식 에러: [" + week + "]");
            return;
        }
        self->m_net_highscore = *score;
        // An empty nickname keeps the one already known, which Parsing_Rank shows as the player's
        // name.
        if (!(*values)[1].second.empty()) STD::I().m_myNick = (*values)[1].second;
        // IsInGame is a hook that may be unset, so it is tested before it is called.
        if (ScriptPopupMultiRanking::IsInGame && ScriptPopupMultiRanking::IsInGame())
            self->RankCall();
        else
            self->RequestRanking();
    }, false));
}

// Settles the local and the saved week score before the ranking is requested. Without a player
// there is nothing to compare and the request goes out directly.
void ScriptPopupRanking::RankCall() {
    PlayerManager* player = PlayerManager::Instance();
    BlockManager* blocks = BlockManager::Instance();
    if (!player) {
        RequestRanking();
        return;
    }
    // The stage reached in the running game counts as a score. With a highscore of 40 at stage 55
    // it becomes 55: a saved 50 is then replaced by 55, while a saved 60 is copied to the player
    // and nothing is uploaded.
    if (blocks) player->highscore = std::max(player->highscore, int(blocks->stage));
    if (m_net_highscore >= player->highscore) {
        player->highscore = m_net_highscore;
        RequestRanking();
        return;
    }
    // Only a better week score than the server's goes up.
    m_net_highscore = player->highscore;
    if (GameSupportBase* game = G::Platform().Game()) game->ReportLeaderboardScore(kLeaderboardKey, player->highscore);
    auto values = std::make_shared<PrivateValues>(PrivateValues{{"score_week", std::to_string(player->highscore)}});
    engine::Ref<ScriptPopupRanking> self(this);
    // The ranking is requested from the callback, once the save has ended, so that the request
    // does not overtake the new score.
    StartTask(Net_ST::I().OFF_Save(values, [self, values] {
        WarnValues("[GET]", *values);
        if (self) self->RequestRanking();
    }, false));
}

void ScriptPopupRanking::RequestRanking() {
    // The reward rules are asked for ahead of the list because Set_ICON needs them to pick the
    // reward of each row.
    Net_ST::I().Call_RankInfo(Self(this), m_click_rank_type);
    menu::layout::ClearRows(m_item_table.get());
    LoadRank(0, kRankCount);
}

void ScriptPopupRanking::LoadRank(int startPos, int length) {
    // The start position is kept because the reply is parsed later, and FillRankRows needs it
    // then.
    m_mail_startPos = startPos;
    m_mail_length = length;
    Net_ST::I().Call_RankMy(Self(this), m_click_rank_type, startPos, length, std::nullopt);
}

void ScriptPopupRanking::Event(MSG_TYPE type, MSG_paser* parser) {
    // Replies that arrive while the popup closes are dropped; handling them would set the state
    // back to READY_TOUCH and undo the closing.
    if (m_UI_SATATE == UI_STATE::CLOSE_ANI || m_UI_SATATE == UI_STATE::CLOSED) return;
    if (type == MSG_TYPE::RANK_MY && parser) {
        Parsing_Rank(*parser);
    } else if (type == MSG_TYPE::RANK_INFO && parser) {
        Parsing_Reward(*parser);
        // Leaves before the state change: the reward rules alone do not make the popup ready for
        // touches, the list or a default event does.
        return;
    } else {
        STM::I().Default_Event(this, object().transform().parent(), type, parser);
    }
    m_UI_SATATE = UI_STATE::READY_TOUCH;
}

// Fills m_reward_info, the raw text for the reward list popup, and m_listReward, the rules for
// Set_ICON. If no reset time is returned, no countdown is written here.
void ScriptPopupRanking::Parsing_Reward(MSG_paser& parser) {
    // This table's reply has one field more before the reset.
    const auto when = menu::ReadRankReward(parser, 1, m_reward_info, m_listReward, m_finishDayLabel.get());
    // The reset is in UTC; shown once, without seconds.
    if (when) Text(m_finishDayLabel.get(), menu::CountdownTextNoSeconds(menu::LeftUntilUtc(*when, WallClock::Now())));
}

void ScriptPopupRanking::Parsing_Rank(MSG_paser& parser) {
    m_tableRepaint = true;
    // The head has to be read before the rows, since both are taken in turn from the same parser.
    const menu::RankHead head = menu::ReadRankHead(parser);
    const std::string& myNick = STD::I().m_myNick;
    Text(m_info_full_user.get(), std::to_string(head.userCount));
    Text(m_my_nick.get(), myNick);
    // If the own place cannot be parsed, the upper rank, score and reward box keep their former
    // state, while the list below is still filled.
    if (auto own = menu::ParseOwnPlace(head.ownPlace)) {
        Text(m_my_rank.get(), std::to_string(own->rank));
        Text(m_my_point.get(), std::to_string(own->score));
        if (m_my_reward) {
            m_my_reward->SetActive(true);
            Set_ICON(head.userCount, own->rank, own->score, m_my_reward.get());
        }
    }
    // The callback borrows the local head by reference, so it must not be kept beyond this call.
    // It gives each row the reward that fits its rank and score.
    menu::FillRankRows(parser, head.rowCount, m_mail_startPos, myNick, m_row_builder, m_item_table.get(),
                       {kOwnColor, kOtherColor, "", std::nullopt}, [this, &head](SceneObject* row, int rank, int score) {
                           Set_ICON(head.userCount, rank, score, menu::layout::Find(row, "Sprite_보상박스"));
                       });
    Text(m_my_nick_mr.get(), myNick);
    // The lower place shows the raw parts: "7:1200" gives rank 7 and score 1200. The colon is
    // checked first because parts[1] is read without a further test.
    if (head.ownPlace.find(':') != std::string::npos) {
        const std::vector<std::string> parts = engine::Split(head.ownPlace, ':');
        Text(m_my_rank_mr.get(), parts[0]);
        Text(m_my_point_mr.get(), parts[1]);
    }
}

// The rule depends on the number of players as well as on rank and score. Without a matching rule
// the count and the icon are left alone; an item count of 3 reads "x3".
void ScriptPopupRanking::Set_ICON(int userCount, int rank, int point, SceneObject* box) {
    const menu::reward_obj* rule = menu::PlaceReward(m_listReward, userCount, rank, point, box);
    if (!rule) return;
    menu::layout::SetText(box, "Label_갯수", "x" + std::to_string(rule->item_count));
    SceneObject* icon = menu::layout::Find(box, "Sprite_아이콘");
    menu::layout::SetItemIcon(icon ? icon->GetComponent<UISprite>() : nullptr, rule->item_row);
}

void ScriptPopupRanking::Show_RewardList() {
    // Closes only if the reward list really opened. Its text is empty until the RANK_INFO reply
    // has been parsed.
    if (menu::OpenRewardList(&object(), "랭킹 보상", m_reward_info)) Close();
}

void ScriptPopupRanking::Click_LeaderBoard() {
    // Uses the same key under which RankCall reports the score; on a platform without a game
    // service the button does nothing.
    if (GameSupportBase* game = G::Platform().Game()) game->ShowLeaderboardUi(kLeaderboardKey);
}

void ScriptPopupRanking::CallBack(const std::string& text) { engine::Log::Info("CallBack: " + text); }

// The parameters are taken by value so that the coroutine keeps its own copies across the wait.
// The result is shared with the callback, which may hold on to it, and an empty callback is
// allowed.
engine::Task ScriptPopupRanking::ProcessStartAuth(ServiceType serviceType,
                                                  std::function<void(std::shared_ptr<AuthResult>)> completeAction) {
    auto result = std::make_shared<AuthResult>();
    co_await G::Platform().ProcessAuth(serviceType, result);
    if (completeAction) completeAction(result);
}

void ScriptPopupRanking::Update() {
    if (m_tableRepaint) {
        // However many replies asked for it, one relayout per frame is enough.
        m_tableRepaint = false;
        menu::layout::Relayout(m_item_table.get(), m_item_panel.get());
    }
    FourStatePopup::Update();
}

namespace menu {

namespace {
constexpr int kWidth = 680, kHeight = 1180;
constexpr int kRowWidth = 600, kRowHeight = 78;
const Color kDark = Color::FromHex(0x5A3E2BFF);
const Color kRowBack = Color::FromHex(0x4A6E96FF);
const Color kRowBody = Color::FromHex(0x36587EFF);

// The ranking row, on a dark ground so that the white and yellow texts read.
SceneObject* Row(SceneObject* parent) {
    SceneObject* row = layout::RankRow(parent, kRowWidth, kRowHeight, 150);
    SceneObject* back = ui::layout::Child(row, "Back");
    // The back is 4 units lower than the row, 74 of 78, which leaves a gap between neighbouring
    // rows.
    ui::layout::Sprite(back, "panel_white", kRowWidth, kRowHeight - 4, 3, true)->SetColor(kRowBack);
    if (SceneObject* body = layout::Find(row, "Sprite_본문박스"))
        if (auto* s = body->GetComponent<UISprite>()) s->SetColor(kRowBody);
    // The reward box sits at the right end: the body stops before it.
    if (SceneObject* body = layout::Find(row, "Sprite_본문박스"))
        if (auto* w = body->GetComponent<UIWidget>()) {
            w->rightAnchor.absolute = -160;
            // Applies the changed anchor at once instead of leaving the old width in place.
            w->UpdateAnchors();
        }
    return row;
}

// One own-place box: rank, nickname and score labels named after the fields they fill.
struct OwnBox {
    SceneObject *rank, *nick, *point;
};
// The labels are children of the body, not of the box, so their places are worked out from the
// box's left edge. A width of 600 gives left = -300 and puts rank, nickname and score at x = -250,
// -70 and 80.
OwnBox OwnPlace(SceneObject* body, const std::string& name, float y, Color fill, int width) {
    SceneObject* box = ui::layout::Child(body, name, {0, y});
    ui::layout::Sprite(box, "panel_white", width, 80, 3, true)->SetColor(fill);
    const float left = -float(width) / 2;
    OwnBox out;
    out.rank = ui::layout::Child(body, name + "_Rank", {left + 50, y});
    layout::PlainLabel(out.rank, 34, ScriptPopupRanking::kOwnColor, 90, 60, 5);
    out.nick = ui::layout::Child(body, name + "_Nick", {left + 230, y});
    layout::PlainLabel(out.nick, 30, Color::White(), 240, 60, 5, UILabel::Alignment::Left);
    out.point = ui::layout::Child(body, name + "_Point", {left + 380, y});
    layout::PlainLabel(out.point, 30, Color::White(), 110, 60, 5, UILabel::Alignment::Right);
    return out;
}

SceneObject* Build(SceneObject* parent) {
    UIPlayTween* player = nullptr;
    SceneObject* root = ui::layout::Root("PopupRanking", parent, &player);
    auto* popup = root->AddComponent<ScriptPopupRanking>();
    SceneObject* body = ui::layout::Shell(root, player, popup);
    ui::layout::Frame(body, kWidth, kHeight);

    SceneObject* title = ui::layout::Child(body, "Title", {-60, 530});
    ui::layout::Label(title, "", 44, ui::layout::kTitleColor, 420, 60, 3);
    // The title is created empty; Init writes it.
    popup->m_titleLabel = title;
    SceneObject* close = ui::layout::Button(body, "BtnClose", "button_grey", "닫기", {250, 530}, 130, 70, popup);
    ui::layout::Bind(close, popup, "Close");

    SceneObject* info = ui::layout::Child(body, "Label_참여", {-200, 455});
    ui::layout::Label(info, "참여 인원", 28, kDark, 160, 40, 3);
    SceneObject* users = ui::layout::Child(body, "Label_전체", {-70, 455});
    layout::PlainLabel(users, 28, kDark, 100, 40, 3, UILabel::Alignment::Left);
    popup->m_info_full_user = users;
    SceneObject* reset = ui::layout::Child(body, "Label_초기화", {170, 455});
    layout::PlainLabel(reset, 28, Color::FromHex(0xB0462EFF), 260, 40, 3, UILabel::Alignment::Right);
    popup->m_finishDayLabel = reset;

    // The own place above the list, with its reward box.
    const OwnBox top = OwnPlace(body, "MyPlace", 375, Color::FromHex(0x3E6FA8FF), 600);
    popup->m_my_rank = top.rank;
    popup->m_my_nick = top.nick;
    popup->m_my_point = top.point;
    // Sits at the height of the own place and to the right of its score label, inside the box that
    // ends at x = 300.
    popup->m_my_reward = layout::RewardBox(body, {215, 375}, 6);

    layout::VerticalList list = layout::List(body, "ItemPanel", {0, -40}, 620, 720, kRowWidth, kRowHeight, 1);
    popup->m_item_panel = list.panel;
    popup->m_item_table = list.table;
    // The same builder makes the template row here and the real rows in Parsing_Rank, so a change
    // to Row reaches both.
    popup->m_row_builder = Row;
    popup->m_row_rank = Row(list.table);
    popup->m_row_rank->SetName("Row_Template");

    // The second own place, under the list.
    const OwnBox below = OwnPlace(body, "MyPlace_mr", -445, Color::FromHex(0x2F5580FF), 600);
    // This second place has no reward box, and its rank and score are filled from the unparsed
    // text.
    popup->m_my_rank_mr = below.rank;
    popup->m_my_nick_mr = below.nick;
    popup->m_my_point_mr = below.point;

    SceneObject* rewards = ui::layout::Button(body, "BtnReward", "button_blue", "보상 목록", {-160, -535}, 270, 80, popup);
    // The bound names must be those registered in the constructor.
    ui::layout::Bind(rewards, popup, "Show_RewardList");
    SceneObject* board = ui::layout::Button(body, "BtnLeaderBoard", "button_green", "리더보드", {160, -535}, 270, 80, popup);
    ui::layout::Bind(board, popup, "Click_LeaderBoard");
    return root;
}
}  // namespace

// Has to run before an opener creates the popup from kTemplate.
void RegisterPopupRankingTemplate() { engine::Templates::Register(ScriptPopupRanking::kTemplate, Build); }

}  // namespace menu
