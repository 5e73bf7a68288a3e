#pragma once
// Names the game server and the client agree on for server-made mails. The loopback test
// server reads them from here too, so both sides always use the same texts.
namespace menu {

// The title the server gives the weekly-ranking reward mail; compared with the whole title
// field, exactly. 19 characters.
inline constexpr const char kRankRewardMailTag[] = "RANKING_WEEK_REWARD";
static_assert(sizeof(kRankRewardMailTag) - 1 == 19);

// The sender id of mails the server itself writes; player mails carry the sender's account id.
inline constexpr const char kSystemSenderId[] = "system";

}  // namespace menu
