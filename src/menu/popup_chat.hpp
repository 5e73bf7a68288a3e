#pragma once
// ScriptPopupChat: the global chat window (template "PopupChat"), opened by the main menu's chat
// ticker. It loads the recent history, shows every chat line the server pushes while it is open
// (it is the first receiver of chat pushes from its start until it is destroyed; the ticker still
// gets them after it), posts the player's lines and reports another player's line. Other
// players' nicknames and texts show with markup off. Main thread only; replies and pushes arrive
// in Event between frames.
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/world.hpp"
#include "net/msg_event.hpp"
#include "ui/popup_base.hpp"

class MSG_paser;

// One line of the history reply.
struct ChatHistoryRow {
    std::string nick, text;
    std::chrono::system_clock::time_point time;
};
// Rows of "nick|text|yyyyMMddHHmmss" (UTC) until an empty nickname; a time that does not parse
// ends the rows read so far and sets error.
std::vector<ChatHistoryRow> ParseChatHistory(MSG_paser& cursor, std::string* error);
// "yyyyMMddHHmmss" in UTC, exactly 14 digits of a real moment; none otherwise.
std::optional<std::chrono::system_clock::time_point> ParseChatTime(const std::string& text);

class ScriptPopupChat : public ui::FourStatePopup, public MSG_Event {
public:
    using time_point = std::chrono::system_clock::time_point;

    engine::Ref<engine::SceneObject> m_chat_panel;
    engine::Ref<engine::SceneObject> m_chat_table;
    // The row templates ("Item_me", "Item_you" under the template's path).
    engine::TemplateRef m_chat_row_item_me;
    engine::TemplateRef m_chat_row_item_you;
    engine::Ref<engine::SceneObject> m_input;  // the template's text box, read by its send button
    std::map<engine::SceneObject*, std::string> m_dic_Items;
    std::map<engine::SceneObject*, time_point> m_dic_Items_time;
    std::string m_block_nick;
    std::string m_block_text;
    int m_tableRepaint = 0;

    ScriptPopupChat();

    void SendMsg(engine::SceneObject* input);
    void SendBlock(engine::SceneObject* nickLabel, engine::SceneObject* textLabel);
    void SetLayout(MSG_paser& cursor);
    engine::SceneObject* Add_Row(const std::string& nick, const std::string& text,
                                 std::optional<time_point> time = std::nullopt);
    void Retime_Row(engine::SceneObject* row);
    void CallBack(const std::string& result);
    void Event(MSG_TYPE type, MSG_paser* cursor) override;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

protected:
    const char* CloseLogLine() const override { return "채팅 닫기 요청"; }
    void BackAction() override { Close(); }

private:
    void Dialog(const std::string& title, const std::string& text);
};

namespace menu {
void RegisterPopupChatTemplate();
}
