/*
 * Runs the ranking popup with its weekly and best tabs, from the choice of a tab to the rows on
 * screen. Online, a tab change starts a chain: on the weekly tab RewardCheck first, until the mail
 * list has been read once, then StartLoad for the stored scores, RankCall to save better ones
 * while in game, and RankEnd to ask for reward rules and ranks. The answers return through Event,
 * which fills labels, rows and reward boxes. Offline, ShowOffline puts the local score in their
 * place. Update drives the tab animation, the table repaint and the countdown.
 */
#include "menu/popup_multi_ranking.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "app/g.hpp"
#include "app/platform_manager.hpp"
#include "app/std.hpp"
#include "app/wall_clock.hpp"
#include "engine/log.hpp"
#include "engine/parse.hpp"
#include "engine/prefs.hpp"
#include "engine/strings.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "game/block_manager.hpp"
#include "game/game_services.hpp"
#include "game/player_manager.hpp"
#include "menu/mail_names.hpp"
#include "menu/ranking_rows.hpp"
#include "services/game_service.hpp"
#include "ui/popup_layout.hpp"
#include "ui/stm.hpp"
#include "widgets/button.hpp"
#include "widgets/label.hpp"
#include "widgets/panel.hpp"
#include "widgets/play_tween.hpp"
#include "widgets/sprite.hpp"
#include "widgets/table.hpp"

using engine::SceneObject;
using namespace widgets;
using menu::reward_obj;

namespace {
constexpr int kMyBodyRightBase = -40;  // the own body's right edge with no reward box
// Extra room for the reward box on the weekly tab: the own body's right edge then sits at -40 -
// 100 = -140.
constexpr int kMyBodyRewardInset = 100;
constexpr int kRowBodyRewardInset = 91;
constexpr const char* kLeaderboardKey = "LeaderboardId";
const Color kNoNameGrey(0.5f, 0.5f, 0.5f, 1);

UILabel* LabelOf(SceneObject* o) { return o ? o->GetComponent<UILabel>() : nullptr; }
void Text(SceneObject* o, const std::string& text) {
    if (auto* l = LabelOf(o)) l->SetText(text);
}
EventRef Self(MSG_Event* e) { return EventRef(e); }

// The first component of type T among the object's children (and the object itself).
template <class T>
T* FirstIn(SceneObject* o) {
    // The object itself wins, then the search goes depth first in child order, so a tab's own
    // sprite is found before one nested in it.
    if (!o) return nullptr;
    if (auto* c = o->GetComponent<T>()) return c;
    for (int i = 0; i < o->transform().childCount(); ++i)
        if (auto* c = FirstIn<T>(&o->transform().GetChild(i)->object())) return c;
    return nullptr;
}

Color Blend(Color a, Color b, float t) {
    return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
}

// Both must match: a mail that carries the tag but comes from another sender does not count as a
// reward.
bool IsMatchingRewardMail(const std::string& senderId, const std::string& titleField) {
    return titleField == menu::kRankRewardMailTag && senderId == menu::kSystemSenderId;
}
}  // namespace

// The play scene ("Game") or the game half of "MainScene".
std::function<bool()> ScriptPopupMultiRanking::IsInGame = [] { return GameServices::I().InGame(); };

ScriptPopupMultiRanking::ScriptPopupMultiRanking() {
    // Tab and the button bindings in Build refer to these names as strings, so both sides must be
    // renamed together.
    RegisterMethod("OnWeeklyTabClicked", [this](const std::vector<std::string>&) { OnWeeklyTabClicked(); });
    RegisterMethod("OnBestTabClicked", [this](const std::vector<std::string>&) { OnBestTabClicked(); });
    RegisterMethod("Show_RewardList", [this](const std::vector<std::string>&) { Show_RewardList(); });
    RegisterMethod("Show_LeaderBoard", [this](const std::vector<std::string>&) { Show_LeaderBoard(); });
    RegisterMethod("CallBack", [this](const std::vector<std::string>& p) { CallBack(p.empty() ? "" : p[0]); });
}

// Gives the server's name for a tab. Any other value throws, so m_tab_type must hold one of the
// two tabs before RankEnd or LoadRank runs.
std::string ScriptPopupMultiRanking::GetTabTypeToRankType(TAB_TYPE tabType) {
    switch (tabType) {
        case TAB_TYPE::WEEKLY: return "score_week";
        case TAB_TYPE::BEST: return "score_best";
        default: throw std::out_of_range("tabType");
    }
}

void ScriptPopupMultiRanking::Start() {
    FourStatePopup::Start();
    if (m_row_rank) m_row_rank->SetActive(false);
    // Puts the list's panel one depth above the popup's own, so that the rows are drawn over its
    // frame. Without both panels the depths stay as they are.
    if (m_item_panel && object().GetComponent<UIPanel>())
        if (auto* panel = m_item_panel->GetComponent<UIPanel>())
            panel->SetDepth(object().GetComponent<UIPanel>()->depth() + 1);
}

// Dialogs go under the parent given to Init, or else under the popup's own parent. The result can
// be null, which SetTab and RewardCheck test before opening a dialog.
engine::Transform* ScriptPopupMultiRanking::DialogParent() {
    if (PopParent) return &PopParent->transform();
    return object().transform().parent();
}

void ScriptPopupMultiRanking::Init(SceneObject* popParent, bool isPopup) {
    // Stored before SetTab, which may at once open the loading dialog under this parent.
    PopParent = popParent;
    m_is_popup = isPopup;
    SetTab(TAB_TYPE::WEEKLY);
}

void ScriptPopupMultiRanking::SetTab(TAB_TYPE tabType) {
    const bool reachable = Net_ST::I().IsConnect();
    // A click on the current tab does nothing, unless the connection has come or gone since the
    // last switch; then the tab is loaded again or shown offline.
    if (tabType == m_tab_type && reachable == m_lastNetConnected) return;
    // Set before a load starts, because the later steps read the tab from this member instead of
    // getting it passed along.
    m_tab_type = tabType;
    m_lastNetConnected = reachable;
    if (OnlineRoot) OnlineRoot->SetActive(reachable);
    if (OfflineRoot) OfflineRoot->SetActive(!reachable);
    if (reachable) {
        // Until the mail list has been read once, the weekly tab goes through the reward check,
        // and FinishRewardCheck then calls StartLoad. The best tab loads directly.
        if (tabType == TAB_TYPE::WEEKLY && !rewardChecked) {
            // One check at a time: a second WEEKLY click while it runs waits for its StartLoad.
            if (!rewardCheckRunning_) {
                if (engine::Transform* parent = DialogParent()) {
                    SceneObject* loading = STM::I().PopupLoading(parent);
                    if (loading) {
                        loading->transform().SetLocalPosition({0, 0, 0});
                        loading->transform().SetLocalScale({1, 1, 1});
                    }
                    m_loading = loading;
                }
                // Raised before the task starts and lowered in FinishRewardCheck, which each way
                // out of RewardCheck calls. An exit added there without that call would leave the
                // weekly tab waiting for good.
                rewardCheckRunning_ = true;
                StartTask(RewardCheck());
            }
        } else {
            StartLoad();
        }
    } else {
        ShowOffline();
    }
    StartTapAnimation();
}

// Shows what is known without the server: the nickname and the local score of the chosen tab, 0
// when there is no player manager. Rank, number of users and reward get placeholders.
void ScriptPopupMultiRanking::ShowOffline() {
    menu::layout::ClearRows(m_item_table.get());
    Text(m_finishDayLabel.get(), "");
    Text(m_info_full_user.get(), "?");
    Text(m_my_nick.get(), STD::I().m_myNick);
    Text(m_my_rank.get(), "N/A");
    PlayerManager* player = PlayerManager::Instance();
    const int local = player ? (m_tab_type == TAB_TYPE::WEEKLY ? player->highscore : player->bestscore) : 0;
    Text(m_my_point.get(), std::to_string(local));
    menu::layout::SetText(m_my_reward.get(), "Label_갯수", "?");
}

void ScriptPopupMultiRanking::StartLoad() {
    // The order matters: the callback reads the values by index, 0 for the week, 1 for the best
    // score, 2 for the nickname. The list is shared so that it lives until the callback has run.
    auto values = std::make_shared<PrivateValues>(PrivateValues{{"score_week", "0"}, {"score_best", "0"}, {"nick", ""}});
    // The callback may run after the popup is gone, so it holds a Ref and tests it instead of
    // using a bare this.
    engine::Ref<ScriptPopupMultiRanking> self(this);
    StartTask(Net_ST::I().OFF_Load(values, [self, values] {
        if (!self) return;
        std::string line = "[GET]";
        for (const auto& [key, value] : *values) line += "  [" + key + ":" + value + "]";
        engine::Log::Warning(line);
        // An empty score counts as 0, while text that does not parse gives no value.
        auto number = [](const std::string& v) { return v.empty() ? std::optional<int>(0) : engine::ParseInt<int>(v); };
        const auto week = number((*values)[0].second);
        const auto best = number((*values)[1].second);
        // Stops the chain before either score is taken over, so a malformed value is not mistaken
        // for 0 and saved back by RankCall. No ranks are requested in that case.
        if (!week || !best) {
            engine::Log::Error("랭킹 점수 형식 에러: [" + (*values)[0].second + "][" + (*values)[1].second + "]");
            return;
        }
        self->m_net_highscore = *week;
        self->m_net_bestscore = *best;
        // An empty nickname from the server keeps the one already known.
        if (!(*values)[2].second.empty()) STD::I().m_myNick = (*values)[2].second;
        // In game the running stage may beat the stored scores, so they are saved before the ranks
        // are requested. The first test is needed because calling an empty std::function throws.
        if (IsInGame && IsInGame())
            self->RankCall();
        else
            self->RankEnd();
    }, false));
}

void ScriptPopupMultiRanking::RankCall() {
    PlayerManager* player = PlayerManager::Instance();
    BlockManager* blocks = BlockManager::Instance();
    // Without a block manager the stage counts as 0, which cannot raise a score above 0.
    const int stage = blocks ? int(blocks->stage) : 0;
    if (player) {
        // Takes the highest of the local score, the running stage and the server's score: 40, 55
        // and 50 give 55. The local scores therefore do not go down here.
        player->highscore = std::max({player->highscore, stage, m_net_highscore});
        player->bestscore = std::max({player->bestscore, stage, m_net_bestscore});
    }
    // Without a player manager the scores just loaded from the server are used unchanged.
    const int week = player ? player->highscore : m_net_highscore;
    const int best = player ? player->bestscore : m_net_bestscore;
    if (GameSupportBase* game = G::Platform().Game()) game->ReportLeaderboardScore(kLeaderboardKey, best);
    auto values = std::make_shared<PrivateValues>(
        PrivateValues{{"score_week", std::to_string(week)}, {"score_best", std::to_string(best)}});
    engine::Ref<ScriptPopupMultiRanking> self(this);
    // The ranks are requested from the save's callback, not right after this call, so that they
    // are asked for once the save has reported back.
    StartTask(Net_ST::I().OFF_Save(values, [self] {
        if (self) self->RankEnd();
    }, false));
}

// Asks for the reward rules before the ranks, because Set_ICON looks them up in m_listReward while
// the rows are filled. The tab is read at this moment, so a switch made during the load is
// respected.
void ScriptPopupMultiRanking::RankEnd() {
    Net_ST::I().Call_RankInfo(Self(this), GetTabTypeToRankType(m_tab_type));
    menu::layout::ClearRows(m_item_table.get());
    LoadRank(0, m_rank_count);
}

void ScriptPopupMultiRanking::LoadRank(int startPos, int length) {
    // Kept because the answer is parsed later, when Parsing_Rank hands the start position to
    // FillRankRows.
    m_mail_startPos = startPos;
    m_mail_length = length;
    Net_ST::I().Call_RankMy(Self(this), GetTabTypeToRankType(m_tab_type), startPos, length, std::nullopt);
}

void ScriptPopupMultiRanking::Event(MSG_TYPE type, MSG_paser* parser) {
    // Drops late answers, which would otherwise set a closing popup back to READY_TOUCH below.
    if (m_UI_SATATE == UI_STATE::CLOSE_ANI || m_UI_SATATE == UI_STATE::CLOSED) return;
    if (type == MSG_TYPE::RANK_MY && parser) {
        Parsing_Rank(*parser);
    } else if (type == MSG_TYPE::RANK_INFO && parser) {
        Parsing_Reward(*parser);
        // Returns without touching the state: the reward rules alone do not make the popup ready
        // for taps, the rank answer or the default handling does.
        return;
    } else {
        STM::I().Default_Event(this, DialogParent(), type, parser);
    }
    m_UI_SATATE = UI_STATE::READY_TOUCH;
}

void ScriptPopupMultiRanking::Parsing_Reward(MSG_paser& parser) {
    const auto when = menu::ReadRankReward(parser, 0, m_reward_info, m_listReward, m_finishDayLabel.get());
    // Without a reset time the running countdown stays as it was.
    if (!when) return;
    // The server writes the reset in UTC.
    m_leftTime = menu::LeftUntilUtc(*when, WallClock::Now());
    m_leftTimeInited = true;
    // Starts the new countdown with a full second instead of what was left over from the old one.
    m_leftTimeTimer = 0;
    Text(m_finishDayLabel.get(), menu::CountdownText(m_leftTime));
}

void ScriptPopupMultiRanking::Parsing_Rank(MSG_paser& parser) {
    m_tableRepaint = true;
    // The head has to be read before the rows, since both come from the same parser in sequence.
    const menu::RankHead head = menu::ReadRankHead(parser);
    const std::string& myNick = STD::I().m_myNick;
    if (auto own = menu::ParseOwnPlace(head.ownPlace)) {
        Text(m_info_full_user.get(), std::to_string(head.userCount));
        Text(m_my_nick.get(), myNick);
        Text(m_my_rank.get(), std::to_string(own->rank));
        Text(m_my_point.get(), std::to_string(own->score));
        auto* body = m_my_body ? m_my_body->GetComponent<UIWidget>() : nullptr;
        // On the weekly tab the own body makes room for the reward box: in the 680 wide frame its
        // right edge lies at 540, on the best tab at 640.
        if (m_tab_type == TAB_TYPE::WEEKLY) {
            // Only the weekly rank is remembered here; the best tab leaves the stored rank alone.
            STD::I().SetPLAYING_RANK(own->rank);
            if (body) body->rightAnchor.absolute = kMyBodyRightBase - kMyBodyRewardInset;
            if (m_my_reward) {
                m_my_reward->SetActive(true);
                Set_ICON(head.userCount, own->rank, own->score, m_my_reward.get());
            }
        } else {
            if (body) body->rightAnchor.absolute = kMyBodyRightBase;
            if (m_my_reward) m_my_reward->SetActive(false);
        }
        // Changing an anchor's offset is not enough by itself; the body is resized by this call,
        // after either branch.
        if (body) body->UpdateAnchors();
        SetPopupLine(m_tab_type);
    } else {
        // A malformed own place leaves the own labels as they are; the rows still come.
        Text(m_info_full_user.get(), std::to_string(head.userCount));
    }
    const bool weekly = m_tab_type == TAB_TYPE::WEEKLY;
    // The rows follow the head in the same parser. The callback holds head by reference, so it
    // must not be kept beyond this call.
    menu::FillRankRows(parser, head.rowCount, m_mail_startPos, myNick, m_row_builder, m_item_table.get(),
                       {m_rank_emphasis, m_rank_base, "no name", kNoNameGrey},
                       [this, &head, weekly](SceneObject* row, int rank, int score) {
                           // Only the weekly table has rewards: the body reaches the row's end without the box.
                           SceneObject* bodyBox = menu::layout::Find(row, "Sprite_본문박스");
                           SceneObject* box = menu::layout::Find(row, "Sprite_보상박스");
                           auto* body = bodyBox ? bodyBox->GetComponent<UIWidget>() : nullptr;
                           // Set in both cases, so a row's layout does not depend on an earlier
                           // tab: 91 short of the row's end with a reward box, 0 without.
                           if (body) body->rightAnchor.absolute = weekly ? -kRowBodyRewardInset : 0;
                           if (box) box->SetActive(weekly);
                           if (weekly && box) Set_ICON(head.userCount, rank, score, box);
                           if (body) body->UpdateAnchors();
                       });
}

// Serves the own place and the list rows alike. When PlaceReward finds no rule, the count label is
// left untouched.
void ScriptPopupMultiRanking::Set_ICON(int userCount, int rank, int point, SceneObject* box) {
    if (const menu::reward_obj* rule = menu::PlaceReward(m_listReward, userCount, rank, point, box))
        menu::layout::SetText(box, "Label_갯수", std::to_string(rule->item_count));
}

// The lines follow the tab, but Parsing_Rank gets here only with a readable own place; otherwise
// they stay as they were.
void ScriptPopupMultiRanking::SetPopupLine(TAB_TYPE tabType) {
    if (ListLine2) ListLine2->SetActive(tabType == TAB_TYPE::WEEKLY);
    if (ListLine3) ListLine3->SetActive(tabType == TAB_TYPE::WEEKLY);
    if (ListLine4) ListLine4->SetActive(tabType == TAB_TYPE::BEST);
}

// Saves the new total, not the amount added: with 120 in INVEN_GEM and a value of 30 it sends
// "150". INVEN_GEM must therefore be up to date when this is called.
void ScriptPopupMultiRanking::AddStar(int value) {
    auto values = std::make_shared<PrivateValues>(
        PrivateValues{{"gem", std::to_string(int(Net_ST::I().INVEN_GEM) + value)}});
    StartTask(Net_ST::I().OFF_Save(values, [values] {
        std::string line = "[SET]";
        for (const auto& [key, v] : *values) line += "  [" + key + ":" + v + "]";
        engine::Log::Warning(line);
    }, false));
}

// The ids of reward mails whose stars were given but whose deletion is not yet confirmed, kept as
// one comma-separated text. Empty entries are dropped, so "a,,b" gives a and b.
std::vector<std::string> ScriptPopupMultiRanking::Credited() {
    std::vector<std::string> ids = engine::Split(Net_ST::I().LOADTEXT(kCreditedKey, ""), ',');
    std::erase(ids, std::string());
    return ids;
}

// Replaces the whole list, so callers read it with Credited, change it and write it back.
void ScriptPopupMultiRanking::SetCredited(const std::vector<std::string>& ids) {
    Net_ST::I().SAVETEXT(kCreditedKey, engine::Join(ids, ','));
}

// Finds the ranking reward mail, gives its stars and deletes it, then lets the ranking load. The
// mail id is stored when the stars are given and taken out once the deletion succeeds, so a failed
// deletion does not pay the same mail twice.
engine::Task ScriptPopupMultiRanking::RewardCheck() {
    Net_ST& net = Net_ST::I();
    const EventRef self = Self(this);
    auto result = std::make_shared<Net_ST::QueueObj>();
    // Logs a network error and reports it. It looks at the one result object that the requests
    // share, so an answer must be used up before the next request is sent.
    auto failed = [&result] {
        if (result->IsError == Net_ST::QueueObj::ERR_TYPE::NONE) return false;
        engine::Log::Error("네트워크 에러 mList : " + ToString(result->m_netType) + "[" + result->m_msg_send + "]");
        return true;
    };

    net.Call_MailList(self, 0, 1);
    co_await net.Receive_Coroutine(self, result);
    if (failed()) {
        FinishRewardCheck();
        co_return;
    }
    // Set only after an answer has come: a network error leaves it unset, and a later switch to
    // the weekly tab tries again.
    rewardChecked = true;

    // The reward mail: its id, sender id and attachment. The head first, then one page.
    struct Found {
        std::string id, attach;
    };
    std::optional<Found> reward;
    // Reads seven tokens per mail: id, date, new flag, sender id, nickname, title, attachment. The
    // skips must match that order or the following mails are read shifted. The search ends at the
    // first match; an empty id means broken data and returns false.
    auto lookFor = [&reward](MSG_paser& p, int count) {
        for (int i = 0; i < count && !reward; ++i) {
            const std::string id = p.NextToken();
            if (id.empty()) return false;
            p.Skip(2);  // date, new flag
            const std::string senderId = p.NextToken();
            p.Skip(1);  // sender nickname
            const std::string title = p.NextToken();
            const std::string attach = p.NextToken();
            if (IsMatchingRewardMail(senderId, title)) reward = Found{id, attach};
        }
        return true;
    };
    constexpr int kPageLength = 20;
    const auto total = engine::ParseInt<int>(result->m_msg_receive->NextToken());
    // The first request brings one mail, which is often enough. The page is requested if that mail
    // was readable but not the reward and there are more: with a total of 1 the search ends here,
    // with 35 it goes on.
    if (total && *total > 0 && lookFor(*result->m_msg_receive, 1) && !reward && *total > 1) {
        net.Call_MailList(self, 0, kPageLength);
        co_await net.Receive_Coroutine(self, result);
        if (failed()) {
            FinishRewardCheck();
            co_return;
        }
        MSG_paser& page = *result->m_msg_receive;
        if (const auto pageTotal = engine::ParseInt<int>(page.NextToken()))
            lookFor(page, std::min(*pageTotal, kPageLength));
    }
    if (!reward) {
        FinishRewardCheck();
        co_return;
    }

    std::vector<std::string> credited = Credited();
    // An id already listed means that an earlier run gave the stars but could not delete the mail.
    // This run then skips the stars and goes straight to the deletion.
    if (std::find(credited.begin(), credited.end(), reward->id) == credited.end()) {
        try {
            std::string piece, key;
            const int n = menu::reward_text::LastPieceCount(reward->attach, &piece, &key);
            engine::Log::Info(piece);
            engine::Log::Info("ser : " + key + "|" + piece);
            if (engine::Transform* parent = DialogParent())
                STM::I().PopupOk(this, parent, STM::I().Trans("랭킹 보상"),
                                 std::to_string(n) + " " + STM::I().Trans("별"), "", "");
            // The id is stored as credited together with the stars.
            engine::Prefs::Transaction transaction;
            credited.push_back(reward->id);
            SetCredited(credited);
            AddStar(n);
        } catch (const std::exception& e) {
            engine::Log::Error(e.what());
        }
    }
    net.Call_MailDel(self, reward->id);
    co_await net.Receive_Coroutine(self, result);
    if (result->IsError == Net_ST::QueueObj::ERR_TYPE::NONE) {
        // Read again instead of using the copy from before the wait, as the saved list may have
        // changed meanwhile. Taking the id out keeps the list from growing.
        std::vector<std::string> ids = Credited();
        std::erase(ids, reward->id);
        SetCredited(ids);
    } else {
        engine::Log::Error("네트워크 에러 mDel : " + ToString(result->m_netType) + "[" + result->m_msg_send + "]");
    }
    FinishRewardCheck();
}

// Common end of RewardCheck: allows a new check, removes the loading dialog if one was opened, and
// goes on to the scores even after an error, so the ranking still loads.
void ScriptPopupMultiRanking::FinishRewardCheck() {
    rewardCheckRunning_ = false;
    if (m_loading) engine::SceneObject::Destroy(m_loading.get());
    m_loading = nullptr;
    StartLoad();
}

void ScriptPopupMultiRanking::Show_RewardList() {
    // Closes this popup only if the reward list really opened, so the player is not left without
    // either.
    if (menu::OpenRewardList(&object(), "보상 받기", m_reward_info)) Close();
}

void ScriptPopupMultiRanking::Show_LeaderBoard() {
    if (GameSupportBase* game = G::Platform().Game()) game->ShowLeaderboardUi(kLeaderboardKey);
}

void ScriptPopupMultiRanking::CallBack(const std::string& text) { engine::Log::Info("CallBack: " + text); }

// Starts from 0 even if an animation is running, so a quick second switch plays the whole change
// again.
void ScriptPopupMultiRanking::StartTapAnimation() {
    m_isTapAnimation = true;
    m_tapAnimationTimeBase = 0;
    m_tapAnimationTime = 0;
}

void ScriptPopupMultiRanking::TapAnimationStep() {
    // Judged by the progress of the previous step, so the nearly finished look is still drawn
    // before the animation stops.
    const bool stop = m_tapAnimationTime >= 0.99f;
    const float t = m_tapAnimationTime;
    SceneObject* selected = m_tab_type == TAB_TYPE::BEST ? m_best_tab.get() : m_weekly_tab.get();
    SceneObject* other = m_tab_type == TAB_TYPE::BEST ? m_weekly_tab.get() : m_best_tab.get();
    // Both tabs use the same progress in opposite directions: with font sizes 30 and 40, at t 0.5
    // both stand at 35.
    auto style = [&](SceneObject* tab, bool on) {
        const int from = on ? tapDisableFontSize : tapEnableFontSize, to = on ? tapEnableFontSize : tapDisableFontSize;
        const Color cFrom = on ? tapDisableColor : tapEnableColor, cTo = on ? tapEnableColor : tapDisableColor;
        const Color c = Blend(cFrom, cTo, t);
        if (auto* label = FirstIn<UILabel>(tab)) {
            label->SetFontSize(int(float(from) + float(to - from) * t));
            label->ProcessText();
        }
        if (auto* sprite = FirstIn<UISprite>(tab)) sprite->SetColor(c);
        // The button keeps colours of its own, which have to follow, or a hover or press would
        // bring an old colour back to the sprite.
        if (auto* button = FirstIn<UIButton>(tab)) {
            button->SetDefaultColor(c);
            button->hover = c;
            button->pressed = c;
        }
    };
    style(selected, true);
    style(other, false);
    // Fast start and slow end: 0 at the beginning and about 0.97 at half of tapDuration. The 0.99
    // limit is reached after about two thirds of it, so the animation ends before the full
    // duration.
    m_tapAnimationTime = 1 - std::pow(2.0f, -10 * m_tapAnimationTimeBase / tapDuration);
    // Unscaled time keeps the tabs moving while game time is stopped. The cap of 0.1 keeps one
    // long frame from skipping most of the animation.
    m_tapAnimationTimeBase += std::min(engine::Time::unscaledDeltaTime(), 0.1f);
    // The font sizes change with each step, so the tabs are lined up again.
    if (auto* table = m_tab_table ? m_tab_table->GetComponent<UITable>() : nullptr) table->Reposition();
    if (stop) m_isTapAnimation = false;
}

void ScriptPopupMultiRanking::CountdownStep() {
    // Needs a reset time from Parsing_Reward and stands still on the best tab.
    if (!m_leftTimeInited || !m_finishDayLabel || m_tab_type != TAB_TYPE::WEEKLY) return;
    m_leftTimeTimer += engine::Time::deltaTime();
    if (m_leftTimeTimer > 1) {
        m_leftTime -= std::chrono::seconds(1);
        Text(m_finishDayLabel.get(), menu::CountdownText(m_leftTime));
        // Takes off 1 instead of clearing the timer, so the remainder counts towards the next
        // second: 1.02 leaves 0.02. One call takes off at most one second.
        m_leftTimeTimer -= 1;
    }
}

void ScriptPopupMultiRanking::Update() {
    if (m_isTapAnimation) TapAnimationStep();
    if (m_tableRepaint) {
        m_tableRepaint = false;
        // Rows are added while an answer is parsed; the table is repositioned here once for the
        // whole batch.
        menu::layout::Relayout(m_item_table.get(), m_item_panel.get());
    }
    CountdownStep();
    FourStatePopup::Update();
}

namespace menu {

namespace {
constexpr int kWidth = 680, kHeight = 1180;
constexpr int kRowWidth = 600, kRowHeight = 78;
const Color kDark = Color::FromHex(0x5A3E2BFF);

// Tabs start in the disabled look; the animation started by SetTab brings out the selected one.
// The method must be one of the names registered in the constructor.
SceneObject* Tab(SceneObject* table, const std::string& name, const std::string& caption, ScriptPopupMultiRanking* popup,
                 const std::string& method) {
    SceneObject* tab = SceneObject::Create(name, table);
    auto* sprite = ui::layout::Sprite(tab, "panel_white", 290, 84, 3, true);
    sprite->SetColor(popup->tapDisableColor);
    tab->AddComponent<UIBoxCollider>();
    auto* button = tab->AddComponent<ui::UIPopupButton>();
    button->gate = popup->Gate();
    button->onClick.emplace_back(popup, method);
    SceneObject* label = ui::layout::Child(tab, "Label");
    ui::layout::Label(label, caption, popup->tapDisableFontSize, Color::White(), 270, 70, 4);
    return tab;
}

SceneObject* Build(SceneObject* parent) {
    UIPlayTween* player = nullptr;
    SceneObject* root = ui::layout::Root("PopupMultiRanking", parent, &player);
    auto* popup = root->AddComponent<ScriptPopupMultiRanking>();
    SceneObject* body = ui::layout::Shell(root, player, popup);
    UISprite* frame = ui::layout::Frame(body, kWidth, kHeight);
    (void)frame;

    SceneObject* title = ui::layout::Child(body, "Title", {0, 530});
    ui::layout::Label(title, "랭킹", 44, ui::layout::kTitleColor, 400, 60, 3);
    SceneObject* close = ui::layout::Button(body, "BtnClose", "button_grey", "닫기", {250, 530}, 130, 70, popup);
    ui::layout::Bind(close, popup, "Close");

    SceneObject* tabs = ui::layout::Child(body, "TabTable", {-293, 440});
    auto* table = tabs->AddComponent<UITable>();
    // 0 sets no column limit, so the tabs stay side by side in one row.
    table->columns = 0;
    table->padding = {3, 0};
    popup->m_tab_table = tabs;
    popup->m_weekly_tab = Tab(tabs, "Tab_Weekly", "주간 랭킹", popup, "OnWeeklyTabClicked");
    popup->m_best_tab = Tab(tabs, "Tab_Best", "최고 기록", popup, "OnBestTabClicked");

    // The player's own place, shown online and offline.
    SceneObject* info = ui::layout::Child(body, "Label_참여", {-150, 347});
    ui::layout::Label(info, "참여 인원", 28, kDark, 160, 40, 3);
    SceneObject* users = ui::layout::Child(body, "Label_전체", {-10, 347});
    layout::PlainLabel(users, 28, kDark, 100, 40, 3, UILabel::Alignment::Left);
    popup->m_info_full_user = users;

    SceneObject* myBody = ui::layout::Child(body, "MyBody");
    UISprite* mine = ui::layout::Sprite(myBody, "panel_white", 600, 90, 3, true);
    mine->SetColor(Color::FromHex(0x3E6FA8FF));
    // Offsets from the frame's edges: in the 680 by 1180 frame the bar spans x 40 to 640 and lies
    // 270 to 360 below the top. Parsing_Rank later changes the right offset alone.
    mine->leftAnchor.Set(&frame->object(), 0, 40);
    mine->rightAnchor.Set(&frame->object(), 1, kMyBodyRightBase);
    mine->bottomAnchor.Set(&frame->object(), 1, -360);
    mine->topAnchor.Set(&frame->object(), 1, -270);
    mine->UpdateAnchors();
    popup->m_my_body = myBody;
    SceneObject* myRank = ui::layout::Child(body, "Label_내순위", {-260, 275});
    layout::PlainLabel(myRank, 34, popup->m_rank_emphasis, 90, 60, 5);
    popup->m_my_rank = myRank;
    SceneObject* myNick = ui::layout::Child(body, "Label_내닉네임", {-100, 275});
    layout::PlainLabel(myNick, 30, Color::White(), 220, 60, 5, UILabel::Alignment::Left);
    popup->m_my_nick = myNick;
    SceneObject* myPoint = ui::layout::Child(body, "Label_내점수", {80, 275});
    layout::PlainLabel(myPoint, 30, Color::White(), 110, 60, 7, UILabel::Alignment::Right);
    popup->m_my_point = myPoint;
    popup->m_my_reward = layout::RewardBox(body, {250, 275}, 6, 90);

    // Online: the countdown, the lines and the list.
    SceneObject* online = ui::layout::Child(body, "OnlineRoot");
    popup->OnlineRoot = online;
    SceneObject* reset = ui::layout::Child(online, "Label_초기화", {170, 347});
    layout::PlainLabel(reset, 28, Color::FromHex(0xB0462EFF), 260, 40, 3, UILabel::Alignment::Right);
    popup->m_finishDayLabel = reset;
    popup->ListLine2 = layout::Line(online, "ListLine2", {0, 218}, 600);
    popup->ListLine3 = layout::Line(online, "ListLine3", {160, 218}, 3);
    popup->ListLine4 = layout::Line(online, "ListLine4", {0, 214}, 600);
    layout::VerticalList list = layout::List(online, "ItemPanel", {0, -150}, 620, 700, kRowWidth, kRowHeight, 1);
    popup->m_item_panel = list.panel;
    popup->m_item_table = list.table;
    // Kept in the popup because FillRankRows makes the list rows with it. The hidden template row
    // comes from the same builder, so both have the same children.
    popup->m_row_builder = [](SceneObject* p) { return layout::RankRow(p, kRowWidth, kRowHeight); };
    popup->m_row_rank = popup->m_row_builder(list.table);
    popup->m_row_rank->SetName("Row_Template");

    SceneObject* offline = ui::layout::Child(body, "OfflineRoot", {0, -100});
    ui::layout::Label(offline, "서버에 연결할 수 없습니다.", 32, kDark, 560, 80, 3);
    popup->OfflineRoot = offline;
    // Hidden until SetTab has looked at the connection and shows one of the two roots.
    offline->SetActive(false);

    SceneObject* rewards = ui::layout::Button(body, "BtnReward", "button_blue", "보상 목록", {-160, -530}, 270, 84, popup);
    ui::layout::Bind(rewards, popup, "Show_RewardList");
    SceneObject* board = ui::layout::Button(body, "BtnLeaderBoard", "button_green", "리더보드", {160, -530}, 270, 84, popup);
    ui::layout::Bind(board, popup, "Show_LeaderBoard");
    return root;
}
}  // namespace

void RegisterPopupMultiRankingTemplate() { engine::Templates::Register(ScriptPopupMultiRanking::kTemplate, Build); }

}  // namespace menu
