// Rendering, headless: what the captured frame shows for cameras, sprites, meshes and text.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/text.hpp"
#include "engine/resources.hpp"
#include "support/frame_driver.hpp"

using namespace engine;

namespace {

// Given as bytes so that it reads back exactly: Hex gives #203040, a colour none of the shapes
// use.
constexpr Color kBackground = Color::FromBytes(32, 48, 64);
constexpr Color kRed{1, 0, 0};
constexpr Color kBlue{0, 0, 1};
constexpr Color kGreen{0, 1, 0};

std::string Hex(Color c) {
    // Two colours count as equal when their 8-bit channels match; alpha is left out. The buffer
    // holds '#', six digits and the closing zero.
    SDL_Color b = ToSdlColor(c);
    char s[8];
    std::snprintf(s, sizeof s, "#%02x%02x%02x", b.r, b.g, b.b);
    return s;
}

// The pixel at a design point (origin bottom-left) of a 720x1280 frame.
std::string At(const Image& img, Vec2 p) {
    // Image rows run from the top down, so y is turned over: design point (104, 1024) in a 1280
    // high image is row 255, column 104. Nothing checks the range; the point must lie inside the
    // image.
    int x = int(p.x), y = img.height - 1 - int(p.y);
    const uint8_t* px = &img.rgba[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
    return Hex(Color::FromBytes(px[0], px[1], px[2]));
}

EngineOptions Headless() {
    EngineOptions o;
    o.video = EngineOptions::Video::Headless;
    return o;
}

class RenderTest : public ::testing::Test {
protected:
    RenderTest() : driver_(Headless()) {}

    Renderer& renderer() { return *driver_.engine().renderer(); }

    // One frame, then the picture it draws.
    Image Frame() {
        // The engine's frame runs first, so that pending changes and destroys are settled, and the
        // explicit Render then draws the scene as it stands for ReadPixels.
        driver_.Frame();
        renderer().Render();
        return renderer().ReadPixels();
    }

    // The camera sits at z -10 and looks along +z. With its orthographic size left at the default,
    // the tests count 1280 / 10 = 128 pixels per unit and expect the camera's position at pixel
    // (360, 640).
    static Camera* MakeCamera(Vec3 position = {0, 0, -10}, Color background = kBackground) {
        auto* o = SceneObject::Create("Camera");
        o->SetTag("MainCamera");
        o->transform().SetPosition(position);
        auto* cam = o->AddComponent<Camera>();
        cam->backgroundColor = background;
        return cam;
    }

    // A one-unit square of one colour, from a 4x4 texture at 4 pixels per unit.
    static SpriteRenderer* MakeSprite(Color color, Vec3 position, std::shared_ptr<Texture> texture = nullptr) {
        auto* o = SceneObject::Create("Sprite");
        o->transform().SetPosition(position);
        auto* r = o->AddComponent<SpriteRenderer>();
        // Without a texture passed in, each sprite gets its own, which keeps it out of batches
        // with others. A larger texture makes a larger sprite: 12 pixels at 4 per unit is 3 units.
        if (!texture) texture = Texture::Create(4, 4, color);
        r->sprite = Sprite::Create(texture, {}, {0.5f, 0.5f}, 4);
        return r;
    }

    static std::shared_ptr<Mesh> QuadMesh(float half, Color color) {
        auto mesh = std::make_shared<Mesh>();
        // Corners in order: bottom left, bottom right, top left, top right. SetUV in the textured
        // test relies on it. The two triangles share the diagonal from 1 to 2 and wind the same
        // way.
        mesh->SetVertices({{-half, -half}, {half, -half}, {-half, half}, {half, half}});
        mesh->SetColors({color, color, color, color});
        mesh->SetTriangles({0, 1, 2, 2, 1, 3});
        return mesh;
    }

    static MeshRenderer* MakeQuad(Color color, Vec3 position, float half = 0.5f) {
        auto* o = SceneObject::Create("Quad");
        o->transform().SetPosition(position);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = QuadMesh(half, color);
        return r;
    }

    testing_support::FrameDriver driver_;
};

// Camera at (3, 2), orthographic size 5: 128 pixels per unit, world (3, 2) at the centre.
TEST_F(RenderTest, CapturedPngShowsSpriteAndMeshAtTheirScreenPoints) {
    MakeCamera({3, 2, -10});
    MakeSprite(kRed, {1, 5, 0});      // screen (360 - 256, 640 + 384)
    MakeQuad(kBlue, {4.5f, 0, 0});    // screen (360 + 192, 640 - 256)
    std::string path = driver_.tempDir() + "/frame.png";
    driver_.engine().CaptureAt(1, path);
    driver_.Frame();

    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "no capture at " << path;
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto img = DecodeImage(bytes);
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width, 720);
    ASSERT_EQ(img->height, 1280);

    EXPECT_EQ(At(*img, {104, 1024}), Hex(kRed));
    EXPECT_EQ(At(*img, {552, 384}), Hex(kBlue));
    // Each square is one unit (128 px) wide: 70 px off its centre is background.
    EXPECT_EQ(At(*img, {104 + 70, 1024}), Hex(kBackground));
    EXPECT_EQ(At(*img, {552, 384 - 70}), Hex(kBackground));
    EXPECT_EQ(At(*img, {360, 640}), Hex(kBackground));
    EXPECT_EQ(At(*img, {5, 5}), Hex(kBackground));
    EXPECT_EQ(At(*img, {715, 1275}), Hex(kBackground));
}

TEST_F(RenderTest, DrawOrderFollowsLayerThenOrderThenDepthThenCreation) {
    // Define takes the layer's sort value and returns its id; the cases use the id. The values -1
    // and 1 put the two layers below and above the one with id 0.
    const int back = SortingLayers::Define("Back", -1);
    const int front = SortingLayers::Define("Front", 1);
    struct Case {
        const char* what;
        int aLayer, aOrder;
        float aZ;
        int bLayer, bOrder;
        float bZ;
        Color winner;
    };
    // Red is made first, so blue wins a full tie. The mixed cases favour the loser on the later
    // keys: order -5 in Front beats order 5 in layer 0, and order 1 at z 5 beats order 0 at the
    // nearer z 0.
    const Case cases[] = {
        {"all equal: the later one", 0, 0, 0, 0, 0, 0, kBlue},
        {"higher order", 0, 1, 0, 0, 0, 0, kRed},
        {"higher order, swapped", 0, 0, 0, 0, 1, 0, kBlue},
        {"layer before order", front, -5, 0, 0, 5, 0, kRed},
        {"lower layer", back, 9, 0, 0, 0, 0, kBlue},
        {"nearer z", 0, 0, 0, 0, 0, 1, kRed},
        {"farther z", 0, 0, 1, 0, 0, 0, kBlue},
        {"order before z", 0, 1, 5, 0, 0, 0, kRed},
    };
    MakeCamera();
    for (const Case& c : cases) {
        SpriteRenderer* a = MakeSprite(kRed, {0, 0, c.aZ});
        SpriteRenderer* b = MakeSprite(kBlue, {0, 0, c.bZ});
        a->sortingLayerID = c.aLayer;
        a->sortingOrder = c.aOrder;
        b->sortingLayerID = c.bLayer;
        b->sortingOrder = c.bOrder;
        EXPECT_EQ(At(Frame(), {360, 640}), Hex(c.winner)) << c.what;
        SceneObject::Destroy(&a->object());
        SceneObject::Destroy(&b->object());
        // Destroyed objects go at the end of a frame, so one is run to leave the next case with
        // just the camera.
        driver_.Frame();
    }
}

TEST_F(RenderTest, SortingLayerNamesResolveAndUnknownNamesAreRefused) {
    const int id = SortingLayers::Define("Overlay", 7);
    MakeCamera();
    SpriteRenderer* r = MakeSprite(kRed, {});
    r->SetSortingLayerName("Overlay");
    EXPECT_EQ(r->sortingLayerID, id);
    EXPECT_EQ(r->sortKey().layerValue, 7);
    LogCapture log;
    r->SetSortingLayerName("NoSuchLayer");
    EXPECT_EQ(r->sortingLayerName(), "Overlay");
    EXPECT_TRUE(log.Contains("NoSuchLayer"));
}

TEST_F(RenderTest, OnlyActiveEnabledLiveRenderersInTheCullingMaskDraw) {
    Layers::Define(8, "Field");
    struct Case {
        const char* what;
        int layer;
        uint32_t mask;
        bool selfActive, parentActive, enabled, destroyed;
        bool drawn;
    };
    const Case cases[] = {
        {"visible", 0, ~0u, true, true, true, false, true},
        {"layer outside the mask", 8, 1u << 0, true, true, true, false, false},
        {"layer in the mask", 8, 1u << 8, true, true, true, false, true},
        {"mask without Default", 0, 1u << 8, true, true, true, false, false},
        {"object inactive", 0, ~0u, false, true, true, false, false},
        {"parent inactive", 0, ~0u, true, false, true, false, false},
        {"component disabled", 0, ~0u, true, true, false, false, false},
        {"destroyed this frame", 0, ~0u, true, true, true, true, false},
    };
    Camera* cam = MakeCamera();
    for (const Case& c : cases) {
        // Bit n of the mask stands for layer n: 1u << 8 shows layer 8 and hides Default, which is
        // layer 0.
        cam->cullingMask = c.mask;
        auto* parent = SceneObject::Create("Parent");
        SpriteRenderer* r = MakeSprite(kRed, {});
        r->object().transform().SetParent(&parent->transform());
        r->object().SetLayer(c.layer);
        r->object().SetActive(c.selfActive);
        parent->SetActive(c.parentActive);
        r->SetEnabled(c.enabled);
        // The order matters for the destroyed case: the frame settles the set-up, then the object
        // is marked, and Render must leave it out though it has not been removed yet.
        driver_.Frame();
        if (c.destroyed) SceneObject::Destroy(&r->object());
        renderer().Render();  // before the end-of-frame destroys, as in a frame
        EXPECT_EQ(At(renderer().ReadPixels(), {360, 640}), Hex(c.drawn ? kRed : kBackground)) << c.what;
        // The sprite hangs under the parent and has to go with it; if it stayed, the first case's
        // red square would show in the second, which expects background.
        SceneObject::Destroy(parent);
        driver_.Frame();
    }
}

TEST(RenderCamera, WorldAndScreenPointsMapBothWays) {
    testing_support::FrameDriver driver;
    struct Case {
        const char* what;
        Vec3 cameraAt;
        float rotation, size;
        Rect viewport;
        Vec3 world, screen;
    };
    // Pixels per unit are the viewport's height over twice the size. The lower-right viewport is
    // 360x640 pixels centred at (540, 320), so size 5 gives 64 per unit and world x 1 lands at
    // 604. With the camera turned 90 degrees, world right points down the screen: 640 - 128 = 512.
    const Case cases[] = {
        {"centre", {0, 0, -10}, 0, 5, {0, 0, 1, 1}, {0, 0, 0}, {360, 640, 10}},
        {"top-right corner", {0, 0, -10}, 0, 5, {0, 0, 1, 1}, {2.8125f, 5, 0}, {720, 1280, 10}},
        {"offset camera", {10, -4, -10}, 0, 5, {0, 0, 1, 1}, {11, -3, 2}, {488, 768, 12}},
        {"zoomed in", {0, 0, -10}, 0, 2.5f, {0, 0, 1, 1}, {1, 1, 0}, {616, 896, 10}},
        {"lower-right viewport", {0, 0, -10}, 0, 5, {0.5f, 0, 0.5f, 0.5f}, {1, 0, 0}, {604, 320, 10}},
        {"camera turned 90 degrees", {0, 0, -10}, 90, 5, {0, 0, 1, 1}, {1, 0, 0}, {360, 512, 10}},
    };
    for (const Case& c : cases) {
        auto* o = SceneObject::Create("Camera");
        o->transform().SetPosition(c.cameraAt);
        o->transform().SetRotation(c.rotation);
        auto* cam = o->AddComponent<Camera>();
        cam->orthographicSize = c.size;
        cam->rect = c.viewport;
        // Screen z is the distance in front of the camera: world z 2 seen from z -10 gives 12. The
        // way back needs it to recover the world z.
        Vec3 s = cam->WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-3) << c.what;
        EXPECT_NEAR(s.y, c.screen.y, 1e-3) << c.what;
        EXPECT_NEAR(s.z, c.screen.z, 1e-3) << c.what;
        Vec3 w = cam->ScreenToWorldPoint(c.screen);
        EXPECT_NEAR(w.x, c.world.x, 1e-3) << c.what;
        EXPECT_NEAR(w.y, c.world.y, 1e-3) << c.what;
        EXPECT_NEAR(w.z, c.world.z, 1e-3) << c.what;
        // The ray starts at the camera's z, at the same world x as the point, and runs along +z
        // even when the camera is turned about that axis.
        Ray ray = cam->ScreenPointToRay(c.screen);
        EXPECT_NEAR(ray.origin.x, c.world.x, 1e-3) << c.what;
        EXPECT_NEAR(ray.origin.z, c.cameraAt.z, 1e-3) << c.what;
        EXPECT_EQ(ray.direction, Vec3(0, 0, 1)) << c.what;
        SceneObject::Destroy(o);
        driver.Frame();
    }
}

TEST(RenderCamera, MainIsTheFirstEnabledMainCameraElseTheFirstEnabled) {
    testing_support::FrameDriver driver;
    struct Cam {
        const char* tag;
        bool enabled;
    };
    struct Case {
        std::vector<Cam> cameras;
        int main;  // index, -1 for none
    };
    const Case cases[] = {
        {{}, -1},
        {{{"Untagged", true}, {"MainCamera", true}}, 1},
        {{{"Untagged", true}, {"MainCamera", false}}, 0},
        {{{"Untagged", false}, {"Untagged", true}}, 1},
        {{{"MainCamera", true}, {"MainCamera", true}}, 0},
    };
    for (const Case& c : cases) {
        std::vector<Camera*> made;
        for (const Cam& spec : c.cameras) {
            auto* o = SceneObject::Create("Camera");
            o->SetTag(spec.tag);
            made.push_back(o->AddComponent<Camera>());
            made.back()->SetEnabled(spec.enabled);
        }
        // The tag counts only among enabled cameras: a disabled MainCamera loses to an enabled
        // untagged one. Two tagged cameras are settled by order of creation, and no cameras at all
        // give null.
        EXPECT_EQ(Camera::main(), c.main < 0 ? nullptr : made[size_t(c.main)]);
        for (Camera* cam : made) SceneObject::Destroy(&cam->object());
        driver.Frame();
    }
}

TEST_F(RenderTest, CamerasDrawByDepthEachClearingOnlyItsViewport) {
    struct Case {
        float fullDepth, cornerDepth;
        Color lowerLeft;
    };
    // The corner camera covers x 0 to 360 and y 0 to 640. At the higher depth it draws last and
    // its green stays; at the lower one the full camera clears over it. The other two points lie
    // outside the corner, so in the first case a clear that spilled over would turn them green.
    const Case cases[] = {{0, 1, kGreen}, {1, 0, kBackground}};
    for (const Case& c : cases) {
        Camera* full = MakeCamera();
        Camera* corner = MakeCamera({0, 0, -10}, kGreen);
        full->depth = c.fullDepth;
        corner->depth = c.cornerDepth;
        corner->rect = {0, 0, 0.5f, 0.5f};
        Image img = Frame();
        EXPECT_EQ(At(img, {100, 100}), Hex(c.lowerLeft)) << "depths " << c.fullDepth << ", " << c.cornerDepth;
        EXPECT_EQ(At(img, {600, 100}), Hex(kBackground));
        EXPECT_EQ(At(img, {100, 1200}), Hex(kBackground));
        SceneObject::Destroy(&full->object());
        SceneObject::Destroy(&corner->object());
        driver_.Frame();
    }
}

TEST_F(RenderTest, MeshEditsTintAndMovesShowInTheNextFrame) {
    MakeCamera();
    MeshRenderer* q = MakeQuad(kBlue, {0, 0, 0}, 0.25f);  // 64 px wide at the centre
    EXPECT_EQ(At(Frame(), {360, 640}), Hex(kBlue));

    for (Vec3& v : q->mesh->EditVertices()) v.x += 1;  // one unit right: 128 px
    Image img = Frame();
    EXPECT_EQ(At(img, {360, 640}), Hex(kBackground));
    EXPECT_EQ(At(img, {488, 640}), Hex(kBlue));

    q->color = Color{1, 0, 0};  // a red tint on blue vertices is black
    EXPECT_EQ(At(Frame(), {488, 640}), Hex(Color::Black()));

    q->color = Color::White();
    // The object's move adds to the vertex shift: x stays one unit right, 360 + 128 = 488, and y
    // rises by two units, 256 pixels.
    q->object().transform().SetPosition({0, 2, 0});
    img = Frame();
    EXPECT_EQ(At(img, {488, 640}), Hex(kBackground));
    EXPECT_EQ(At(img, {488, 640 + 256}), Hex(kBlue));
}

TEST_F(RenderTest, TexturedMeshSamplesItsTexture) {
    MakeCamera();
    // White vertices leave the texture's colours as they are. With half 1 the quad is 256 pixels
    // wide, so its two texels meet at x 360 and each sample falls in the middle of one.
    MeshRenderer* q = MakeQuad(Color::White(), {0, 0, 0}, 1);
    // Left half red, right half green.
    auto tex = Texture::Create(2, 1, kRed);
    tex->SetPixel(1, 0, kGreen);
    tex->SetFilterMode(FilterMode::Point);
    q->texture = tex;
    q->mesh->SetUV({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    Image img = Frame();
    EXPECT_EQ(At(img, {360 - 64, 640}), Hex(kRed));
    EXPECT_EQ(At(img, {360 + 64, 640}), Hex(kGreen));
}

TEST_F(RenderTest, SpriteFlipMirrorsAboutThePivotAndSlicingKeepsBorders) {
    MakeCamera();
    struct Case {
        bool flipX;
        Color left, right;
    };
    // Unflipped, the square covers x 360 to 488; flipped about its pivot, 232 to 360. The samples
    // 32 pixels to each side tell the two apart.
    for (const Case& c : {Case{false, kBackground, kRed}, Case{true, kRed, kBackground}}) {
        SpriteRenderer* s = MakeSprite(kRed, {0, 0, 0});
        s->sprite->pivot = {0, 0.5f};  // the square extends right of the position
        s->flipX = c.flipX;
        Image img = Frame();
        EXPECT_EQ(At(img, {360 - 32, 640}), Hex(c.left)) << "flipX " << c.flipX;
        EXPECT_EQ(At(img, {360 + 32, 640}), Hex(c.right)) << "flipX " << c.flipX;
        SceneObject::Destroy(&s->object());
        driver_.Frame();
    }

    // A 12x12 texture: a 4 px green border around a blue centre, at 4 px per unit.
    auto tex = Texture::Create(12, 12, kGreen);
    for (int y = 4; y < 8; ++y)
        for (int x = 4; x < 8; ++x) tex->SetPixel(x, y, kBlue);
    tex->SetFilterMode(FilterMode::Point);
    SpriteRenderer* s = MakeSprite(kGreen, {}, tex);
    s->sprite->borderLeft = s->sprite->borderRight = s->sprite->borderTop = s->sprite->borderBottom = 4;
    s->drawMode = SpriteDrawMode::Sliced;
    s->size = {4, 4};  // 512 px; each border stays one unit (128 px)
    Image img = Frame();
    EXPECT_EQ(At(img, {360 - 256 + 100, 640}), Hex(kGreen));
    // The sliced sprite starts at x 104, and 140 pixels in is past the 128 pixel border. Were the
    // texture stretched as a whole, each third would be about 171 pixels wide and this point still
    // green.
    EXPECT_EQ(At(img, {360 - 256 + 140, 640}), Hex(kBlue));
    EXPECT_EQ(At(img, {360, 640}), Hex(kBlue));
}

// The software renderer blits upright quads and fills the rest as triangles: both show the
// texture the same way round, flipped or turned (a sprite's own rotation included).
TEST_F(RenderTest, UprightBlitsAndTurnedTrianglesAgreeOnOrientation) {
    MakeCamera();
    // Quadrants, y up: red top left, blue top right, green bottom left, white bottom right.
    auto tex = Texture::Create(4, 4, Color::White());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) tex->SetPixel(x, y, y >= 2 ? (x < 2 ? kRed : kBlue) : (x < 2 ? kGreen : Color::White()));
    tex->SetFilterMode(FilterMode::Point);
    struct Case {
        const char* what;
        bool flipX, flipY;
        float rotation;
        Color topLeft, topRight, bottomLeft;
    };
    // A turn of 90 degrees is counter-clockwise: top right moves to top left, so blue shows there,
    // white comes up from bottom right and red goes down to bottom left. The bottom right corner
    // is not sampled.
    const Case cases[] = {
        {"upright", false, false, 0, kRed, kBlue, kGreen},
        {"flipX", true, false, 0, kBlue, kRed, Color::White()},
        {"flipY", false, true, 0, kGreen, Color::White(), kRed},
        {"turned 180", false, false, 180, Color::White(), kGreen, kBlue},
        {"turned 90", false, false, 90, kBlue, Color::White(), kRed},
    };
    for (const Case& c : cases) {
        SpriteRenderer* s = MakeSprite(kRed, {}, tex);
        s->flipX = c.flipX;
        s->flipY = c.flipY;
        s->rotation = c.rotation;
        Image img = Frame();  // the square spans 128 px about the centre
        EXPECT_EQ(At(img, {360 - 32, 640 + 32}), Hex(c.topLeft)) << c.what;
        EXPECT_EQ(At(img, {360 + 32, 640 + 32}), Hex(c.topRight)) << c.what;
        EXPECT_EQ(At(img, {360 - 32, 640 - 32}), Hex(c.bottomLeft)) << c.what;
        SceneObject::Destroy(&s->object());
        driver_.Frame();
    }
}

TEST_F(RenderTest, ScreenSpaceDrawsInDesignPixelsOverCamerasWithinItsClip) {
    Camera* cam = MakeCamera();
    cam->cullingMask = 0;  // screen space ignores cameras and their masks
    MeshRenderer* ui = MakeQuad(kBlue, {200, 200, 0}, 100);  // design pixels 100..300
    ui->screenSpace = true;
    Image img = Frame();
    EXPECT_EQ(At(img, {110, 110}), Hex(kBlue));
    EXPECT_EQ(At(img, {290, 290}), Hex(kBlue));
    EXPECT_EQ(At(img, {310, 200}), Hex(kBackground));

    ui->clipRect = Rect{150, 150, 50, 50};
    img = Frame();
    EXPECT_EQ(At(img, {175, 175}), Hex(kBlue));
    EXPECT_EQ(At(img, {110, 110}), Hex(kBackground));
    // This point is inside the quad but above the clip, which covers 150 to 200 on both axes.
    EXPECT_EQ(At(img, {175, 210}), Hex(kBackground));
}

TEST_F(RenderTest, SpritesSharingATextureDrawInOneCall) {
    MakeCamera();
    auto shared = Texture::Create(4, 4, kRed);
    // Orders 0 to 4 fix the drawing sequence. The blue sprite added later at order 2 follows the
    // red one of that order, giving red 0 to 2, blue, then red 3 and 4: three calls.
    for (int i = 0; i < 5; ++i) MakeSprite(kRed, {float(i) - 2, 0, 0}, shared)->sortingOrder = i;
    Frame();
    EXPECT_EQ(renderer().drawCalls(), 1);
    // Another texture sorted between them splits the batch, keeping the order.
    MakeSprite(kBlue, {0, 0, 0})->sortingOrder = 2;
    Image img = Frame();
    EXPECT_EQ(renderer().drawCalls(), 3);
    EXPECT_EQ(At(img, {360, 640}), Hex(kBlue));  // of equal orders, the later one on top
}

TEST(RenderAssets, TexturesLoadByAssetPathOnceWhileHeld) {
    testing_support::FrameDriver driver;
    Paths::SetAssetsDir(driver.tempDir());
    std::filesystem::create_directories(driver.tempDir() + "/Textures");
    Image red{2, 3, {}};
    for (int i = 0; i < 6; ++i) red.rgba.insert(red.rgba.end(), {255, 0, 0, 255});
    std::vector<uint8_t> png = EncodePng(red);
    // The stream is a temporary, so the file is flushed and closed by the end of this statement,
    // before Load looks for it.
    std::ofstream(driver.tempDir() + "/Textures/red.png", std::ios::binary).write((const char*)png.data(), long(png.size()));

    // The path is relative to the assets folder and has no extension; the texture's name is the
    // last part of it.
    auto tex = Texture::Load("Textures/red");
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width(), 2);
    EXPECT_EQ(tex->height(), 3);
    EXPECT_EQ(tex->name(), "red");
    EXPECT_EQ(tex->GetPixel(1, 2), kRed);
    EXPECT_EQ(Texture::Load("Textures/red").get(), tex.get());
    LogCapture log;
    EXPECT_EQ(Texture::Load("Textures/missing"), nullptr);
    EXPECT_TRUE(log.Contains("Textures/missing"));

    // Let go and made again, it comes from the decoded pixels (the file is not read again), a
    // texture of its own that its last user's edits never reached.
    tex->SetPixel(0, 0, Color::White());
    tex.reset();
    std::filesystem::remove(driver.tempDir() + "/Textures/red.png");
    auto again = Texture::Load("Textures/red");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetPixel(0, 0), kRed);
    EXPECT_EQ(again->name(), "red");
    // It shares the decoded pixels until it writes: its edit reaches neither them nor the next.
    again->SetPixel(0, 0, Color::White());
    EXPECT_EQ(again->GetPixel(0, 0), Color::White());
    again.reset();
    auto third = Texture::Load("Textures/red");
    ASSERT_TRUE(third);
    EXPECT_EQ(third->GetPixel(0, 0), kRed);
    Paths::SetAssetsDir("");
}

TEST(RenderLifetime, ATextureOutlivesItsRendererAndDrawsOnTheNext) {
    auto tex = Texture::Create(4, 4, kRed);
    // The texture is made before either engine. The second run has a new renderer, so anything the
    // first one built for this texture must not be used again.
    for (int run = 0; run < 2; ++run) {
        testing_support::FrameDriver driver(Headless());
        auto* o = SceneObject::Create("Camera");
        o->transform().SetPosition({0, 0, -10});
        o->AddComponent<Camera>()->backgroundColor = kBackground;
        auto* s = SceneObject::Create("Sprite")->AddComponent<SpriteRenderer>();
        s->sprite = Sprite::Create(tex, {}, {0.5f, 0.5f}, 4);
        driver.Frame();
        driver.engine().renderer()->Render();
        EXPECT_EQ(At(driver.engine().renderer()->ReadPixels(), {360, 640}), Hex(kRed)) << "run " << run;
    }
}

TEST_F(RenderTest, KoreanTextMeshDrawsWithNanum) {
    if (FontLibrary::DefaultFontPath().empty()) GTEST_SKIP() << "fonts-nanum is not installed";
    MakeCamera();
    auto* t = SceneObject::Create("Text")->AddComponent<TextMesh>();
    t->text = "안녕";
    t->fontSize = 64;
    t->characterSize = 10.f / 128;  // one text pixel per screen pixel
    t->anchor = TextAnchor::MiddleCenter;
    t->color = kRed;
    int minX = 720, maxX = 0;
    // Counts the pixels that differ from the background, soft glyph edges included, in x 200 to
    // 519 and y 540 to 739, and widens minX and maxX to fit. The starting values 720 and 0 make
    // the first such pixel set both.
    auto inked = [&](const Image& img) {
        int n = 0;
        for (int y = 540; y < 740; ++y)
            for (int x = 200; x < 520; ++x)
                if (At(img, {float(x), float(y)}) != Hex(kBackground)) {
                    ++n;
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                }
        return n;
    };
    EXPECT_GT(inked(Frame()), 500);
    // Centred on the object: the ink spreads about equally either side of x = 360.
    EXPECT_NEAR((minX + maxX) / 2.0, 360, 8);
    EXPECT_GT(maxX - minX, 80);  // two 64 px syllables

    t->text = "";
    EXPECT_EQ(inked(Frame()), 0);
}

TEST_F(RenderTest, MissingFontLogsOneErrorNamingThePackageAndSkipsText) {
    FontLibrary::SetDefaultFontPath("/nonexistent/NanumGothic.ttf");
    LogCapture log;
    MakeCamera();
    auto* t = SceneObject::Create("Text")->AddComponent<TextMesh>();
    t->text = "안녕";
    MakeSprite(kRed, {0, 0, 0});
    // Two frames with two different texts both need the missing font, yet the error must be logged
    // just once and the sprite must still draw.
    Frame();
    t->text = "다른 글";
    Image img = Frame();
    FontLibrary::SetDefaultFontPath("");
    EXPECT_EQ(log.Count("fonts-nanum"), 1);
    EXPECT_EQ(At(img, {360, 640}), Hex(kRed));
}

// Windows on SDL's offscreen video driver while one lives.
struct OffscreenVideo {
    std::string saved;
    bool had;
    OffscreenVideo() : had(std::getenv("SDL_VIDEODRIVER") != nullptr) {
        // The value is copied into a string because setenv may invalidate the pointer getenv
        // returned.
        if (had) saved = std::getenv("SDL_VIDEODRIVER");
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    // An unset variable and an empty one are restored differently, hence the flag: one that was
    // unset is removed again, not set to empty.
    ~OffscreenVideo() {
        if (had)
            setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
        else
            unsetenv("SDL_VIDEODRIVER");
    }
};

// A window on SDL's offscreen video driver: events become input, captures stay 720x1280.
TEST(RenderWindow, EventsBecomeInputAndAppEventsAndCapturesAreDesignSized) {
    // Declared outside the block so that the driver and its window are gone before the variable is
    // restored.
    OffscreenVideo video;
    EngineOptions o;
    o.video = EngineOptions::Video::Window;
    {
        testing_support::FrameDriver driver(o);
        Renderer* r = driver.engine().renderer();
        if (!r || !r->window()) GTEST_SKIP() << "no offscreen video driver";
        auto* cam = SceneObject::Create("Camera")->AddComponent<Camera>();
        cam->transform().SetPosition({0, 0, -10});
        cam->backgroundColor = kBackground;
        driver.Frame();
        Image img = r->ReadPixels();
        EXPECT_EQ(img.width, 720);
        EXPECT_EQ(img.height, 1280);
        EXPECT_EQ(At(img, {360, 640}), Hex(kBackground));

        // SDL_PushEvent copies the event into its queue, so a pointer to the lambda's own
        // parameter is enough. The events wait there until the next driver frame.
        auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
        int ww = 0, wh = 0;
        SDL_GetWindowSize(r->window(), &ww, &wh);
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.windowID = SDL_GetWindowID(r->window());
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        // Event positions are in window pixels with y down, and the window need not be 720x1280,
        // so they are worked out from its real size. The tolerance of 3 in the checks allows for
        // rounding.
        e.button.x = ww / 2;
        e.button.y = wh / 4;  // a quarter down the window: design y 960
        push(e);
        e = {};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_AC_BACK;
        push(e);
        driver.Frame();
        EXPECT_TRUE(Input::GetMouseButtonDown(0));
        EXPECT_NEAR(Input::mousePosition().x, 360, 3);
        EXPECT_NEAR(Input::mousePosition().y, 960, 3);
        EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));

        e = {};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(r->window());
        e.window.event = SDL_WINDOWEVENT_MINIMIZED;
        push(e);
        driver.Frame();
        EXPECT_TRUE(driver.engine().paused());
        e.window.event = SDL_WINDOWEVENT_RESTORED;
        push(e);
        driver.Frame();
        EXPECT_FALSE(driver.engine().paused());

        Input::StartTextInput();
        driver.Frame();
        EXPECT_TRUE(SDL_IsTextInputActive());
        Input::StopTextInput();
        driver.Frame();
        EXPECT_FALSE(SDL_IsTextInputActive());

        e = {};
        e.type = SDL_QUIT;
        push(e);
        driver.Frame();
        EXPECT_TRUE(driver.engine().quitRequested());
    }
}

// A software window on SDL's offscreen video driver, which keeps its pixels between frames as a
// real window does, with a camera over the background colour.
class SoftwareWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        EngineOptions o;
        o.video = EngineOptions::Video::Window;
        o.renderer = RendererKind::Software;
        driver_.emplace(o);
        r = driver_->engine().renderer();
        // A skip in SetUp also skips the test body, so the tests can use the renderer and window
        // without checking.
        if (!r || !r->window() || r->kind() != RendererKind::Software) GTEST_SKIP() << "no offscreen software window";
        auto* cam = SceneObject::Create("Camera")->AddComponent<Camera>();
        cam->transform().SetPosition({0, 0, -10});
        cam->backgroundColor = kBackground;
    }
    testing_support::FrameDriver& driver() { return *driver_; }

    // Declared before driver_, so it sets the variable before a window is made and restores it
    // after the driver is destroyed.
    OffscreenVideo video_;
    std::optional<testing_support::FrameDriver> driver_;
    Renderer* r = nullptr;
};

// A software window redraws and presents only where its frame changed; after every kind of
// change it holds what drawing it whole gives.
TEST_F(SoftwareWindowTest, ASoftwareWindowRedrawnWhereItChangedHoldsWhatAWholeRedrawDraws) {
    auto shown = [&] {
        SDL_Surface* s = SDL_GetWindowSurface(r->window());
        std::vector<uint32_t> px;
        // Rows are copied one at a time since pitch, in bytes, may be wider than w pixels; four
        // bytes a pixel is assumed.
        for (int y = 0; y < s->h; ++y) {
            const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
            px.insert(px.end(), row, row + s->w);
        }
        return px;
    };
    // Sprites of one shared texture (changed in place below), turned, tinted, overlapping.
    std::shared_ptr<Texture> shared = Texture::Create(8, 8, kGreen);
    std::vector<SpriteRenderer*> sprites;
    for (int i = 0; i < 8; ++i) {
        auto* o = SceneObject::Create("Sprite");
        o->transform().SetPosition({float(i % 4) - 1.5f, float(i / 4) - 0.5f, 0});
        auto* s = o->AddComponent<SpriteRenderer>();
        // The odd sprites share one texture, the even ones have their own. At 8 pixels and 4 per
        // unit a shared one is two units wide on a grid of one unit, so neighbours overlap and a
        // change to one touches what others show.
        s->sprite = Sprite::Create(i % 2 ? shared : Texture::Create(6, 10, i % 3 ? kRed : kBlue), {}, {0.5f, 0.5f}, 4);
        s->rotation = float(i * 25);
        s->color = Color{1, 1, 1, i % 3 == 0 ? 0.6f : 1.f};
        sprites.push_back(s);
    }
    driver().Frame();
    // A scribble far from every change: a frame redrawn only where it changed leaves it.
    SDL_Surface* surface = SDL_GetWindowSurface(r->window());
    ASSERT_NE(surface, nullptr);
    // Pixel 0 is the window's top left corner. If moving one sprite repaints it, more than the
    // change was drawn; the RedrawAll afterwards must wipe the mark, which shows that the mark can
    // be wiped at all.
    static_cast<uint32_t*>(surface->pixels)[0] = 0xFF123456u;
    sprites[0]->transform().SetPosition({-1.4f, -0.5f, 0});
    driver().Frame();
    EXPECT_EQ(static_cast<uint32_t*>(surface->pixels)[0], 0xFF123456u) << "the whole window was redrawn";
    r->RedrawAll();
    r->Render();
    EXPECT_NE(static_cast<uint32_t*>(surface->pixels)[0], 0xFF123456u);

    for (int frame = 0; frame < 24; ++frame) {
        // 5 and 8 share no factor, so eight frames in a row pick eight different sprites: 0, 5, 2,
        // 7, 4, 1, 6, 3. Each of the six changes comes up four times in 24 frames.
        SpriteRenderer* s = sprites[size_t(frame * 5 % 8)];
        switch (frame % 6) {
            case 0: s->transform().SetPosition(s->transform().position() + Vec3{0.13f, 0.07f, 0}); break;
            case 1: s->rotation += 10; break;
            case 2: s->color.a = s->color.a < 1 ? 1.f : 0.4f; break;
            // No sprite is touched here, so the renderer has to notice the new pixels and redraw
            // the users of the shared texture.
            case 3: shared->SetPixel(frame % 8, 3, Color{1, 1, 0, 1}); break;  // the same texture, new pixels
            case 4: s->SetEnabled(!s->enabled()); break;
            case 5: s->sortingOrder = frame; break;
        }
        driver().Frame();
        // The tracked picture is copied before the whole redraw replaces it. That redraw also
        // gives the next frame a full picture to start from, so a mismatch belongs to this frame's
        // change alone.
        const std::vector<uint32_t> tracked = shown();
        r->RedrawAll();
        r->Render();
        ASSERT_EQ(tracked, shown()) << "frame " << frame << " (change " << frame % 6 << ")";
    }
}

// A texture changed again and again makes a new drawn copy each time; the old ones let go must
// not pile up in the copies' budget, or every copy would be made again every frame (and a
// sprite nobody touched be redrawn every frame).
TEST_F(SoftwareWindowTest, ATextureChangedEveryFrameLeavesTheCopiesOfOthersAlone) {
    auto sprite = [](std::shared_ptr<Texture> t, Vec3 at) {
        auto* o = SceneObject::Create("Sprite");
        o->transform().SetPosition(at);
        auto* s = o->AddComponent<SpriteRenderer>();
        s->sprite = Sprite::Create(std::move(t), {}, {0.5f, 0.5f}, 100);
        return s;
    };
    // Big enough that a hundred or so lost counts pass the budget.
    std::shared_ptr<Texture> changing = Texture::Create(720, 640, kRed);
    // At 100 pixels per unit it covers y 0 to 6.4, the upper half of the view, and the blue sprite
    // sits at -4, well clear of it, so the area that changes does not reach the blue.
    sprite(changing, {0, 3.2f, 0});
    sprite(Texture::Create(64, 64, kBlue), {0, -4, 0});
    driver().Frame();
    SDL_Surface* surface = SDL_GetWindowSurface(r->window());
    ASSERT_NE(surface, nullptr);
    // A scribble on the untouched sprite (the first of its pixels found).
    uint32_t* inside = nullptr;
    for (int y = 0; y < surface->h && !inside; ++y)
        for (int x = 0; x < surface->w && !inside; ++x) {
            // Pitch is in bytes, so a quarter of it is the row's length in pixels. The mask drops
            // the top byte, leaving pure blue as 0x0000FF; the scan stops at the first match.
            uint32_t* p = static_cast<uint32_t*>(surface->pixels) + size_t(y) * size_t(surface->pitch / 4) + size_t(x);
            if ((*p & 0xFFFFFFu) == 0x0000FFu) inside = p;
        }
    ASSERT_NE(inside, nullptr) << "the blue sprite is not shown";
    const uint32_t blue = *inside;
    for (int frame = 0; frame < 150; ++frame) {
        // A different column each frame, in black or green on red, makes every edit a real change.
        // At four bytes a pixel one copy is 1,843,200 bytes, so 150 of them left counted would
        // come to about 276 MB.
        changing->SetPixel(frame % 720, 10, Color{0, frame % 2 ? 1.f : 0.f, 0, 1});
        *inside = 0xFF123456u;
        driver().Frame();
        ASSERT_EQ(*inside, 0xFF123456u) << "the untouched sprite was drawn again at frame " << frame;
    }
    r->RedrawAll();
    r->Render();
    EXPECT_EQ(*inside, blue);
}

}  // namespace
