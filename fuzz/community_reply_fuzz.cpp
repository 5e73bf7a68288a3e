// The community popups' readers of server replies: the chat history, the friend list and the
// waiting requests, an attendance reward, a chat time, and the e-mail address rule. Each reads
// any bytes without crashing, keeps its rows within what the reply holds, and gives the same
// answer twice.
#include <cstdlib>
#include <string>

#include "menu/email_address.hpp"
#include "menu/popup_attendance.hpp"
#include "menu/popup_chat.hpp"
#include "menu/popup_friend.hpp"
#include "net/msg_paser.hpp"
#include "support/fuzz_env.hpp"

namespace {
void Check(bool ok) {
    if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const uint8_t mode = in.Byte();
    const std::string text = in.Rest();
    switch (mode % 6) {
        case 0: {
            MSG_paser cursor(text, 0);
            std::string error;
            const auto rows = ParseChatHistory(cursor, &error);
            Check(rows.size() <= text.size() / 3 + 1);
            for (const auto& r : rows) Check(!r.nick.empty());
            break;
        }
        case 1:
        case 2: {
            MSG_paser cursor(text, 0);
            const FriendListReply r = mode % 6 == 1 ? ParseFriendList(cursor) : ParseFriendRequests(cursor);
            Check(r.rows.size() <= size_t(std::max(r.count, 0)) && r.rows.size() <= text.size());
            for (const auto& row : r.rows) Check(!row.minutes || *row.minutes >= 0);
            if (!r.rows.empty()) FriendLastSeen(r.rows[0].minutes);
            break;
        }
        case 3: {
            const auto amount = AttendanceRewardAmount(text);
            Check(amount == AttendanceRewardAmount(text));
            break;
        }
        case 4: {
            const auto t = ParseChatTime(text);
            Check(!t || text.size() == 14);
            break;
        }
        default:
            Check(menu::IsEmailAddress(text) == menu::IsEmailAddress(text));
            Check(!menu::IsEmailAddress(text) || text.find('@') != std::string::npos);
    }
    return 0;
}
