/*
 * Gathers the popup registrations behind a single call, so that a popup is added to the common set
 * by adding its registration to this list. The loading popup's registration is declared in
 * templates.hpp beside RegisterTemplates.
 */
#include "ui/templates.hpp"

#include "ui/fly_item.hpp"
#include "ui/popup_exit.hpp"
#include "ui/popup_eye_catch.hpp"
#include "ui/popup_five_star.hpp"
#include "ui/popup_ok.hpp"
#include "ui/popup_pause.hpp"
#include "ui/popup_policy.hpp"
#include "ui/popup_text.hpp"
#include "ui/popup_tutorial.hpp"

namespace ui {

void RegisterTemplates() {
    RegisterPopupOkTemplates();
    RegisterPopupTextTemplate();
    RegisterPopupExitTemplate();
    RegisterPopupPauseTemplates();
    RegisterPopupEyeCatchTemplate();
    RegisterPopupLoadingTemplate();
    RegisterFlyItemTemplate();
    RegisterPopupPolicyTemplate();
    RegisterPopupTutorialTemplate();
    RegisterPopupFiveStarTemplate();
}

}  // namespace ui
