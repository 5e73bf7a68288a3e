#include "scenes.hpp"

#include "gallery/ads_demo.hpp"
#include "gallery/flow_popups.hpp"
#include "gallery/purchase_sample.hpp"
#include "gallery/pvp_sample.hpp"
#include "gallery/server_value_sample.hpp"
#include "gallery/sprite_gallery.hpp"
#include "gallery/widget_gallery.hpp"
#include "game/game_manager.hpp"
#include "gallery/bouncing_balls.hpp"
#include "menu/main_scene.hpp"
#include "ui/scene_ci.hpp"

void RegisterScenes() {
    RegisterSceneCi();
    menu::RegisterMainScene();
    RegisterBouncingBalls();
    RegisterWidgetGallery();
    RegisterSpriteGallery();
    RegisterServerValueSample();
    RegisterPurchaseSample();
    RegisterAdsDemo();
    RegisterFlowPopups();
    RegisterPvpSample();
    RegisterGameScene();
}
