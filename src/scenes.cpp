#include "scenes.hpp"

#include "ci_scene.hpp"
#include "gallery/ads_demo.hpp"
#include "gallery/flow_popups.hpp"
#include "gallery/popups_sample.hpp"
#include "gallery/purchase_sample.hpp"
#include "gallery/pvp_sample.hpp"
#include "gallery/server_value_sample.hpp"
#include "gallery/sprite_gallery.hpp"
#include "gallery/widget_gallery.hpp"
#include "game/game_manager.hpp"

void RegisterScenes() {
    RegisterCiScene();
    RegisterWidgetGallery();
    RegisterSpriteGallery();
    RegisterServerValueSample();
    RegisterPurchaseSample();
    RegisterAdsDemo();
    RegisterFlowPopups();
    RegisterPopupsSample();
    RegisterPvpSample();
    RegisterGameScene();
}
