/*
 * Gathers the registration calls of the scenes, gallery samples and popup templates in one
 * function that runs them in a fixed sequence. It keeps no state and tests no result, so a
 * registration that goes wrong is not noticed here.
 */
#include "scenes.hpp"

#include "gallery/ads_demo.hpp"
#include "gallery/bouncing_balls.hpp"
#include "gallery/community_popups.hpp"
#include "gallery/flow_popups.hpp"
#include "gallery/native_ads_demo.hpp"
#include "gallery/popups_sample.hpp"
#include "gallery/purchase_sample.hpp"
#include "gallery/pvp_sample.hpp"
#include "gallery/server_value_sample.hpp"
#include "gallery/shop_gallery.hpp"
#include "gallery/sprite_gallery.hpp"
#include "gallery/widget_gallery.hpp"
#include "game/game_manager.hpp"
#include "menu/community_templates.hpp"
#include "menu/main_scene.hpp"
#include "menu/menu_templates.hpp"
#include "services/main_test_scene.hpp"
#include "services/popup_banner_big.hpp"
#include "shop/shop_templates.hpp"
#include "ui/scene_ci.hpp"

void RegisterScenes() {
    // A new scene or template needs its own call in this list as well as its include above;
    // writing its register function alone does not run it.
    RegisterSceneCi();
    menu::RegisterMainScene();
    RegisterMainTestScene();
    RegisterBouncingBalls();
    RegisterWidgetGallery();
    RegisterSpriteGallery();
    RegisterServerValueSample();
    RegisterPurchaseSample();
    RegisterAdsDemo();
    RegisterFlowPopups();
    RegisterPopupsSample();
    RegisterPvpSample();
    RegisterShopGallery();
    RegisterNativeAdsDemo();
    RegisterCommunityPopups();
    // The rooms' popups open by their template paths from the menu and the play screen; each
    // room registers its opener hooks beside its templates.
    menu::RegisterCommunityPopupTemplates();
    menu::RegisterMenuPopupTemplates();
    shop::RegisterTemplates();
    services::RegisterPopupBannerBigTemplate();
    RegisterGameScene();
}
