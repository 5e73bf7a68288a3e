#pragma once
// ScriptPopupFiveStar: the rate-the-app request (template "PopupFiveStar"), opened by the main
// menu on its fifth visit. Rate opens the store page and, like never, stores "end" under
// "FIVE_STAR_VIEW" (no more offers); later stores "0" (the count starts again); the back key
// stores nothing. Whichever way it closes, the opener's code arrives once it has faded out.
#include <string>

#include "net/msg_event.hpp"
#include "ui/popup_base.hpp"

class ScriptPopupFiveStar : public ui::FourStatePopup, public MSG_Event {
public:
    static constexpr const char* kKey = "FIVE_STAR_VIEW";

    ScriptPopupFiveStar();

    void Init_Callback(engine::Component* _sender, const std::string& _Ok_method, const std::string& _Ok_return);

    void Button_RATING();
    void Button_AFTER();
    void Button_NEVER();

    void Event(MSG_TYPE, MSG_paser*) override {}

protected:
    const char* CloseLogLine() const override { return "별점평가 닫기 요청"; }
    void BackAction() override { Close(); }

private:
    void StoreAndClose(const char* value);
};

namespace ui {
void RegisterPopupFiveStarTemplate();
}
