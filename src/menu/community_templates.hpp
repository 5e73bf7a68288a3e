#pragma once
// Registers the community popup templates under "Prefabs/Ui_Popup/" + name (PopupAttendance,
// PopupCoupon, PopupLeaveAccount, PopupSocial, PopupTalking, PopupEmail, PopupFriend,
// PopupChat), so the main menu and its chat ticker open them by path. Calling it again changes
// nothing.
namespace menu {
void RegisterCommunityPopupTemplates();
}
