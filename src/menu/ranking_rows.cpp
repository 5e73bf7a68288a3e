/*
 * Shared steps of the ranking popups: filling a table with ranked players, reading the reward
 * rules and reset time from a reply, choosing the rule a player wins by, and opening the reward
 * list. ReadRankReward supplies the rules that PlaceReward picks from and the payload text that
 * OpenRewardList hands on. The readers consume the parser in reply order, so callers must call
 * them in that order too.
 */
#include "menu/ranking_rows.hpp"

#include <exception>

#include "engine/log.hpp"
#include "engine/world.hpp"
#include "menu/popup_ranking_detail.hpp"
#include "widgets/label.hpp"

using engine::SceneObject;

namespace menu {

namespace {
void Paint(SceneObject* o, const std::string& text, engine::Color colour) {
    // A missing object or label is skipped, so a template without one of the labels still works.
    if (auto* l = o ? o->GetComponent<widgets::UILabel>() : nullptr) {
        l->SetText(text);
        l->SetColor(colour);
    }
}
}  // namespace

void FillRankRows(MSG_paser& parser, int rowCount, int startPos, const std::string& myNick,
                  const layout::RowBuilder& build, SceneObject* table, const RankRowLook& look,
                  const RankRowDone& done) {
    for (int i = 0; i < rowCount; ++i) {
        try {
            SceneObject* row = layout::NewRow(build, table, "Rank_" + std::to_string(i));
            const RankRow r = ReadRankRow(parser);
            // Tested only after ReadRankRow has consumed the entry; skipping earlier would shift
            // the following players by one.
            if (!row) continue;
            // startPos counts the players before this page: with 10, the first row shows rank 11.
            const int rank = startPos + i + 1;
            // A nameless row is nobody's own, even before the player has a nickname.
            const engine::Color colour = !r.nick.empty() && r.nick == myNick ? look.own : look.other;
            Paint(layout::Find(row, "Label_순위"), std::to_string(rank), colour);
            Paint(layout::Find(row, "Sprite_본문박스/Label_닉네임"), r.nick.empty() ? look.noName : r.nick,
                  r.nick.empty() && look.noNameColour ? *look.noNameColour : colour);
            Paint(layout::Find(row, "Sprite_본문박스/Label_점수"), std::to_string(r.score), colour);
            if (done) done(row, rank, r.score);
        } catch (const std::exception& e) {
            engine::Log::Info("ScriptPopupMail.파싱 [" + std::to_string(i) + "]열 에러:" + e.what());
            // Rethrown so the caller learns the reply is broken; rows already built stay in the
            // table.
            throw;
        }
    }
}

const reward_obj* PlaceReward(const std::vector<reward_obj>& rules, int userCount, int rank, int point,
                              SceneObject* box) {
    if (!box || rules.empty()) return nullptr;
    const int winner = WinningRule(rules, userCount, rank, point);
    if (winner < 0) {
        // The box is hidden only when no rule wins; with no rules at all it is left as it was.
        box->SetActive(false);
        return nullptr;
    }
    // Points into the caller's vector, so it is valid only until rules is changed or destroyed.
    return &rules[size_t(winner)];
}

std::optional<CivilTime> ReadRankReward(MSG_paser& parser, int skip, std::string& info, std::vector<reward_obj>& rules,
                                        SceneObject* resetLabel) {
    info = parser.GetText();
    rules.clear();
    try {
        ReadRewardRules(parser, reward_text::TableLookup(), rules);
    } catch (const RowError& e) {
        engine::Log::Info("ScriptPopupMail.파싱 [" + std::to_string(e.index) + "]열 에러:" + e.what());
        throw;
    }
    // Steps over the values between the rules and the reset stamp; a wrong count would read
    // another value as the stamp.
    if (skip > 0) parser.Skip(skip);
    const std::string reset = parser.NextToken();
    if (reset.empty()) {
        if (auto* l = resetLabel ? resetLabel->GetComponent<widgets::UILabel>() : nullptr) l->SetText("");
        return std::nullopt;
    }
    // A stamp that does not parse also gives no time, but unlike an empty one it is logged and
    // leaves the label unchanged.
    const auto when = ParseHourStamp(reset);
    if (!when) engine::Log::Info("랭킹 초기화가 없는 영구테이블:[" + reset + "] is not yyyy-MM-dd-HH");
    return when;
}

bool OpenRewardList(SceneObject* opener, const std::string& title, const std::string& info) {
    SceneObject* o = engine::Templates::Instantiate(ScriptPopupRanking_Detail::kTemplate, nullptr);
    auto* detail = o ? o->GetComponent<ScriptPopupRanking_Detail>() : nullptr;
    if (!detail) {
        if (o) SceneObject::Destroy(o);
        return false;
    }
    // Inactive while Init fills it, so a popup that fails halfway is destroyed without being seen.
    o->SetActive(false);
    try {
        detail->Init(title, info);
    } catch (const std::exception& e) {
        engine::Log::Info(std::string("보상 목록 열기 실패: ") + e.what());
        SceneObject::Destroy(o);
        return false;
    }
    PlaceNextTo(o, opener);
    return true;
}

}  // namespace menu
