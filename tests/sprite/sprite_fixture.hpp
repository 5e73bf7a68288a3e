#pragma once
// Sprite-animation tests: an engine stepped by hand, an assets folder of the test's own where
// small .spb files (written by the packer's writer) and their textures are put, and an empty
// file cache before and after each test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/resources.hpp"
#include "spbpack/spb_file.hpp"
#include "sprite/af_sprite_ani.hpp"
#include "sprite/af_stm.hpp"
#include "support/frame_driver.hpp"
#include "support/temp_dir.hpp"

namespace sprite_test {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using spbpack::Animation;
using spbpack::Layer;
using spbpack::Module;
using spbpack::SpbFile;
using spbpack::Tick;

// A key frame at a position; the rest as a fresh tick has it.
inline Tick Key(int frame, float x = 0, float y = 0) {
    Tick t;
    t.frame = frame;
    t.posX = int32_t(x * 1024);
    t.posY = int32_t(y * 1024);
    return t;
}

inline Module Mod(int id, int left, int top, int width, int height, int cx, int cy) {
    Module m;
    m.id = id, m.left = left, m.top = top, m.width = width, m.height = height, m.pivotX = cx, m.pivotY = cy;
    m.pivotGiven = true;
    return m;
}

// One plain layer of module 10000 with keys at 0 and frames: an animation frames long.
inline Animation Simple(int id, const std::string& name, int frames, int fps = 20) {
    Animation a;
    a.id = id, a.name = name, a.fps = fps;
    a.layers.push_back({10000, false, {Key(0), Key(frames)}});
    return a;
}

inline SpbFile FileOf(std::vector<Animation> animations, std::string texture = "anim.png") {
    SpbFile f;
    f.modules = {Mod(10000, 0, 0, 8, 8, 4, 4)};
    f.animations = std::move(animations);
    f.texture = std::move(texture);
    f.textureWidth = f.textureHeight = 16;
    return f;
}

class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Paths::SetAssetsDir(assets.path());
        AF_STM::I().Resource_Clear();
    }
    void TearDown() override {
        AF_STM::I().Resource_Clear();
        engine::Paths::SetAssetsDir("");
    }

    // Writes vesperin/<key>.spb.
    void Write(const std::string& key, const SpbFile& f) { WriteBytes(key + ".spb", spbpack::WriteSpb(f)); }
    void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string file = assets / ("vesperin/" + name);
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // vesperin/<key>.png of one colour.
    void WriteTexture(const std::string& key, int w, int h, Color c = Color::White()) {
        engine::Image img{w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4)};
        for (size_t i = 0; i < img.rgba.size(); i += 4) {
            img.rgba[i] = uint8_t(c.r * 255), img.rgba[i + 1] = uint8_t(c.g * 255), img.rgba[i + 2] = uint8_t(c.b * 255);
            img.rgba[i + 3] = uint8_t(c.a * 255);
        }
        WriteBytes(key + ".png", engine::EncodePng(img));
    }

    AF_SPRITE_ANI* Player(const std::string& path, SceneObject* parent = nullptr) {
        SceneObject* o = SceneObject::Create("Ani", parent);
        auto* ani = o->AddComponent<AF_SPRITE_ANI>();
        ani->SetSprite(path);
        return ani;
    }

    // Builds the frame at a key frame number whatever changed.
    static void Build(AF_SPRITE_ANI* ani, float frame) {
        ani->m_dtChange = true;
        ani->GetList_Render(frame);
    }

    testing_support::TempDir assets;
    testing_support::FrameDriver driver;
};

}  // namespace sprite_test
