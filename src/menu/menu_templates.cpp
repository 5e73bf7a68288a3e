#include "menu/menu_templates.hpp"

#include "menu/popup_mail.hpp"
#include "menu/popup_mail_detail.hpp"
#include "menu/popup_multi_ranking.hpp"
#include "menu/popup_option.hpp"
#include "menu/popup_pickers.hpp"
#include "menu/popup_ranking.hpp"
#include "menu/popup_ranking_detail.hpp"

namespace menu {
void RegisterMenuPopupTemplates() {
    RegisterPopupMultiRankingTemplate();
    RegisterPopupRankingTemplate();
    RegisterPopupRankingDetailTemplate();
    RegisterPopupMailTemplate();
    RegisterPopupMailDetailTemplate();
    RegisterPopupOptionTemplate();
    RegisterPickerTemplates();
}
}  // namespace menu
