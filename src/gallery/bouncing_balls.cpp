/*
 * Builds a scene of coloured discs that drift without gravity inside four walls, under a title and
 * a line of text. The registered builder makes camera, texts, walls and balls in one pass. The
 * pictures are drawn in code, one disc and one pixel, shared by their renderers and varied by tint
 * and scale. Nothing here runs per frame: after the build the physics engine moves the balls.
 */
#include "gallery/bouncing_balls.hpp"

#include <cmath>
#include <memory>

#include "engine/engine.hpp"
#include "engine/physics/physics.hpp"
#include "engine/random.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/text.hpp"
#include "engine/render/texture.hpp"

namespace {

using namespace engine;

// The box, in world units (the camera shows 10 units of height).
constexpr float kBoxHalfWidth = 2.4f;
// Inner faces of the box: the walls stand outside them, which leaves the balls 4.8 by 6.2 units.
constexpr float kBoxBottom = -3.6f, kBoxTop = 2.6f;
constexpr float kWallThickness = 0.2f;
constexpr float kBallRadius = 0.25f;
constexpr int kBallCount = 7;

// A white disc with a soft one-pixel rim, tinted per ball.
std::shared_ptr<Sprite> DiscSprite() {
    constexpr int kSize = 64;
    auto texture = Texture::Create(kSize, kSize, Color::Clear(), "ci-disc");
    const float r = kSize / 2.f;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // The added half measures from pixel centres. Alpha is 1 up to 31 pixels from the
            // middle and 0 from 32 on, so pixel (31, 31) with d = 0.71 is solid and the corner (0,
            // 0) with d = 44.5 stays clear.
            float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            float a = std::clamp(r - d, 0.f, 1.f);
            if (a > 0) texture->SetPixel(x, y, {1, 1, 1, a});
        }
    // 64 / (2 * 0.25) is 128 pixels per unit, so the picture is 0.5 units wide, as the collider
    // is.
    return Sprite::Create(texture, {}, {0.5f, 0.5f}, kSize / (2 * kBallRadius));
}

// One pixel at one pixel per unit is one unit wide, which lets AddWall use a wall's size as its
// scale.
std::shared_ptr<Sprite> PixelSprite() {
    return Sprite::Create(Texture::Create(1, 1, Color::White(), "ci-pixel"), {}, {0.5f, 0.5f}, 1);
}

void AddWall(const std::shared_ptr<Sprite>& pixel, Vec2 centre, Vec2 size) {
    auto* wall = SceneObject::Create("Wall");
    wall->transform().SetPosition(centre);
    wall->AddComponent<BoxCollider2D>()->SetSize(size);
    // The picture is a scaled child so that the collider keeps its own size.
    auto* look = SceneObject::Create("Look", wall);
    look->transform().SetLocalScale({size.x, size.y, 1});
    auto* sr = look->AddComponent<SpriteRenderer>();
    sr->sprite = pixel;
    sr->color = Color::FromBytes(236, 240, 241);
}

TextMesh* AddText(const char* text, Vec2 at, int fontSize, Color color) {
    auto* o = SceneObject::Create("Text");
    o->transform().SetPosition(at);
    auto* t = o->AddComponent<TextMesh>();
    t->text = text;
    t->fontSize = fontSize;
    t->characterSize = 0.1f;  // 100 text pixels per world unit
    t->anchor = TextAnchor::MiddleCenter;
    t->alignment = TextAlignment::Center;
    t->color = color;
    return t;
}

void BuildCiScene() {
    auto* cam = SceneObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 0, -10});
    auto* camera = cam->AddComponent<Camera>();
    camera->orthographicSize = 5;
    camera->backgroundColor = Color::FromBytes(24, 32, 56);

    AddText("Volley", {0, 3.9f}, 96, Color::FromBytes(255, 206, 84));
    AddText("볼을 쏘아 블록을 깨세요", {0, 3.15f}, 36, Color::FromBytes(200, 210, 230));

    auto pixel = PixelSprite();
    const float w = kBoxHalfWidth, t = kWallThickness;
    const float midY = (kBoxBottom + kBoxTop) / 2, height = kBoxTop - kBoxBottom;
    // Top and bottom are 5.2 wide, two thicknesses more than the inside, and so close the corners.
    // The top wall's centre is at 2.7, its lower face at 2.6.
    AddWall(pixel, {0, kBoxTop + t / 2}, {2 * w + 2 * t, t});
    AddWall(pixel, {0, kBoxBottom - t / 2}, {2 * w + 2 * t, t});
    AddWall(pixel, {-w - t / 2, midY}, {t, height});
    AddWall(pixel, {w + t / 2, midY}, {t, height});

    static const Color kColors[] = {
        Color::FromBytes(231, 76, 60),  Color::FromBytes(46, 204, 113), Color::FromBytes(52, 152, 219),
        Color::FromBytes(241, 196, 15), Color::FromBytes(155, 89, 182), Color::FromBytes(26, 188, 156),
        Color::FromBytes(230, 126, 34),
    };
    auto disc = DiscSprite();
    // One draw from the shared stream seeds a private one, so the number of balls does not change
    // how far the shared stream moves. A ball draws its height, then its angle; swapping them
    // changes the picture for a given seed.
    RandomStream random(Random::stream().Next());
    for (int i = 0; i < kBallCount; ++i) {
        auto* ball = SceneObject::Create("Ball");
        // Runs from -1.9 to 1.9 in steps of 0.63, wider than a ball, so no two overlap at the
        // start. The division needs at least two balls, and with more than eight the steps drop
        // below a ball's width.
        float x = -w + 0.5f + (2 * w - 1.f) * float(i) / float(kBallCount - 1);
        ball->transform().SetPosition({x, random.Range(kBoxBottom + 0.5f, kBoxTop - 0.5f)});
        auto* sr = ball->AddComponent<SpriteRenderer>();
        sr->sprite = disc;
        sr->color = kColors[i % std::size(kColors)];
        auto* body = ball->AddComponent<Rigidbody2D>();
        body->SetGravityScale(0);
        auto* collider = ball->AddComponent<CircleCollider2D>();
        collider->SetRadius(kBallRadius);
        collider->SetSharedMaterial({0, 1});
        float angle = random.Range(0.f, 2 * kPi);
        body->SetVelocity(Vec2{std::cos(angle), std::sin(angle)} * 4.f);
    }
}

}  // namespace

void RegisterBouncingBalls() { Scenes::Register("BouncingBalls", BuildCiScene); }
