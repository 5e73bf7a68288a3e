/*
 * Registers the templates of the popups reached from the main menu in one call, and gives the
 * multi ranking popup an opener that passes it its parent.
 */
#include "menu/menu_templates.hpp"

#include "menu/popup_mail.hpp"
#include "menu/popup_mail_detail.hpp"
#include "menu/popup_multi_ranking.hpp"
#include "menu/popup_option.hpp"
#include "menu/popup_pickers.hpp"
#include "menu/popup_ranking.hpp"
#include "menu/popup_ranking_detail.hpp"
#include "ui/popup_openers.hpp"

namespace menu {
void RegisterMenuPopupTemplates() {
    RegisterPopupMultiRankingTemplate();
    // Opened from the play screen's host, the ranking is a popup over it.
    ui::RegisterPopupOpener(ScriptPopupMultiRanking::kTemplate, [](engine::SceneObject* popup, const ui::PopupOpenArgs& args) {
        // Init runs only when the popup object carries the ranking script; one without it is left
        // as it was built.
        if (auto* ranking = popup->GetComponent<ScriptPopupMultiRanking>()) ranking->Init(args.popupParent, true);
    });
    RegisterPopupRankingTemplate();
    RegisterPopupRankingDetailTemplate();
    RegisterPopupMailTemplate();
    RegisterPopupMailDetailTemplate();
    RegisterPopupOptionTemplate();
    RegisterPickerTemplates();
}
}  // namespace menu
