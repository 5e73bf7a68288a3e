#include "scenes.hpp"

#include "ci_scene.hpp"
#include "gallery/ads_demo.hpp"
#include "gallery/widget_gallery.hpp"
#include "game/game_manager.hpp"

void RegisterScenes() {
    RegisterCiScene();
    RegisterWidgetGallery();
    RegisterAdsDemo();
    RegisterGameScene();
}
