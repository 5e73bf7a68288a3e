#pragma once
// ScriptPopupFriend: the player's friends and the friend requests waiting for an answer
// (template "PopupFriend"): send a request by nickname, accept or refuse one, remove a friend,
// send a friend a challenge or a mail. All data comes from the server's friend commands; other
// players' nicknames show with markup off. Main thread only; replies arrive in Event.
#include <optional>
#include <string>
#include <vector>

#include "engine/world.hpp"
#include "net/msg_event.hpp"
#include "ui/popup_base.hpp"

class MSG_paser;

// One row of the friend list or of the waiting requests.
struct FriendRow {
    std::string nick;
    std::optional<double> minutes;  // none: online (friend list only)
    std::string area, level;
};
struct FriendListReply {
    int max = 0;    // the friend list's maximum (friend list only)
    int count = 0;  // as the reply says
    bool headerRead = false;
    std::vector<FriendRow> rows;
    std::string error;  // the first row that did not parse, and why; the rows before it stay
};
// After the command and check fields: "my_list|max|n|(nick|minutes|area|level)×n" and
// "req_list|n|(nick|minutes|area|level)×n".
FriendListReply ParseFriendList(MSG_paser& cursor);
FriendListReply ParseFriendRequests(MSG_paser& cursor);
// The time label of a friend: "Online..." (none), "59 Minutes ago", "1 Hours ago", "1 Days ago".
std::string FriendLastSeen(std::optional<double> minutes);
// The local time that many minutes before now, "MM.dd  HH:mm".
std::string FriendRequestTime(double minutesAgo);

class ScriptPopupFriend : public ui::FourStatePopup, public MSG_Event {
public:
    enum class ROW_TYPE { FRIEND = 0, NEW = 1, WAIT = 2 };

    engine::Ref<engine::SceneObject> m_titleLabel;
    engine::Ref<engine::SceneObject> m_item_panel;
    engine::Ref<engine::SceneObject> m_item_table;
    engine::TemplateRef m_row_friend;
    engine::TemplateRef m_row_new;
    engine::TemplateRef m_row_wait;
    engine::Ref<engine::SceneObject> m_info_friends;
    int m_nowCount = 0;
    int m_maxCount = 0;
    bool m_tableRepaint = false;
    std::string m_msg_target;

    static constexpr const char* kExtra = "area|login_days";

    ScriptPopupFriend();

    void ROW_RELOAD();
    void Parsing_Friend(MSG_paser& cursor);
    void Parsing_Friend_Req(MSG_paser& cursor);
    void FRIEND_MAKE();
    void FRIEND_MSG(engine::SceneObject* nickLabel);
    void FRIEND_MAIL(engine::SceneObject* nickLabel);
    void FRIEND_ACCEPT(engine::SceneObject* nickLabel);
    void FRIEND_DENIED(engine::SceneObject* nickLabel);
    void FRIEND_DELETE(engine::SceneObject* nickLabel);
    void ROW_DELETE(engine::SceneObject* row);
    void CallBack(const std::string& result);
    void Event(MSG_TYPE type, MSG_paser* cursor) override;

    void Start() override;
    void Update() override;

protected:
    const char* CloseLogLine() const override { return "친구 닫기 요청"; }
    void BackAction() override { Close(); }

private:
    engine::SceneObject* AddRow(const engine::TemplateRef& kind, const FriendRow* row, bool online);
    void Dialog(const std::string& title, const std::string& text);
    void AskText(const std::string& title, const std::string& placeholder, const std::string& code);
    bool Sendable(std::initializer_list<std::string> texts);
};

namespace menu {
void RegisterPopupFriendTemplate();
}
