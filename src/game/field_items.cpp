/*
 * Turns a ball's touch on an item into an effect, and keeps the pool of cells that carry the
 * items. A trigger hit passes through FieldItem::OnTriggerEnter2D, which filters it and calls the
 * subclass's ActiveAbility. That acts on the ball, the blocks or the saved board, and in many
 * cases flags the cell as used. FieldItemManager later hides flagged cells, moves the others and
 * refills hidden ones through Init. FieldItemSupport must have filled in the manager's templates
 * before cells can be created.
 */
#include "game/field_items.hpp"

#include <cmath>

#include "engine/audio.hpp"
#include "engine/render/text.hpp"
#include "engine/time.hpp"
#include "game/ball_manager.hpp"
#include "game/balls.hpp"
#include "game/block_manager.hpp"
#include "game/cell_move.hpp"
#include "game/data_manager.hpp"
#include "game/game_services.hpp"
#include "game/global_defines.hpp"
#include "game/player_manager.hpp"

using namespace engine;
using namespace GlobalDefines;

namespace {

// An object that is being destroyed may still report itself active, so both tests are needed
// before a cell counts as live.
bool Active(const SceneObject& o) { return o.activeSelf() && !o.isDestroying(); }

// Turns counterclockwise for positive degrees and keeps the length, so a ball's speed survives the
// turn: (1, 0) by 90 gives (0, 1).
Vec2 RotateZ(Vec2 v, float degrees) {
    float r = degrees * kDeg2Rad, c = std::cos(r), s = std::sin(r);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

}  // namespace

// ---------------------------------------------------------------- items

Broker* FieldItem::BallOf(Collider2D& col) { return col.object().GetComponent<Broker>(); }

// Only sets a flag. The cell stays live and can act on further balls until ClearUsedItem hides it.
void FieldItem::MarkUsed() {
    if (holder) holder->used = true;
}

// Lets the swelling from a hit settle back at 0.3 per second, so a scale of 1.1 takes about a
// third of a second. The clamp to 1 stops a long frame from overshooting below the resting size.
void FieldItem::Update() {
    Vec3 s = transform().localScale();
    if (s.x > 1) {
        float k = 0.3f * Time::deltaTime();
        s = {s.x - k, s.y - k, s.z};
        transform().SetLocalScale(s.x < 1 ? Vec3{1, 1, 1} : s);
    }
}

void FieldItem::OnTriggerEnter2D(Collider2D& other) {
    if (!other.object().CompareTag("Ball") || other.object().isDestroying()) return;
    // A hidden cell must not fire again, for example when a second ball arrives after StarItem has
    // switched its cell off.
    if (holder && !Active(holder->object())) return;
    if (auto* click = GetComponent<AudioSource>(); click && GameServices::I().SoundEffectsOn()) click->Play();
    Vec3 s = transform().localScale();
    // Hits in quick succession grow the item by 0.1 each until it reaches 1.1, after which the
    // next hit drops it back to 1. From 1.05 a hit gives 1.15, and a hit at 1.15 gives 1, so the
    // size stays bounded.
    transform().SetLocalScale(s.x < 1.1f ? Vec3{s.x + 0.1f, s.y + 0.1f, s.z} : Vec3{1, 1, 1});
    ActiveAbility(other);
}

// The strength comes from the ball that hit, and the line is taken from the cell's grid position,
// so an item without a holder does nothing.
void BeamItem::ActiveAbility(Collider2D& col) {
    Broker* ball = BallOf(col);
    if (!ball || !holder) return;
    MarkUsed();
    if (BlockManager* m = BlockManager::Instance()) m->EraseLine(kind, holder->mapX, holder->mapY, ball->power);
}

void CopyItem::ActiveAbility(Collider2D& col) {
    Broker* ball = BallOf(col);
    if (!ball) return;
    // Balls of any other kind pass without effect and leave the item unused, so it is not cleared
    // on their account.
    if (ball->kind == Broker::g_BallKind::BASE || ball->kind == Broker::g_BallKind::BOUNCE) {
        if (BallManager* m = BallManager::Instance()) m->MakeCopyBall(ball);
        MarkUsed();
    }
}

void BounceItem::ActiveAbility(Collider2D& col) {
    Broker* ball = BallOf(col);
    if (!ball) return;
    // Accepts BASE and COPY, where CopyItem accepts BASE and BOUNCE, so a ball that already
    // bounces does not use the item up.
    if (ball->kind == Broker::g_BallKind::BASE || ball->kind == Broker::g_BallKind::COPY) {
        if (BallManager* m = BallManager::Instance()) m->MakeBounceBall(ball);
        MarkUsed();
    }
}

void RandomShotItem::ActiveAbility(Collider2D& col) {
    Broker* ball = BallOf(col);
    // Marked before the ball is checked, so the cell is cleared later even if there was no body to
    // turn.
    MarkUsed();
    if (!ball || !ball->ownBody()) return;
    float angle = GameRandom::Range(-70.f, 70.f);
    ball->ownBody()->SetVelocity(RotateZ(ball->ownBody()->velocity(), angle));
}

void ReturnItem::ActiveAbility(Collider2D& col) {
    Broker* ball = BallOf(col);
    MarkUsed();
    if (ball && ball->ownBody()) ball->ownBody()->SetVelocity(-ball->ownBody()->velocity());
}

// Sends the ball upwards within power degrees of vertical. theta is the angle between the velocity
// and straight up, and turning by it, left for a ball heading right and right for one heading
// left, would point the ball straight up. The random s then tilts it. A ball moving along (8, 0)
// has theta 90; with s at -30 it turns by 60 and leaves 30 degrees right of vertical.
void JumpItem::ActiveAbility(Collider2D& col) {
    Broker* ball = BallOf(col);
    MarkUsed();
    if (!ball || !ball->ownBody()) return;
    Vec2 v = ball->ownBody()->velocity();
    float theta = std::fabs(Vec2::SignedAngle(v, {0, 1}));
    float s = GameRandom::Range(-power, power);
    ball->ownBody()->SetVelocity(RotateZ(v, v.x >= 0 ? s + theta : s - theta));
}

void DeadItem::ActiveAbility(Collider2D& col) {
    Broker* ball = BallOf(col);
    MarkUsed();
    if (BallManager* m = BallManager::Instance(); m && ball) m->SkipBall(ball);
}

// Unlike the other items, a star is collected at once: its cell is hidden here instead of waiting
// for ClearUsedItem.
void StarItem::ActiveAbility(Collider2D&) {
    if (!holder) return;
    if (PlayerManager* p = PlayerManager::Instance()) p->AddStar(1);
    FieldItemManager* items = FieldItemManager::Instance();
    // The effect is created under the same parent as the cells, so the cell's local position can
    // be used as it is.
    if (items) items->CreateStarEffect(holder->transform().localPosition(), 1, 1);
    DataManager* data = DataManager::Instance();
    const int x = holder->mapX, y = holder->mapY;
    // The board entry is zeroed before Save_nowData is called, so the collected star is already
    // gone from the record at that point. The bounds checks matter because rows may be empty and a
    // cell may lie outside the grid.
    if (data && y >= 0 && y < 9 && x >= 0 && size_t(x) < data->userData.mapBlockGlood[y].size())
        data->userData.mapBlockGlood[y][size_t(x)] = 0;
    holder->object().SetActive(false);
    if (data) data->Save_nowData();
}

// ---------------------------------------------------------------- cells

void ItemHolder::Init(int kind_, int mapX_, int mapY_) {
    // Cells are reused, so the item left from the previous use has to go before a new one is
    // attached.
    if (coffee) SceneObject::Destroy(&coffee->object());
    coffee.reset();
    FieldItemManager* m = FieldItemManager::Instance();
    // kind is the index into Samples. If it is out of range or the template yields nothing, the
    // cell remains without an item.
    if (m && kind_ >= 0 && kind_ < int(m->Samples.size())) {
        if (SceneObject* o = m->Samples[size_t(kind_)].Instantiate(&object())) {
            o->transform().SetLocalScale({1, 1, 1});
            o->transform().SetLocalPosition({0, 0, 0});
            o->SetName("Item_" + std::to_string(id));
            coffee = o->GetComponent<FieldItem>();
            // This back reference lets the item reach its cell; without it MarkUsed has no effect
            // and beams and stars return early.
            if (coffee) coffee->holder = this;
        }
    }
    mapX = mapX_;
    mapY = mapY_;
    kind = kind_;
    used = false;
}

// Hiding a cell in mid-slide must also reset the move state. Otherwise the reused cell would still
// count as moving and MoveDown would ignore it.
void ItemHolder::OnDisable() {
    if (moveTask_) StopTask(moveTask_);
    moveTask_ = 0;
    moving = false;
}

void ItemHolder::MoveDown() {
    if (moving) return;
    // The grid position changes at once and the transform catches up in MoveRoutine, so row tests
    // see the new row during the slide.
    mapY += 1;
    if (mapY >= g_EndLine) object().SetActive(false);
    else StartMove();
}

// Unlike MoveDown, this cancels a slide in progress and starts another from wherever the cell is
// now, so shifts are never dropped.
void ItemHolder::MovePos(int xPos, int yPos) {
    if (moveTask_) StopTask(moveTask_);
    moveTask_ = 0;
    moving = false;
    mapX += xPos;
    mapY += yPos;
    if (mapY >= g_EndLine) object().SetActive(false);
    else StartMove();
}

void ItemHolder::StartMove() {
    moving = true;
    moveTask_ = StartTask(MoveRoutine());
}

Task ItemHolder::MoveRoutine() {
    co_await field::MoveToCell(transform(), mapX, mapY, g_WaveSpeed);
    moving = false;
    moveTask_ = 0;
}

// ---------------------------------------------------------------- manager

void FieldItemManager::GameStart() { itemCont.clear(); }

// Returns a separate list, so callers can hide cells while walking through it.
std::vector<ItemHolder*> FieldItemManager::ActiveItems() const {
    std::vector<ItemHolder*> out;
    for (auto& i : itemCont)
        if (i && Active(i->object())) out.push_back(i.get());
    return out;
}

// Takes the first hidden cell from the pool and instantiates a new one only when none is free.
void FieldItemManager::CreateNewHolder(int kind, int xPoint, int yPoint) {
    ItemHolder* cell = nullptr;
    for (auto& i : itemCont)
        if (i && !i->object().activeSelf() && !i->object().isDestroying()) {
            cell = i.get();
            cell->object().SetActive(true);
            break;
        }
    if (!cell) {
        SceneObject* o = holderSample.Instantiate(itemParent.get());
        if (!o) return;
        cell = o->GetComponent<ItemHolder>();
        if (!cell) return;
        // The list size before insertion serves as the id, so the first cell gets 0, and the cell
        // keeps it through later reuse.
        cell->id = int(itemCont.size());
        itemCont.emplace_back(cell);
    }
    cell->transform().SetLocalScale({100, 100, 0});
    cell->transform().SetLocalPosition({field::CellX(xPoint), field::CellY(yPoint), 0});
    cell->Init(kind, xPoint, yPoint);
}

void FieldItemManager::WaveItems() {
    for (ItemHolder* i : ActiveItems()) i->MoveDown();
}

void FieldItemManager::WaveItems(int xpos, int ypos) {
    for (ItemHolder* i : ActiveItems()) i->MovePos(xpos, ypos);
}

// Both ends are included: 2 to 4 hides the cells in rows 2, 3 and 4.
void FieldItemManager::BreakHorizonLine(int start, int end) {
    for (ItemHolder* i : ActiveItems())
        if (i->mapY >= start && i->mapY <= end) i->object().SetActive(false);
}

void FieldItemManager::ClearUsedItem() {
    for (ItemHolder* i : ActiveItems())
        if (i->used) i->object().SetActive(false);
}

// Destroys hidden pool cells as well as visible ones, whereas GameStart merely forgets the list.
void FieldItemManager::GameOver() {
    for (auto& i : itemCont)
        if (i) SceneObject::Destroy(&i->object());
    itemCont.clear();
}

void FieldItemManager::CreateStarEffect(Vec3 position, int starValue, float starScale) {
    if (SceneObject* fx = starEffectSample.Instantiate(itemParent.get())) {
        fx->transform().SetLocalScale(Vec3{100, 100, 0} * starScale);
        fx->transform().SetLocalPosition(position);
        fx->SetName("Stars");
    }
    // A value of 0 shows the stars without a label. The label sits at the origin of its own parent
    // and ignores position.
    if (starValue != 0)
        if (SceneObject* label = starLabelSample.Instantiate(starLabelParent.get())) {
            label->transform().SetLocalScale({1, 1, 0});
            label->transform().SetLocalPosition({0, 0, 0});
            label->SetName("StarLabel");
            if (auto* t = label->GetComponentInChildren<TextMesh>()) t->text = "+" + std::to_string(starValue);
        }
}

// If there is no manager, inited stays false, which keeps GameManager::InitializeGameManager from
// starting play.
void FieldItemSupport::Start() {
    FieldItemManager* m = FieldItemManager::Instance();
    if (!m) return;
    m->Samples = Samples;
    m->holderSample = holderSample;
    m->starEffectSample = starEffectSample;
    m->starLabelSample = starLabelSample;
    m->starLabelParent = starLabelParent;
    m->itemParent = &object();
    inited = true;
}
