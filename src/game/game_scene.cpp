// The "Game" scene (the play half of the main scene) and the play templates: the editor data of
// the play screen, with every tuning value the play code leaves to the scene chosen here.
//
// Units: the camera shows 10 world units of height on the 720x1280 design screen, so one world
// unit is 128 pixels. The field and the balls live under parents scaled 1/128, so one field unit
// is one design pixel: a cell is 103 units, a ball body is scaled 52 with a collider of radius
// 0.25 (13 units), the launcher's force of 400 over one 0.02 s step of a body of mass 1 gives
// 8 world units/s (1024 field units/s). Box2D keeps its default metre (one world unit): balls of
// 0.1 m radius at 8 m/s are well inside its limits.
#include <cmath>

#include "engine/audio.hpp"
#include "engine/log.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/text.hpp"
#include "engine/render/texture.hpp"
#include "engine/time.hpp"
#include "game/arrow_liner.hpp"
#include "game/ball_manager.hpp"
#include "game/balls.hpp"
#include "game/block_manager.hpp"
#include "game/field_items.hpp"
#include "game/game_manager.hpp"
#include "game/game_scene.hpp"
#include "game/game_services.hpp"
#include "game/play_fx.hpp"
#include "game/play_screen.hpp"
#include "game/play_ui.hpp"

using namespace engine;

namespace {

// Converts design pixels to world units: 64 field units are half a world unit.
constexpr float kFieldScale = 1.f / 128.f;
// The field's origin in world units: row 0's top edge (472.5) sits 0.6 units below the screen top.
constexpr float kFieldWorldY = 0.5f;
// The balls' floor line (y 0 of the ball space) in field units, below row 8 (whose bottom edge is
// at -454.5) with room for a resting ball.
constexpr float kBallSpaceY = -474;
// The floor's top surface in ball space: a ball resting on y 0 (radius 13) clears it.
constexpr float kFloorTop = -16;
constexpr float kBallRadius = 0.25f;  // in ball-body units (x52)
// Text meshes draw a text pixel as characterSize / 10 local units: one design pixel at world scale.
constexpr float kHudChar = 10.f / 128.f;

// The edges span 721 by 927 units, which is 7 columns by 9 rows of 103. The walls, ceiling,
// backdrop and aiming dots take their limits from here, so a change of grid size has to start with
// these numbers.
const Vec2 kFieldMin{-360.5f, -454.5f}, kFieldMax{360.5f, 472.5f};

// Layer numbers shared by DefineLayers and by the builders that assign layers, so that the
// collision rules and the objects cannot drift apart.
struct GameLayers {
    int wall = 8, ball = 9, block = 10, item = 11;
};
const GameLayers kLayers;

void DefineLayers() {
    Layers::Define(kLayers.wall, "Wall");
    Layers::Define(kLayers.ball, "Ball");
    Layers::Define(kLayers.block, "Block");
    Layers::Define(kLayers.item, "Item");
    // Balls pass through one another, so many can be in flight without deflecting each other.
    Physics2D::IgnoreLayerCollision(kLayers.ball, kLayers.ball, true);
    Physics2D::IgnoreLayerCollision(kLayers.ball, kLayers.wall, false);
}

// One unit wide, since 4 texels are drawn at 4 per unit, so an object's scale is directly the size
// of the rectangle. The weak pointer shares the sprite while someone holds it and lets it go after
// that; the next call then builds it again.
std::shared_ptr<Sprite> WhitePixel() {
    static std::weak_ptr<Sprite> cache;
    if (auto s = cache.lock()) return s;
    auto s = Sprite::Create(Texture::Create(4, 4, Color::White(), "white"), {}, {0.5f, 0.5f}, 4);
    cache = s;
    return s;
}

// A resource image as a sprite `units` wide; a white square when the image is missing.
std::shared_ptr<Sprite> LoadSprite(const std::string& path, float units = 1) {
    auto texture = Texture::Load(path);
    if (!texture) {
        Log::Warning("Game scene: missing image " + path);
        return WhitePixel();
    }
    // Pixels per unit are derived from the wanted width: a 64 pixel image at 0.5 units gets 128
    // pixels per unit. The height follows from the image's proportions.
    return Sprite::Create(texture, {}, {0.5f, 0.5f}, float(texture->width()) / units);
}

// The order argument layers the whole play field: -10 background, 0 backdrop, 1 lines and shadows,
// 2 blocks, 3 the block flash, 4 items, 5 balls, 6 ball rings and aiming marks, 8 effects, with
// text above them at 9, 10 and 12. Fit new sprites into this sequence.
SpriteRenderer* AddSprite(SceneObject* o, std::shared_ptr<Sprite> sprite, int order, Color color = Color::White()) {
    auto* sr = o->AddComponent<SpriteRenderer>();
    sr->sprite = std::move(sprite);
    sr->sortingOrder = order;
    sr->color = color;
    return sr;
}

// A characterSize of 10 makes one text pixel one local unit. Under the field's scaled parents that
// is one design pixel; outside them kHudChar gives the same result.
TextMesh* AddText(SceneObject* o, int fontSize, float characterSize, int order, Color color = Color::White()) {
    auto* t = o->AddComponent<TextMesh>();
    t->fontSize = fontSize;
    t->characterSize = characterSize;
    t->anchor = TextAnchor::MiddleCenter;
    t->alignment = TextAlignment::Center;
    t->sortingOrder = order;
    t->color = color;
    return t;
}

// Position and scale are relative to the parent, so the same numbers mean field units under Field
// and world units elsewhere.
SceneObject* Child(SceneObject* parent, const std::string& name, Vec3 local = {}, Vec3 scale = {1, 1, 1}) {
    auto* o = SceneObject::Create(name, parent);
    o->transform().SetLocalPosition(local);
    o->transform().SetLocalScale(scale);
    return o;
}

// Effects that animate and remove themselves: scale towards a target (negative components keep
// the start), fade out, drift up.
class EffectLife : public Component {
public:
    Vec3 targetScale{-1, -1, -1};
    // Share of the scale change completed per second: at 8 the target is reached after 0.125 s.
    float growRate = 8;
    // Seconds until the object removes itself. It is also a divisor in the fade, so it must be
    // above zero.
    float life = 0.6f;
    // Local units per second, so the parent's scale decides how far this looks on screen.
    float rise = 0;

    // Takes whatever scale and alpha the object has at this moment as the baseline, so a scale set
    // by the creator beforehand is respected.
    void Start() override {
        start_ = transform().localScale();
        for (auto* sr : object().GetComponentsInChildren<SpriteRenderer>(true)) sprites_.push_back({sr, sr->color.a});
        for (auto* t : object().GetComponentsInChildren<TextMesh>(true)) texts_.push_back({t, t->color.a});
    }
    void Update() override {
        t_ += Time::deltaTime();
        // Linear progress capped at 1. With growRate 8, after 0.0625 s k is 0.5, and a scale going
        // from 1 to 1.6 stands at 1.3.
        float k = std::min(1.f, t_ * growRate);
        auto pick = [&](float s, float target) { return target < 0 ? s : s + (target - s) * k; };
        transform().SetLocalScale({pick(start_.x, targetScale.x), pick(start_.y, targetScale.y), pick(start_.z, targetScale.z)});
        // Fully visible for the first half of the life, then a linear fade to nothing. With a life
        // of 0.6 the factor is 1 until 0.3 s, 0.5 at 0.45 s and 0 at 0.6 s.
        float fade = std::clamp(1 - (t_ - life * 0.5f) / (life * 0.5f), 0.f, 1.f);
        // Multiplying the remembered alpha keeps translucent sprites in proportion. The reference
        // is tested because a child may have been destroyed in the meantime.
        for (auto& [sr, a] : sprites_)
            if (sr) sr->color.a = a * fade;
        for (auto& [tm, a] : texts_)
            if (tm) tm->color.a = a * fade;
        if (rise != 0) transform().SetLocalPosition(transform().localPosition() + Vec3{0, rise * Time::deltaTime(), 0});
        if (t_ >= life) SceneObject::Destroy(&object());
    }

private:
    Vec3 start_;
    float t_ = 0;
    std::vector<std::pair<Ref<SpriteRenderer>, float>> sprites_;
    std::vector<std::pair<Ref<TextMesh>, float>> texts_;
};

// Shakes the play camera once when its object starts (the all-clear's hit).
class CameraHitOnStart : public Component {
public:
    Vec3 hit{};
    // Does nothing when there is no main camera or it carries no CameraShaking; BuildGameHalf adds
    // that component to the play camera.
    void Start() override {
        if (Camera* cam = Camera::main())
            if (auto* shake = cam->object().GetComponent<CameraShaking>()) shake->CameraHit(hit.x, hit.y, hit.z);
    }
};

// The ball-count label stays at the shooting point.
class FollowShootPoint : public Component {
public:
    // Limiting x to 300 either way keeps the centred text inside the side walls at 360.5 when the
    // shooting point is near an edge. The position is in ball space, 30 units below the line where
    // balls rest.
    void LateUpdate() override {
        if (BallManager* m = BallManager::Instance())
            transform().SetLocalPosition({std::clamp(m->shootPoint.x, -300.f, 300.f), -30, 0});
    }
};

// Copied into BlockSupport::stepColor when the scene is built.
const Color kStepColors[8] = {
    Color::FromBytes(255, 186, 73), Color::FromBytes(242, 112, 89), Color::FromBytes(232, 72, 122),
    Color::FromBytes(170, 84, 209), Color::FromBytes(84, 118, 232), Color::FromBytes(56, 182, 214),
    Color::FromBytes(70, 196, 120), Color::FromBytes(255, 215, 64),
};

// ---------------------------------------------------------------- ball templates

SceneObject* BallBody(SceneObject* parent, const std::string& name, bool solid) {
    // Common base of the four ball templates. The tag matters as much as the layer: FieldItem
    // ignores anything that is not tagged "Ball".
    auto* o = SceneObject::Create(name, parent);
    o->SetTag("Ball");
    o->SetLayer(kLayers.ball);
    auto* body = o->AddComponent<Rigidbody2D>();
    // With no gravity, no drag and no rotation, nothing here slows or bends a ball between
    // contacts, so its speed holds over a long flight.
    body->SetGravityScale(0);
    body->SetMass(1);
    body->SetDrag(0);
    body->SetAngularDrag(0);
    body->SetFreezeRotation(true);
    auto* c = o->AddComponent<CircleCollider2D>(kBallRadius);
    c->SetSharedMaterial({0, 1});
    // The base ball is a trigger, while the copy, bounce and combined balls are solid.
    c->SetIsTrigger(!solid);
    return o;
}

SpriteRenderer* BallSprite(SceneObject* o, const std::string& image, Color tint = Color::White()) {
    auto* sr = AddSprite(o, LoadSprite(image, 0.5f), 5, tint);
    // The sliced size of 0.5 equals twice kBallRadius, so the picture and the collider cover the
    // same circle.
    sr->drawMode = SpriteDrawMode::Sliced;
    sr->size = {0.5f, 0.5f};
    return sr;
}

// A template because it serves both BounceBroker and BCBroker; any ball type with shield and
// normal members will do. Both rings are wider than the 0.5 ball and drawn above it.
template <class T> void BounceLook(SceneObject* o, T* ball) {
    auto* shield = Child(o, "Shield");
    ball->shield = AddSprite(shield, LoadSprite("Image/Ball/shield", 0.8f), 6);
    auto* normal = Child(o, "Normal");
    ball->normal = AddSprite(normal, LoadSprite("Image/Ball/ring", 0.6f), 6);
}

// Each template builds its object under the given parent and returns the root. The names are the
// link to the TemplateRef strings in BuildGameHalf, so renaming one means changing both places.
void RegisterBallTemplates() {
    Templates::Register("Prefabs/Game/Ball", [](SceneObject* parent) {
        auto* o = BallBody(parent, "Broker", false);
        auto* b = o->AddComponent<Broker>();
        b->sprite = BallSprite(o, "Image/Ball/ball_0");
        return o;
    });
    Templates::Register("Prefabs/Game/CopyBall", [](SceneObject* parent) {
        auto* o = BallBody(parent, "CopyBroker", true);
        auto* b = o->AddComponent<CopyBroker>();
        b->sprite = BallSprite(o, "Image/Ball/ball_copy");
        return o;
    });
    Templates::Register("Prefabs/Game/BounceBall", [](SceneObject* parent) {
        auto* o = BallBody(parent, "BounceBroker", true);
        auto* b = o->AddComponent<BounceBroker>();
        b->sprite = BallSprite(o, "Image/Ball/ball_0");
        BounceLook(o, b);
        return o;
    });
    // Combines the two looks: the image of the copy ball with the rings of the bounce ball.
    Templates::Register("Prefabs/Game/BCBall", [](SceneObject* parent) {
        auto* o = BallBody(parent, "BCBroker", true);
        auto* b = o->AddComponent<BCBroker>();
        b->sprite = BallSprite(o, "Image/Ball/ball_copy");
        BounceLook(o, b);
        return o;
    });
}

// ---------------------------------------------------------------- field templates

SceneObject* BlockVisual(SceneObject* parent, bool triangle) {
    // Builds both block shapes one unit in size, leaving the real size to the scale of the parent
    // or the object.
    auto* o = SceneObject::Create(triangle ? "TriBlock" : "Block", parent);
    o->SetLayer(kLayers.block);
    // The cast gives both branches of the conditional the same pointer type.
    Block* block = triangle ? static_cast<Block*>(o->AddComponent<TriBlock>()) : o->AddComponent<Block>();
    auto* shadow = Child(o, "Shadow", {0.04f, -0.05f, 0});
    block->ownShadow = AddSprite(shadow, LoadSprite(triangle ? "Image/block_tri_shadow_a" : "Image/block_shadow"), 1,
                                 {0, 0, 0, 0.35f});
    block->ownSprite = AddSprite(o, LoadSprite(triangle ? "Image/block_tri_1_a" : "Image/block"), 2);
    auto* flash = Child(o, "White");
    // A copy of the block's picture lying on top with alpha 0, so it stays invisible until its
    // alpha is raised.
    block->whiteBail = AddSprite(flash, LoadSprite(triangle ? "Image/block_tri_1_a" : "Image/block"), 3, {1, 1, 1, 0});
    // The triangle has its right angle at the lower left, so its slanted side faces the upper
    // right. The images and this outline have to agree, or balls would seem to bounce off empty
    // space.
    if (triangle)
        o->AddComponent<PolygonCollider2D>(std::vector<Vec2>{{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}})
            ->SetSharedMaterial({0, 1});
    else
        o->AddComponent<BoxCollider2D>(Vec2{1, 1})->SetSharedMaterial({0, 1});
    return o;
}

SceneObject* Effect(SceneObject* parent, const std::string& name, const std::string& image, float units, Color color,
                    Vec3 target, float life, float rise = 0, float growRate = 8) {
    // One sprite plus an EffectLife that animates it and destroys it; callers need not clean up.
    auto* o = SceneObject::Create(name, parent);
    AddSprite(o, LoadSprite(image, units), 8, color);
    auto* fx = o->AddComponent<EffectLife>();
    fx->targetScale = target;
    fx->life = life;
    fx->rise = rise;
    fx->growRate = growRate;
    return o;
}

SceneObject* TextEffect(SceneObject* parent, const std::string& name, const std::string& text, int size, float charSize,
                        Color color, Vec3 target, float life, float rise) {
    // The text counterpart of Effect, which keeps EffectLife's default growRate. The text given
    // here is a default that the creator may replace, as CreateStarEffect does.
    auto* o = SceneObject::Create(name, parent);
    AddText(o, size, charSize, 9, color)->text = text;
    auto* fx = o->AddComponent<EffectLife>();
    fx->targetScale = target;
    fx->life = life;
    fx->rise = rise;
    return o;
}

void RegisterFieldTemplates() {
    Templates::Register("Prefabs/Game/BlockHolder", [](SceneObject* parent) {
        auto* o = SceneObject::Create("BlockHolder", parent);
        auto* h = o->AddComponent<BlockHolder>();
        auto* label = Child(o, "Label");
        h->gloodLabel = AddText(label, 34, 0.1f, 10);
        return o;
    });
    Templates::Register("Prefabs/Game/Block", [](SceneObject* parent) { return BlockVisual(parent, false); });
    Templates::Register("Prefabs/Game/TriBlock", [](SceneObject* parent) { return BlockVisual(parent, true); });
    Templates::Register("Prefabs/Game/Adder", [](SceneObject* parent) {
        auto* o = SceneObject::Create("Adder", parent);
        o->SetLayer(kLayers.item);
        auto* a = o->AddComponent<BallAdder>();
        // PlusBall is registered further down. That is fine, because this body runs when an Adder
        // is instantiated, after registration has finished.
        a->effectSample = {"Prefabs/Game/PlusBall"};
        AddSprite(o, LoadSprite("Image/adder", 0.5f), 4);
        // A trigger, so balls pass through the pickup instead of bouncing off it.
        o->AddComponent<CircleCollider2D>(0.22f)->SetIsTrigger(true);
        return o;
    });
    Templates::Register("Prefabs/Game/Bell", [](SceneObject* parent) {
        auto* o = SceneObject::Create("Bell", parent);
        auto* src = o->AddComponent<AudioSource>();
        src->playOnAwake = false;
        auto* bell = o->AddComponent<BellDisableer>();
        bell->sound = src;
        return o;
    });
    Templates::Register("Prefabs/Game/Boom", [](SceneObject* parent) {
        auto* o = SceneObject::Create("Boom", parent);
        // The picture sits on a child so that PopScale changes the child's scale and leaves the
        // root's scale to whoever places the effect.
        auto* look = Child(o, "Look");
        AddSprite(look, LoadSprite("Image/Effect/boom", 110), 8);
        look->AddComponent<PopScale>()->to = {1.6f, 1.6f, 1};
        look->GetComponent<PopScale>()->seconds = 0.3f;
        // Matches the PopScale time above, so that the object goes just as the pop ends. Change
        // the two together.
        o->AddComponent<boomDestroy>()->deadLine = 0.3f;
        return o;
    });
    Templates::Register("Prefabs/Game/Beam", [](SceneObject* parent) {
        auto* o = SceneObject::Create("Beam", parent);
        o->AddComponent<BeamEffect>()->ownSprite = AddSprite(o, LoadSprite("Image/Effect/beam", 1), 8);
        return o;
    });
    Templates::Register("Prefabs/Game/PlusBall", [](SceneObject* parent) {
        auto* o = SceneObject::Create("PlusBall", parent);
        AddText(o, 34, 1, 9, Color::FromBytes(120, 230, 255))->text = "+1";
        o->AddComponent<AdderEffect>();
        // The pickup's click.
        auto* click = o->AddComponent<AudioSource>();
        click->clip = AudioClip::Load("Sound/click");
        // The sound setting is read once, when the effect is created; later changes do not reach
        // an effect that is already showing.
        click->SetEnabled(GameServices::I().SoundEffectsOn());
        return o;
    });
    Templates::Register("Prefabs/Game/ClearEffect", [](SceneObject* parent) {
        auto* o = SceneObject::Create("AllClear", parent);
        AddText(o, 64, 10, 9, Color::FromBytes(255, 215, 64))->text = "ALL CLEAR";
        o->AddComponent<PopScale>()->seconds = 0.25f;
        auto* bell = o->AddComponent<AudioSource>();
        bell->clip = AudioClip::Load("Sound/block_hit_8");
        // Kept from playing by itself because AllClearEffect receives this source and is given
        // control of it.
        bell->playOnAwake = false;
        bell->SetEnabled(GameServices::I().SoundEffectsOn());
        auto* fx = o->AddComponent<AllClearEffect>();
        fx->bell = bell;
        // 20 design pixels up, settling back within 0.8 s.
        o->AddComponent<CameraHitOnStart>()->hit = {0, 20 * kFieldScale, 0};
        return o;
    });
    Templates::Register("Prefabs/Game/NuRecord", [](SceneObject* parent) {
        // With a life of 1.6 and no rise, the text stands still and begins to fade after 0.8 s.
        return TextEffect(parent, "NuRecord", "NEW RECORD", 56, 10, Color::FromBytes(255, 120, 160), {1, 1, 1}, 1.6f, 0);
    });
    Templates::Register("Prefabs/Game/ItemHolder", [](SceneObject* parent) {
        auto* o = SceneObject::Create("ItemHolder", parent);
        // The cell has no sprite or collider of its own. ItemHolder::Init attaches an item that
        // brings both.
        o->AddComponent<ItemHolder>();
        return o;
    });
    // The numbers in the names are the item kinds, which also index FieldItemManager::Samples. The
    // loop variable is captured by value because the lambda runs long after the loop has ended.
    for (int kind = 1; kind <= 9; ++kind)
        Templates::Register("Prefabs/Game/Item_" + std::to_string(kind), [kind](SceneObject* parent) {
            auto* o = SceneObject::Create("Item", parent);
            o->SetLayer(kLayers.item);
            switch (kind) {
                // Kinds 1 to 3 share one class and differ in the kind passed on to EraseLine.
                case 1: case 2: case 3: o->AddComponent<BeamItem>()->kind = kind; break;
                case 4: o->AddComponent<CopyItem>(); break;
                case 5: o->AddComponent<BounceItem>(); break;
                case 6: o->AddComponent<RandomShotItem>(); break;
                case 7: o->AddComponent<DeadItem>(); break;
                case 8: o->AddComponent<JumpItem>(); break;
                default: o->AddComponent<StarItem>(); break;
            }
            AddSprite(o, LoadSprite("Image/Item/item_" + std::to_string(kind), 0.62f), 4);
            // Cells are scaled to 100, so this radius becomes 24 field units and the 0.62 picture
            // becomes 62 units wide, well within a cell of 103.
            o->AddComponent<CircleCollider2D>(0.24f)->SetIsTrigger(true);
            auto* click = o->AddComponent<AudioSource>();
            click->clip = AudioClip::Load("Sound/click");
            // FieldItem::OnTriggerEnter2D plays the click on a hit; without this line it could
            // also sound when the item appears.
            click->playOnAwake = false;
            return o;
        });
    Templates::Register("Prefabs/Game/StarEffect", [](SceneObject* parent) {
        // The rise counts in the field units of the items' parent: 120 a second over a life of 0.6
        // s is 72 design pixels. The negative z target leaves the z scale alone.
        return Effect(parent, "Stars", "Image/Item/item_9", 0.6f, Color::White(), {1.6f, 1.6f, -1}, 0.6f, 120);
    });
    Templates::Register("Prefabs/Game/StarLabel", [](SceneObject* parent) {
        // The label's parent is in the HUD, outside the scaled field. The rise of 0.5 is therefore
        // in world units, 64 design pixels a second, and the text size uses kHudChar.
        return TextEffect(parent, "StarLabel", "+1", 40, kHudChar, Color::FromBytes(255, 215, 64), {-1, -1, -1}, 1.0f, 0.5f);
    });
    Templates::Register("Prefabs/Game/Dot", [](SceneObject* parent) {
        // The limit below works out at 0.5 + 472.5 / 128, about 4.19 world units. It is in world
        // space, unlike the field edges it is derived from.
        auto* o = SceneObject::Create("Dot", parent);
        AddSprite(o, LoadSprite("Image/Effect/dot", 0.6f), 6);
        // The dots fade out above the ceiling.
        o->AddComponent<ArrowChild>()->limit_y = kFieldWorldY + kFieldMax.y * kFieldScale;
        return o;
    });
    Templates::Register("Prefabs/Game/Cap", [](SceneObject* parent) {
        auto* o = SceneObject::Create("Cap", parent);
        AddSprite(o, LoadSprite("Image/Effect/cap", 0.5f), 6, {1, 1, 1, 0.6f});
        return o;
    });
}

// ---------------------------------------------------------------- the scene

void AddWall(SceneObject* field, const std::string& name, Vec2 centre, Vec2 size) {
    // Centre and size are in field units. The walls carry the same material values as the balls,
    // blocks and floor.
    auto* o = Child(field, name, {centre.x, centre.y, 0});
    o->SetLayer(kLayers.wall);
    o->AddComponent<BoxCollider2D>(size)->SetSharedMaterial({0, 1});
}

}  // namespace

// Builds the object tree from the outside in and then wires the support components, whose Start
// methods pass everything on to the managers. worldRoot may be null, in which case the top objects
// have no parent. The camera is created outside worldRoot in either case, so a caller has to
// handle it through half.camera.
GameHalf BuildGameHalf(SceneObject* worldRoot) {
    // Comes first, so the layers and their collision rules exist before any collider is created.
    DefineLayers();
    GameHalf half;
    half.world = worldRoot;
    auto* cam = SceneObject::Create("Main Camera");
    half.camera = cam;
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 0, -10});
    auto* camera = cam->AddComponent<Camera>();
    // Half the visible height, hence the 10 world units on which the 1/128 scale is based.
    camera->orthographicSize = 5;
    camera->backgroundColor = Color::FromBytes(22, 26, 44);

    auto* root = SceneObject::Create("GameManager", worldRoot);
    auto* gm = root->AddComponent<GameManager>();

    auto* fieldObj = SceneObject::Create("Field", worldRoot);
    fieldObj->transform().SetPosition({0, kFieldWorldY, 0});
    fieldObj->transform().SetLocalScale({kFieldScale, kFieldScale, 1});
    // Gives a size of 721 by 927 and a middle of (0, 9); the field is not centred on its own
    // origin vertically.
    Vec2 size = kFieldMax - kFieldMin, mid = (kFieldMax + kFieldMin) * 0.5f;
    AddSprite(Child(fieldObj, "FieldBack", {mid.x, mid.y, 0}, {size.x, size.y, 1}), WhitePixel(), 0,
              Color::FromBytes(20, 24, 44, 150));
    // Drawn on the bottom edge of row 8, the last of the nine rows.
    AddSprite(Child(fieldObj, "EndLine", {0, -454.5f, 0}, {size.x, 2, 1}), WhitePixel(), 1,
              Color::FromBytes(240, 80, 90, 160));
    // The centre lies half the thickness outside the field, so the inner face falls exactly on the
    // edge at -360.5. The height of 1400 reaches from -700 to 700, past both the ceiling and the
    // floor, which leaves no gap in the corners.
    AddWall(fieldObj, "LeftWall", {kFieldMin.x - 20, 0}, {40, 1400});
    AddWall(fieldObj, "RightWall", {kFieldMax.x + 20, 0}, {40, 1400});
    AddWall(fieldObj, "Ceiling", {0, kFieldMax.y + 20}, {900, 40});

    // HUD labels and the star label parent.
    auto* hudLabels = SceneObject::Create("Hud", worldRoot);
    // A direct child of worldRoot, not of Field, so positions here are world units and the score
    // text uses kHudChar.
    hudLabels->transform().SetPosition({0, 4.55f, 0});
    auto* score = AddText(hudLabels, 56, kHudChar, 12, Color::FromBytes(240, 240, 250));
    score->text = "0";
    auto* starParent = Child(hudLabels, "StarLabels", {1.8f, 0, 0});

    // Under Field, so that block positions can be given directly in field units.
    auto* blocksObj = Child(fieldObj, "Blocks");
    auto* bs = blocksObj->AddComponent<BlockSupport>();
    bs->holderSample = {"Prefabs/Game/BlockHolder"};
    bs->adderSample = {"Prefabs/Game/Adder"};
    bs->beamSample = {"Prefabs/Game/Beam"};
    bs->bellSample = {"Prefabs/Game/Bell"};
    bs->boomSample = {"Prefabs/Game/Boom"};
    bs->blockSamples = {TemplateRef{"Prefabs/Game/Block"}, TemplateRef{"Prefabs/Game/TriBlock"}};
    bs->stepColor.assign(std::begin(kStepColors), std::end(kStepColors));
    for (int k = 1; k <= 8; ++k)
        if (auto clip = AudioClip::Load("Sound/block_hit_" + std::to_string(k))) bs->blockBells.push_back(clip);
    bs->scoreText = score;
    bs->clearEffect = {"Prefabs/Game/ClearEffect"};
    bs->nuRecordEffect = {"Prefabs/Game/NuRecord"};
    bs->startStage = 0;

    // FieldItemSupport hands its own object to the manager as itemParent, so all item cells end up
    // under this node.
    auto* itemsObj = Child(fieldObj, "Items");
    auto* fs = itemsObj->AddComponent<FieldItemSupport>();
    // Empty placeholder for kind 0. Without it each kind would pick the template of the next one.
    fs->Samples.push_back({});
    for (int kind = 1; kind <= 9; ++kind) fs->Samples.push_back({"Prefabs/Game/Item_" + std::to_string(kind)});
    fs->holderSample = {"Prefabs/Game/ItemHolder"};
    fs->starEffectSample = {"Prefabs/Game/StarEffect"};
    fs->starLabelSample = {"Prefabs/Game/StarLabel"};
    fs->starLabelParent = starParent;

    // Moves the origin down to the line where balls rest, so y 0 in ball space is the launch
    // height.
    auto* ballsObj = Child(fieldObj, "Balls", {0, kBallSpaceY, 0});
    // With a thickness of 40 the centre is 20 below the wanted surface: -36 puts the top at -16. A
    // ball resting at y 0 reaches down to -13 and stays 3 units clear of it.
    auto* floor = Child(ballsObj, "Floor", {0, kFloorTop - 20, 0});
    floor->AddComponent<BoxCollider2D>(Vec2{900, 40})->SetSharedMaterial({0, 1});
    floor->AddComponent<CatchGrass>();
    AddSprite(Child(ballsObj, "FloorLine", {0, kFloorTop - 1, 0}, {size.x, 2, 1}), WhitePixel(), 1,
              Color::FromBytes(90, 100, 140));

    auto* arrow = Child(ballsObj, "ShootArrow");
    // Offset by 34 from the parent's origin, so turning ShootArrow swings the arrow round that
    // point instead of spinning it about its own centre.
    AddSprite(Child(arrow, "Arrow", {0, 34, 0}, {40, 40, 1}), LoadSprite("Image/Effect/arrow", 1), 6);
    // Scaling by 128 cancels the field's 1/128, so the lines and caps below this node work in
    // world units.
    auto* linerObj = Child(arrow, "ArrowLiner", {}, {1 / kFieldScale, 1 / kFieldScale, 1});
    auto* liner = linerObj->AddComponent<ArrowLiner>();
    liner->CapSample = {"Prefabs/Game/Cap"};
    liner->BallSample = {"Prefabs/Game/Ball"};
    auto* mainLine = Child(linerObj, "MainLine")->AddComponent<ObjectParade>();
    mainLine->Sample = {"Prefabs/Game/Dot"};
    auto* subLine = Child(linerObj, "SubLine")->AddComponent<ObjectParade>();
    subLine->Sample = {"Prefabs/Game/Dot"};
    liner->mainLine = mainLine;
    liner->subLine = subLine;
    // Hidden once its children are complete. BallManager receives the reference and can show it.
    arrow->SetActive(false);

    auto* countObj = Child(ballsObj, "IngreLabel", {0, -30, 0});
    auto* count = AddText(countObj, 30, 10, 4, Color::FromBytes(200, 220, 255));
    countObj->AddComponent<FollowShootPoint>();

    auto* tuto = Child(ballsObj, "TutoStick", {0, 160, 0});
    AddText(tuto, 34, 10, 7, Color::FromBytes(200, 210, 235, 200))->text = "▲";

    // The UI: HUD, panels, the continue and game-over screens, the pause and the popup host.
    PlayHud hud = BuildPlayScreen();
    // GameManager::Start passes this on to GameServices, so the play screen has to be built before
    // the scene starts.
    gm->popupParent = &hud.host->object();
    SceneObject* popup = &hud.continueUI->object();

    // The play background with its music; the tall-screen fit scales it and the camera.
    auto* back = SceneObject::Create("Background", worldRoot);
    // The camera looks from z -10, so z 5 puts the picture behind the field at z 0, in keeping
    // with its sorting order of -10.
    back->transform().SetPosition({0, 0, 5});
    // 720 / 128 is 5.625 world units, the full width of the design screen. The three pictures in
    // bgs use the same width, so they can replace one another without a change of scale.
    auto* paper = AddSprite(back, LoadSprite("Image/BG/play_0", 720.f / 128), -10);
    auto* music = back->AddComponent<AudioSource>();
    music->clip = AudioClip::Load("Sound/bgm_play");
    music->loop = true;
    music->playOnAwake = false;
    auto* bg = back->AddComponent<BGCollecter>();
    for (int i = 0; i < 3; ++i) bg->bgs.push_back(LoadSprite("Image/BG/play_" + std::to_string(i), 720.f / 128));
    bg->paper = paper;
    bg->ingameCam = camera;
    bg->screenWidget = hud.screenWidget;
    // Needed by CameraHitOnStart, which looks for this component on the main camera.
    cam->AddComponent<CameraShaking>();

    // Added after the label, arrow, aiming line, popup and hint exist, because it needs references
    // to all of them. BallSupport::Start then copies these fields to BallManager, so they must be
    // filled in before it runs.
    auto* ballSupport = ballsObj->AddComponent<BallSupport>();
    ballSupport->ballSample = {"Prefabs/Game/Ball"};
    ballSupport->copyballSample = {"Prefabs/Game/CopyBall"};
    ballSupport->bounceballSample = {"Prefabs/Game/BounceBall"};
    ballSupport->bcballSample = {"Prefabs/Game/BCBall"};
    ballSupport->ballParent = ballsObj;
    ballSupport->IngreLabel = count;
    ballSupport->ShootArrow = arrow;
    ballSupport->ArrowMaker = liner;
    ballSupport->Catapult = false;
    ballSupport->startIngre = 1;
    ballSupport->continuePopup = popup;
    ballSupport->TutoStick = tuto;

    // InitializeGameManager returns early as long as any of these three is unset, so leaving one
    // out would keep play from ever starting.
    gm->m_BallSupport = ballSupport;
    gm->m_BlockSupport = bs;
    gm->m_FieldSupport = fs;
    half.uiRoot = hud.root;
    half.manager = gm;
    return half;
}

namespace {
// Passes a null root, so the scene's objects stand at the top level.
void BuildGameScene() { BuildGameHalf(nullptr); }
}  // namespace

// Has to run before the "Game" scene is loaded: the builders refer to templates by name, and those
// names are registered here.
void RegisterGameScene() {
    RegisterBallTemplates();
    RegisterFieldTemplates();
    Scenes::Register("Game", BuildGameScene);
}
