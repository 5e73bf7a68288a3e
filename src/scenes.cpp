#include "scenes.hpp"

#include "ci_scene.hpp"
#include "gallery/widget_gallery.hpp"

void RegisterScenes() {
    RegisterCiScene();
    RegisterWidgetGallery();
}
