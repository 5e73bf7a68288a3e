#pragma once
// The full-screen event-banner popup of the menu's notice step: the server's "event_urls" banners
// one after another (title, poster that opens its link), a not-today box that hides a banner for
// the rest of the local day, and one result code for the opener once it has closed.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net/msg_event.hpp"
#include "ui/popup_base.hpp"
#include "widgets/events.hpp"

namespace engine {
class Texture;
}
namespace widgets {
class UILabel;
class UIToggle;
}  // namespace widgets

class AdsManager;

class ScriptPopupBannerBig : public ui::FourStatePopup, public MSG_Event {
public:
    struct Obj_banner {
        std::string m_link_img, m_link_move, m_link_title;
        std::shared_ptr<engine::Texture> m_banner;
    };
    static constexpr const char* kTemplate = "Prefabs/Ui_Popup/PopupBannerBig";
    static constexpr const char* kOffList = "BIG_BANNER_OFFLIST";
    static constexpr const char* kOffTime = "BIG_BANNER_OFFTIME";

    engine::Ref<widgets::UIToggle> m_toggle;
    engine::Ref<widgets::UILabel> m_label_title;
    engine::Ref<engine::SceneObject> m_texture_poster;
    std::vector<std::string> m_dicProduct;
    std::map<std::string, Obj_banner> eventImage;
    int m_showNum = 0;
    std::vector<std::string> m_ignoreList;
    std::string m_Callback_return;

    ScriptPopupBannerBig();

    void Init_Callback(engine::Component* opener, const std::string& method, const std::string& returnCode);
    void Event(MSG_TYPE type, MSG_paser* cursor) override;
    // Next banner, or the closing after the last.
    void Close();
    void Click_URL();
    void Click_OffView();
    // The end of the closing fade: the code for the opener, then the popup goes.
    void Closed();

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Today's local date as stored with the not-today list.
    static std::string Today();

protected:
    const char* CloseLogLine() const override { return "빅배너 닫기 요청"; }
    void BackAction() override { Close(); }

private:
    engine::Task ImageLoad(std::string url);
    engine::Task Close_delay();
    widgets::EventDelegate m_Callback_Btn;
    bool m_hasCallback = false;
    bool m_answered = false;  // the code is reported once
    // The hub whose banner this popup holds away; null once it has gone (shutdown).
    engine::Ref<AdsManager> m_bannerHub;
};

namespace services {
// "Prefabs/Ui_Popup/PopupBannerBig"; calling it again changes nothing.
void RegisterPopupBannerBigTemplate();
}  // namespace services
