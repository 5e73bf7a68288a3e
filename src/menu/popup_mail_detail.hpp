#pragma once
// ScriptPopupMailDetail: one mail of the mailbox, made by the mailbox under itself when the
// server answers "m_g": title, sender, date, text, an optional banner and web link, and the
// attached items, with receive, delete and link buttons. The banner download is bounded in
// size and time; a link or image address is used only when it is a plain host and path.
// Template "Prefabs/Ui_Popup/PopupMailDetail". Main thread; a server event receiver.
#include <map>
#include <memory>
#include <string>

#include "engine/object.hpp"
#include "engine/task.hpp"
#include "menu/menu_layout.hpp"
#include "menu/menu_replies.hpp"
#include "net/msg_event.hpp"
#include "ui/popup_base.hpp"

class ScriptPopupMail;

class ScriptPopupMailDetail : public ui::FourStatePopup, public MSG_Event {
public:
    static constexpr const char* kTemplate = "Prefabs/Ui_Popup/PopupMailDetail";
    static constexpr size_t kBannerMaxBytes = 2 * 1024 * 1024;
    static constexpr double kBannerTimeoutSeconds = 10;

    // The banner download's bounds.
    size_t m_bannerMaxBytes = kBannerMaxBytes;
    double m_bannerTimeout = kBannerTimeoutSeconds;

    engine::Ref<ScriptPopupMail> m_mail_list;
    menu::item_obj m_mail_detail;
    std::map<std::string, std::string> m_dicAttach;
    bool m_isNeedLayout = false;
    bool m_tableRepaint = false;

    engine::Ref<engine::SceneObject> m_label_title, m_label_sender, m_label_date, m_label_text;
    engine::Ref<engine::SceneObject> m_banner, m_banner_img;
    engine::Ref<engine::SceneObject> m_group_link, m_group_item, m_group_text;
    engine::Ref<engine::SceneObject> m_item_panel, m_item_table, m_row_item;
    menu::layout::RowBuilder m_build_item;

    ScriptPopupMailDetail();

    void MailDetail_Init(ScriptPopupMail* list, const std::string& mail_id, MSG_paser& parser);
    void SetLayout();
    engine::SceneObject* Design_AttachSlot(const std::string& key);
    engine::Task ImageLoad(engine::Ref<engine::SceneObject> target, std::string url);
    void Click_Receive();
    void Click_Delete();
    void Click_Link();
    void Event(MSG_TYPE type, MSG_paser* parser) override;
    void CallBack(const std::string& text);

    // The link last opened ("http://" + value), for the window's log and tests.
    const std::string& OpenedLink() const { return openedLink_; }
    bool HasLink() const { return hasLink_; }
    bool HasItems() const { return hasItems_; }

    void Start() override;
    void Update() override;

protected:
    const char* CloseLogLine() const override { return "메일상세 닫기 요청"; }
    void BackAction() override { Close(); }

private:
    void CollapseItems();
    bool hasLink_ = false, hasItems_ = false;
    std::string openedLink_;
};

namespace menu {
void RegisterPopupMailDetailTemplate();
}
