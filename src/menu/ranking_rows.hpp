#pragma once
// What the two ranking popups (the single-table and the two-tab form) fill alike from the
// server's replies: the rows of a "rank_my" page, the reward box of a place, the reward rules
// and reset of a "rank_msg" reply, and the reward-conditions popup they open. Each popup keeps
// only what it shows differently (colours, the nameless row, the box's text and icon, the
// countdown). Main thread; called from the popups' event handlers.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.hpp"
#include "engine/object.hpp"
#include "menu/menu_layout.hpp"
#include "menu/menu_replies.hpp"
#include "net/msg_paser.hpp"

namespace menu {

// How the rows of a page are painted.
struct RankRowLook {
    engine::Color own, other;  // the player's own row and the others
    std::string noName;         // what a nameless row shows as its nickname
    std::optional<engine::Color> noNameColour;  // its nickname's colour; the row's when unset
};

// Called for each row built, after its labels are filled, with its place and score.
using RankRowDone = std::function<void(engine::SceneObject* row, int rank, int score)>;

// Reads the rowCount rows that follow a page's head and builds one table row each, the places
// counted from startPos + 1. A row that does not read is logged and its error rethrown; the
// rows before it stay.
void FillRankRows(MSG_paser& parser, int rowCount, int startPos, const std::string& myNick,
                  const layout::RowBuilder& build, engine::SceneObject* table, const RankRowLook& look,
                  const RankRowDone& done);

// The rule a place earns, for its reward box. Without rules the box stays as it is; a place
// that earns none hides its box. Null in both cases.
const reward_obj* PlaceReward(const std::vector<reward_obj>& rules, int userCount, int rank, int point,
                              engine::SceneObject* box);

// A "rank_msg" reply: its payload kept in info, its rules in rules (a bad one logged and
// rethrown), then `skip` fields and the reset. No reset clears resetLabel; a reset that is not a
// date is logged and leaves it. The reset when it reads.
std::optional<CivilTime> ReadRankReward(MSG_paser& parser, int skip, std::string& info, std::vector<reward_obj>& rules,
                                        engine::SceneObject* resetLabel);

// Opens the reward conditions of info next to opener; false (and nothing left open) when they
// do not read.
bool OpenRewardList(engine::SceneObject* opener, const std::string& title, const std::string& info);

}  // namespace menu
