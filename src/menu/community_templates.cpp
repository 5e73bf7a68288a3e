/*
 * Gathers the registrations of the eight community popups behind one call, each done by the
 * popup's own function; a new popup has to be added here before its path can be opened.
 */
#include "menu/community_templates.hpp"

#include "menu/popup_attendance.hpp"
#include "menu/popup_chat.hpp"
#include "menu/popup_coupon.hpp"
#include "menu/popup_email.hpp"
#include "menu/popup_friend.hpp"
#include "menu/popup_leave_account.hpp"
#include "menu/popup_social.hpp"
#include "menu/popup_talking.hpp"

namespace menu {
void RegisterCommunityPopupTemplates() {
    RegisterPopupAttendanceTemplate();
    RegisterPopupCouponTemplate();
    RegisterPopupLeaveAccountTemplate();
    RegisterPopupSocialTemplate();
    RegisterPopupChatTemplate();
    RegisterPopupTalkingTemplate();
    RegisterPopupEmailTemplate();
    RegisterPopupFriendTemplate();
}
}  // namespace menu
