#pragma once
// A headless UI scene for the core widget tests: a root (with a UI camera) at the screen's
// centre, and helpers that add panels and plain coloured quads and read back the frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/render/renderer.hpp"
#include "engine/time.hpp"
#include "support/frame_driver.hpp"
#include "widgets/events.hpp"
#include "widgets/panel.hpp"
#include "widgets/sprite.hpp"

namespace core_test {

using engine::Color;
using engine::Rect;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using namespace widgets;

inline engine::EngineOptions Headless() {
    engine::EngineOptions o;
    o.video = engine::EngineOptions::Video::Headless;
    return o;
}

class UiScene : public ::testing::Test {
protected:
    testing_support::FrameDriver driver{Headless()};
    SceneObject* rootObject = SceneObject::Create("UI Root");
    UIRoot* root = rootObject->AddComponent<UIRoot>();
    UICamera* camera = rootObject->AddComponent<UICamera>();
    std::shared_ptr<engine::Texture> white = engine::Texture::Create(4, 4, Color::White(), "white");

    // The screen point of a point given relative to the screen's centre.
    static Vec2 At(Vec2 fromCentre) { return Vec2{360, 640} + fromCentre; }

    UIPanel* AddPanel(const std::string& name, SceneObject* parent = nullptr, int depth = 0) {
        SceneObject* o = SceneObject::Create(name, parent ? parent : rootObject);
        UIPanel* p = o->AddComponent<UIPanel>();
        p->SetDepth(depth);
        return p;
    }

    // A flat quad of one colour, centred at pos (parent space).
    UITexture* AddQuad(SceneObject* parent, const std::string& name, Vec2 pos, int w, int h, Color c, int depth = 0) {
        SceneObject* o = SceneObject::Create(name, parent);
        o->transform().SetLocalPosition(pos);
        UITexture* t = o->AddComponent<UITexture>();
        t->SetTexture(white);
        t->SetDimensions(w, h);
        t->SetColor(c);
        t->SetDepth(depth);
        return t;
    }

    // Renders the next frame and returns its pixels.
    engine::Image Capture() {
        driver.engine().CaptureAt(engine::Time::frameCount() + 1, driver.tempDir() + "/frame.png");
        driver.Frame();
        return engine::Renderer::Current()->ReadPixels();
    }

    // The pixel at a screen point (design pixels, origin bottom-left).
    static Color Pixel(const engine::Image& img, Vec2 screen) {
        int x = int(screen.x), y = img.height - 1 - int(screen.y);
        if (x < 0 || y < 0 || x >= img.width || y >= img.height) return Color::Clear();
        const uint8_t* p = &img.rgba[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
        return Color::FromBytes(p[0], p[1], p[2], p[3]);
    }
};

}  // namespace core_test
