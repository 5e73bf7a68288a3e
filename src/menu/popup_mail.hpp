#pragma once
// ScriptPopupMail: the mailbox, the first page of up to 20 server mails as rows of three kinds
// (item, message, visit) with the received date and a new-mail marker. A tapped row fetches
// the mail and opens the detail popup under this one; receive all claims the attachments of
// every listed mail, delete read removes the rows whose marker is off. The main menu opens it.
// Template "Prefabs/Ui_Popup/PopupMail". Main thread; a server event receiver.
#include <map>
#include <set>
#include <string>

#include "engine/object.hpp"
#include "menu/menu_layout.hpp"
#include "menu/menu_replies.hpp"
#include "net/msg_event.hpp"
#include "ui/popup_base.hpp"

class ScriptPopupMail : public ui::FourStatePopup, public MSG_Event {
public:
    static constexpr const char* kTemplate = "Prefabs/Ui_Popup/PopupMail";
    static constexpr int kPageLength = 20;

    std::map<std::string, engine::Ref<engine::SceneObject>> m_dicRow;
    std::map<std::string, menu::item_obj> m_dicProduct;
    int m_mail_length = 0;
    int m_mail_full = 0;
    std::string m_click_mail_id;
    bool m_tableRepaint = false;

    std::string m_MailDetail = "Prefabs/Ui_Popup/PopupMailDetail";
    engine::Ref<engine::SceneObject> m_item_panel, m_item_table, m_row_item, m_row_msg, m_row_visit;
    menu::layout::RowBuilder m_build_item, m_build_msg, m_build_visit;

    ScriptPopupMail();

    void LoadMailList(int startPos, int length);
    void Event(MSG_TYPE type, MSG_paser* parser) override;
    void MailParsing(MSG_paser& parser, bool isAppend);
    void MailDetail(MSG_paser& parser);
    engine::SceneObject* Design_Init(engine::SceneObject* row, const menu::item_obj& mail);
    void Click_ViewDetail(engine::SceneObject* row);
    void Click_ReadMail_Remove();
    void Click_Mail_ReceiveAll();
    void CallBack(const std::string& text);
    void MailRemove(const std::string& mail_id);

    // The mail id whose "m_g" is on its way; empty when none (taps wait meanwhile).
    const std::string& PendingDetail() const { return pendingDetail_; }

    void Start() override;
    void Update() override;

protected:
    const char* CloseLogLine() const override { return "메일 닫기 요청"; }
    void BackAction() override { Close(); }

private:
    void ReceiveAllResult(MSG_paser& parser);
    void DeleteRead();
    void SetMarker(engine::SceneObject* row, bool shown);
    std::string pendingDetail_;
    // Rows whose markers receive all hid and whose answer has not come: still unclaimed.
    std::set<std::string> receiving_;
    bool receivePending_ = false;
};

namespace menu {
void RegisterPopupMailTemplate();
}
