/*
 * Runs the grid of blocks and ball pickups: it builds waves, moves them down, applies damage, and
 * saves and restores the board. A BlockHolder owns the cell, the hit count and the label, while
 * its Block or TriBlock child draws it and takes hits. A ball contact goes through CollapseSelf to
 * BlockBoom, which deactivates the holder and checks for a cleared board. Inactive holders and
 * pickups are reused, so an object's state must be reset when it returns. BlockSupport::Start has
 * to hand over the samples before anything can be created.
 */
#include "game/block_manager.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/log.hpp"
#include "engine/parse.hpp"
#include "engine/prefs.hpp"
#include "engine/time.hpp"
#include "game/ball_manager.hpp"
#include "game/balls.hpp"
#include "game/cell_move.hpp"
#include "game/data_manager.hpp"
#include "game/field_items.hpp"
#include "game/game_services.hpp"
#include "game/player_manager.hpp"

using namespace engine;
using namespace GlobalDefines;

namespace {

Vec3 CellPosition(int mapX, int mapY) { return {field::CellX(mapX), field::CellY(mapY), 0}; }

// A destroyed object stays around until the frame's end and may still be active, so both tests are
// needed.
bool Active(const SceneObject& o) { return o.activeSelf() && !o.isDestroying(); }

}  // namespace

// ---------------------------------------------------------------- BlockHolder

void BlockHolder::SetGlood(int value) {
    // glood is the real hit count and showGlood the number on the label. Setting the value writes
    // both at once, without the counting seen after AddGlood. The colour comes from the visual, so
    // Init must have made it first.
    glood = value;
    if (gloodLabel) {
        gloodLabel->text = std::to_string(value);
        showGlood = value;
    }
    if (coffee) coffee->InitGloodColor();
}

void BlockHolder::AddGlood(int value) {
    // Any count still running is cut short, so the label starts from the old value: 10 plus 3
    // shows 11, 12 and 13 over three frames.
    if (showGlood != glood) showGlood = glood;
    glood += value;
}

void BlockHolder::Init(int kind_, int mapX_, int mapY_) {
    // A reused holder still has the visual of its last life, which may be of another shape.
    if (coffee) SceneObject::Destroy(&coffee->object());
    coffee.reset();
    BlockManager* m = BlockManager::Instance();
    if (!m) return;
    // Kinds 2 to 5 are triangles whose corner is already chosen, as they come from a save. They
    // share sample 1 with kind 1, whose corner is still open.
    const auto& sample = (kind_ >= 2 && kind_ <= 5) ? m->blockSamples[1] : m->blockSamples[size_t(std::clamp(kind_, 0, 1))];
    mapX = mapX_;
    mapY = mapY_;
    kind = kind_;
    SceneObject* visual = sample.Instantiate(&object());
    if (!visual) return;
    visual->transform().SetLocalScale({1, 1, 1});
    visual->transform().SetLocalPosition({0, 0, 0});
    visual->SetName("Block_" + std::to_string(id));
    coffee = visual->GetComponent<Block>();
    // The label is centred before the visual's Init, because TriBlock moves it off centre there.
    // The other order would undo the triangle's layout.
    if (gloodLabel) {
        gloodLabel->anchor = TextAnchor::MiddleCenter;
        gloodLabel->transform().SetLocalPosition({0, 0, 0});
    }
    if (coffee) coffee->Init(this);
}

void BlockHolder::Start() {
    if (gloodLabel) {
        gloodLabel->SetSortingLayerName("Default");
        gloodLabel->sortingOrder = 10;
    }
}

void BlockHolder::Update() {
    if (showGlood != glood && gloodLabel) {
        // One step per frame, whatever the size of the gap.
        showGlood += showGlood < glood ? 1 : -1;
        gloodLabel->text = std::to_string(showGlood);
    }
}

void BlockHolder::OnDisable() {
    // A holder may be reused right after it is disabled; a move left running would drag it towards
    // its old cell.
    if (moveTask_) StopTask(moveTask_);
    moveTask_ = 0;
    moving = false;
}

void BlockHolder::MoveDown() { MovePos(0, 1); }

void BlockHolder::MovePos(int xPos, int yPos) {
    if (moveTask_) StopTask(moveTask_);
    moveTask_ = 0;
    // The cell changes at once and the picture follows in MoveRoutine, so rules that read mapX and
    // mapY need not wait for the slide.
    mapX += xPos;
    mapY += yPos;
    if (mapY >= g_EndLine)
        if (BallManager* b = BallManager::Instance()) b->GameOver();
    StartMove();
}

void BlockHolder::StartMove() {
    moving = true;
    moveTask_ = StartTask(MoveRoutine());
}

Task BlockHolder::MoveRoutine() {
    co_await field::MoveToCell(transform(), mapX, mapY, g_WaveSpeed);
    moving = false;
    moveTask_ = 0;
}

void BlockHolder::BlockBoom() {
    BlockManager* m = BlockManager::Instance();
    if (m) m->MakeNewBoom(this);
    // Deactivated before AllClearCheck, which would otherwise still find this block and never see
    // an empty board.
    object().SetActive(false);
    if (m) m->AllClearCheck();
}

// ---------------------------------------------------------------- Block

void Block::SetGloodColor(int colorType) {
    BlockManager* m = BlockManager::Instance();
    if (!m || m->stepColor.empty() || !ownSprite) return;
    colorType = std::clamp(colorType, 0, int(m->stepColor.size()) - 1);
    ownSprite->color = m->stepColor[size_t(colorType)];
}

void Block::Init(BlockHolder* h) { holder = h; }

void Block::InitGloodColor() {
    BlockManager* m = BlockManager::Instance();
    if (!holder || !m) return;
    // A count above the stage takes the extra colour index g_BlockColorType. At stage 12 a doubled
    // block of 24 gets it, while a plain one uses 12 % g_BlockColorType.
    spriteType = holder->glood > int(m->stage) ? g_BlockColorType : holder->glood % g_BlockColorType;
    SetGloodColor(spriteType);
}

void Block::CollapseSelf(int power) {
    // A cell already broken in this step (two contacts, a beam and a ball) takes no more hits.
    if (!holder || !Active(holder->object()) || holder->glood <= 0) return;
    BlockManager* m = Manager();
    // The label drops any count in progress, so what it shows next is this hit alone.
    if (holder->showGlood != holder->glood) holder->showGlood = holder->glood;
    holder->glood -= power;
    Vec3 s = transform().localScale();
    // A block at rest or already swollen jumps to the enlarged size; one that is smaller goes to
    // full size. Update then brings the scale back to 1.
    transform().SetLocalScale(s.x >= 1 ? Vec3{1 + bloomScale, 1 + bloomScale, 1} : Vec3{1, 1, 1});
    if (whiteBail) {
        whiteBail->color = {1, 1, 1, 0.2f};
        flashing_ = true;
    }
    // Hits closer together than g_CollapseSoundTimeTerm stay silent, which also limits how many
    // bell players a fast volley uses.
    if (soundTimer <= 0 && m) {
        soundTimer = g_CollapseSoundTimeTerm;
        int stage = std::max(1, int(m->stage));
        // The sound follows the share of the stage that is left: half of it gives the ceiling of
        // g_BlockColorType / 2. A broken block has 0 or less, which the clamp raises to 1, so the
        // first bell rings.
        soundType = std::clamp(int(std::ceil(float(holder->glood) / float(stage) * float(g_BlockColorType))), 1, 8);
        m->RingBell(soundType - 1);
    }
    if (holder->glood <= 0) {
        if (whiteBail) whiteBail->color = {1, 1, 1, 0};
        flashing_ = false;
        holder->BlockBoom();
    }
}

BlockManager* Block::Manager() {
    // Update asks for the manager each frame, so the last one found is kept. It is dropped for a
    // new lookup when it is being destroyed or the application is quitting.
    if (BlockManager* m = manager_.get(); m && !m->isDestroying() && !Application::isQuitting()) return m;
    BlockManager* m = BlockManager::Instance();
    manager_ = m;
    return m;
}

void Block::Update() {
    const float real = Time::unscaledDeltaTime();
    Transform& t = transform();
    Vec3 s = t.localScale();
    // At this rate the swelling of bloomScale is gone after 1/32 of a second. It uses unscaled
    // time, so slowing or speeding up the game does not change it.
    const float grow = bloomScale * 32 * real;
    if (s.x < 1) {
        s.x = std::min(1.f, s.x + grow);
        s.y = std::min(1.f, s.y + grow);
        t.SetLocalScale({s.x, s.y, 1});
    } else if (s.x > 1) {
        s.x = std::max(1.f, s.x - grow);
        s.y = std::max(1.f, s.y - grow);
        t.SetLocalScale({s.x, s.y, 1});
    }
    if (SpriteRenderer* flash = flashing_ ? whiteBail.get() : nullptr) {
        // The alpha falls by 5 per second, so the 0.2 set by a hit is gone after 0.04 seconds.
        flash->color.a = std::max(0.f, flash->color.a - 5 * real);
        flashing_ = flash->color.a > 0;
    }
    const float dt = Time::deltaTime();
    soundTimer = std::max(0.f, soundTimer - dt);
    BlockManager* m = Manager();
    const BlockHolder* h = holder.get();
    if (!m || !h || spriteType < 0 || spriteType >= int(m->stepColor.size())) return;
    // The stage is read again only after it has been written; between writes, each block keeps its
    // own divisor. The minimum of 1 avoids a division by zero at stage 0.
    if (m->stage.version() != stageVersion_) {
        stageVersion_ = m->stage.version();
        stageDivisor_ = float(std::max(1, int(m->stage)));
    }
    spriteBright = float(h->glood) / stageDivisor_;
    SpriteRenderer* sprite = ownSprite.get();
    if (spriteBright < 1 && sprite) {
        const Color base = m->stepColor[size_t(spriteType)];
        // The fewer hits are left, the closer the target lies to whiteMagino, up to 80 percent of
        // the way. A block at half the stage has k = 0.4.
        const float k = 0.8f * (1 - spriteBright);
        const Color target{base.r - (base.r - whiteMagino.r) * k, base.g - (base.g - whiteMagino.g) * k,
                           base.b - (base.b - whiteMagino.b) * k, base.a - (base.a - whiteMagino.a) * k};
        Color& c = sprite->color;
        // Each frame closes a dt share of the gap, so the colour eases in and a hit causes no
        // sudden jump.
        c = {c.r + (target.r - c.r) * dt, c.g + (target.g - c.g) * dt, c.b + (target.b - c.b) * dt,
             c.a + (target.a - c.a) * dt};
    }
}

void Block::OnCollisionEnter2D(const Collision2D& collision) {
    if (!collision.object || !collision.object->CompareTag("Ball")) return;
    auto* ball = collision.object->GetComponent<Broker>();
    if (!ball) return;
    CollapseSelf(ball->power);
    // Hitting a block counts as progress, so a slow ball that still does damage is not taken for a
    // stalled one.
    ball->stopTimer = 0;
}

// ---------------------------------------------------------------- TriBlock

void TriBlock::Init(BlockHolder* h) {
    holder = h;
    int corner;
    // Kind 1 means the corner is still to be drawn. The choice is written back into kind, so a
    // save keeps it: corner 2 turns kind 1 into 4, and a reload gets 4 - 2 = 2.
    if (h->kind == 1) {
        corner = GameRandom::Range(0, 4);
        angleRand = corner;
        h->kind += corner + 1;
    } else {
        corner = h->kind - 2;
    }
    InitByAngle(corner);
    BlockManager* m = BlockManager::Instance();
    // Most games never show a triangle: its images load with the first one.
    if (m && m->triSprite.empty()) m->triSprite = BlockSupport::LoadTriSprites();
    if (m && m->triShadow.empty()) m->triShadow = BlockSupport::LoadTriShadows();
    if (m && ownSprite && corner >= 0 && corner < int(m->triSprite.size())) ownSprite->sprite = m->triSprite[size_t(corner)];
    if (m && ownShadow && corner >= 0 && corner < int(m->triShadow.size())) ownShadow->sprite = m->triShadow[size_t(corner)];
}

void TriBlock::InitByAngle(int angle) {
    struct Layout {
        float rotation;
        Vec2 label;
        TextAnchor anchor;
        Vec2 flash;
    };
    static const Layout kLayouts[] = {
        {0, {-0.46f, -0.18f}, TextAnchor::MiddleLeft, {0, 0}},
        {90, {0.42f, -0.18f}, TextAnchor::MiddleRight, {0.008f, 0.01f}},
        {180, {0.42f, 0.28f}, TextAnchor::MiddleRight, {0.034f, -0.026f}},
        {270, {-0.46f, 0.28f}, TextAnchor::MiddleLeft, {0.01f, -0.029f}},
    };
    if (angle < 0 || angle > 3) return;
    const Layout& l = kLayouts[angle];
    // The corner number is also the number of quarter turns. The label and flash get their own
    // offsets so that they fit the turned shape.
    transform().SetLocalRotation(l.rotation);
    if (holder && holder->gloodLabel) {
        holder->gloodLabel->transform().SetLocalPosition({l.label.x, l.label.y, 0});
        holder->gloodLabel->anchor = l.anchor;
    }
    if (whiteBail) whiteBail->transform().SetLocalPosition({l.flash.x, l.flash.y, 0});
}

void TriBlock::OnDisable() {
    // Undoes what InitByAngle did to the rotation and the label position; the label's anchor is
    // put back by BlockHolder::Init.
    transform().SetLocalRotation(0);
    if (holder && holder->gloodLabel) holder->gloodLabel->transform().SetLocalPosition({0, 0, 0});
}

// ---------------------------------------------------------------- hit sounds

void BellDisableer::Play() {
    if (!GameServices::I().SoundEffectsOn()) return;
    AudioSource* s = sound.get();
    if (!s) s = GetComponent<AudioSource>();
    if (!s) return;
    // The player stays busy for the clip's length plus a margin: a clip of 0.4 seconds holds it
    // for 0.5. Update then deactivates it, which is how RingBell recognises a free one.
    stopTimer = (s->clip ? s->clip->length() : 0) + 0.1f;
    object().SetActive(true);
    s->Play();
}

void BellDisableer::Update() {
    if (stopTimer > 0) {
        stopTimer -= Time::deltaTime();
        if (stopTimer < 0) {
            stopTimer = 0;
            object().SetActive(false);
        }
    }
}

void BlockManager::RingBell(int bellType) {
    if (blockBells.empty()) return;
    if (!GameServices::I().SoundEffectsOn()) return;
    bellType = std::clamp(bellType, 0, int(blockBells.size()) - 1);
    BellDisableer* player = nullptr;
    // Players are found in three steps: an idle one, a new one while there are fewer than ten, and
    // last a busy one that is cut off.
    for (auto& b : bellCont)
        if (b && !b->object().activeSelf()) {
            player = b.get();
            break;
        }
    if (!player && bellCont.size() < 10) {
        if (SceneObject* o = bellSample.Instantiate(blockParent.get())) {
            o->transform().SetLocalScale({1, 1, 1});
            o->transform().SetLocalPosition({0, 0, 0});
            o->SetName("Bells_" + std::to_string(bellCont.size()));
            player = o->GetComponent<BellDisableer>();
            if (player) bellCont.emplace_back(player);
        }
    }
    if (!player) {
        // The victim is the player closest to its end, as that loses the least sound. Those with 7
        // seconds or more left are spared, and if no other is found this bell is skipped.
        for (auto& b : bellCont)
            if (b && b->stopTimer < 7 && (!player || b->stopTimer < player->stopTimer)) player = b.get();
        if (!player) return;
        if (auto* s = player->GetComponent<AudioSource>()) s->Stop();
    }
    if (auto* s = player->GetComponent<AudioSource>()) {
        // The clip is set before Play, which takes the busy time from its length.
        s->clip = blockBells[size_t(bellType)];
        player->sound = s;
    }
    player->Play();
}

// ---------------------------------------------------------------- BallAdder

void BallAdder::OnEnable() { collected = false; }

void BallAdder::OnDisable() {
    if (moveTask_) StopTask(moveTask_);
    moveTask_ = 0;
    moving = false;
}

void BallAdder::OnTriggerEnter2D(Collider2D& other) {
    if (!other.object().CompareTag("Ball") || collected) return;
    PlayerGetAdder();
}

void BallAdder::PlayerGetAdder() {
    // Several balls can touch a pickup in one step, and only the first may be paid. OnEnable
    // clears the flag when the pickup is reused.
    if (collected) return;
    if (BallManager* b = BallManager::Instance()) b->ballIngre = int(b->ballIngre) + 1;
    if (SceneObject* fx = effectSample.Instantiate(object().parent())) {
        fx->transform().SetLocalScale({10, 10, 1});
        fx->transform().SetLocalPosition(transform().localPosition());
        fx->SetName("plusBallMessage");
        fx->SetActive(true);
    }
    object().SetActive(false);
    collected = true;
}

void BallAdder::MoveDown() {
    if (moveTask_) StopTask(moveTask_);
    moveTask_ = 0;
    mapY += 1;
    // A pickup that reaches the end line is given to the player, where a block there ends the
    // game.
    if (mapY >= g_EndLine) PlayerGetAdder();
    else StartMove();
}

void BallAdder::MovePos(int xPos, int yPos) {
    // A pickup follows a roll-up even mid-move, as the blocks do, so that the two never meet
    // in one cell.
    if (moveTask_) StopTask(moveTask_);
    moveTask_ = 0;
    mapX += xPos;
    mapY += yPos;
    if (mapY >= g_EndLine) PlayerGetAdder();
    else StartMove();
}

void BallAdder::StartMove() {
    moving = true;
    moveTask_ = StartTask(MoveRoutine());
}

Task BallAdder::MoveRoutine() {
    co_await field::MoveToCell(transform(), mapX, mapY, blockSpeed);
    moving = false;
    moveTask_ = 0;
}

// ---------------------------------------------------------------- BlockManager

std::pair<int, int> BlockManager::WaveRange(int s) {
    // The first matching row wins, so the limits must stay in rising order: 19 gives {1, 4}, 20
    // gives {2, 4}, and anything from 70 up gives {3, 7}.
    if (s <= 9) return {1, 3};
    if (s <= 19) return {1, 4};
    if (s <= 29) return {2, 4};
    if (s <= 39) return {2, 5};
    if (s <= 49) return {3, 5};
    if (s <= 59) return {2, 6};
    if (s <= 69) return {3, 6};
    return {3, 7};
}

void BlockManager::GameStart() {
    // The lists are only emptied here; unlike GameOver, this destroys no objects.
    blockCont.clear();
    adderCont.clear();
    bellCont.clear();
}

void BlockManager::GameStart1() {
    DataManager* data = DataManager::Instance();
    // The saved board is used when no load was tried, when one succeeded, or when a game is
    // already running. A failed load falls through to a new game.
    if (data && (!data->loadTry || data->loadSuccess || playing)) {
        LoadUserdata(data->userData);
        return;
    }
    // CreateWave raises the stage before it builds, so the first wave is startStage + 1.
    stage = startStage;
    CreateWave(2);
    if (data) data->Save_userdata();
    playing = true;
}

std::vector<BlockHolder*> BlockManager::ActiveBlocks() const {
    // Callers loop over this copy, so blocks may break or the pool may grow during the loop
    // without upsetting it. A block broken on the way stays in the copy, and CollapseSelf ignores
    // it.
    std::vector<BlockHolder*> out;
    for (auto& b : blockCont)
        if (b && Active(b->object())) out.push_back(b.get());
    return out;
}

std::vector<BallAdder*> BlockManager::ActiveAdders() const {
    std::vector<BallAdder*> out;
    for (auto& a : adderCont)
        if (a && Active(a->object())) out.push_back(a.get());
    return out;
}

int BlockManager::PickColumn(std::array<bool, 7>& marks) {
    // Five random tries come first, then the leftmost free column, so a nearly full row cannot
    // keep the search going. The column is marked as taken, and -1 means none was free.
    for (int t = 0; t < 5; ++t) {
        int c = GameRandom::Range(0, g_BlockCountPerLine);
        if (!marks[size_t(c)]) {
            marks[size_t(c)] = true;
            return c;
        }
    }
    for (int c = 0; c < g_BlockCountPerLine; ++c)
        if (!marks[size_t(c)]) {
            marks[size_t(c)] = true;
            return c;
        }
    return -1;
}

void BlockManager::CreateWave(int count) {
    // The block loop below ends only after placing count blocks in different columns, so a count
    // above the column number would never finish.
    count = std::clamp(count, 0, g_BlockCountPerLine);
    std::array<bool, 7> marks{};
    stage = int(stage) + 1;
    PlayerManager* player = PlayerManager::Instance();
    GameServices& services = GameServices::I();
    if (player) player->lastPlayedStage = stage;
    rewarded = false;
    services.SaveText(kClearPaidKey, "");
    if (player && int(stage) > player->highscore && !services.MyNick().empty()) {
        // A first game has no record to beat, so bestBreak is set early and the effect is skipped.
        // Later, bestBreak limits the effect to one showing, while the high score keeps rising
        // with the stage.
        if (player->highscore <= 0) player->bestBreak = true;
        if (!player->bestBreak) {
            player->bestBreak = true;
            if (SceneObject* fx = nuRecordEffect.Instantiate(blockParent.get())) {
                fx->transform().SetLocalScale({0, 0, 0});
                fx->transform().SetLocalPosition({0, 160, 0});
                fx->SetName("NuRecord");
                fx->SetActive(true);
            }
        }
        player->highscore = stage;
    }
    struct Achievement {
        int stage;
        const char* key;
        int value;
    };
    static const Achievement kAchievements[] = {{10, "Achievement_Newbie", 1},
                                                {100, "Achievement_Skilled", 2},
                                                {777, "Achievement_Lucky_777", 3},
                                                {1000, "Achievement_Master", 4}};
    // Rows must stay in rising order, because later ones overwrite AchieveStage: stage 150 writes
    // 1, then 2. Goals already reached are reported again with each wave.
    for (const auto& a : kAchievements)
        if (int(stage) >= a.stage) {
            services.SetAchievementComplete(a.key);
            Prefs::SetInt("AchieveStage", a.value);
        }
    // On each fourth stage one of the blocks is doubled. Otherwise d is -1, which matches no
    // index.
    const int d = int(stage) % 4 == 0 ? GameRandom::Range(0, count) : -1;
    for (int i = 0; i < count;) {
        int column = GameRandom::Range(0, g_BlockCountPerLine);
        int shape = GameRandom::Range(0, 5);
        if (marks[size_t(column)]) continue;
        marks[size_t(column)] = true;
        // Integer division turns shapes 0 to 3 into kind 0 and shape 4 into kind 1, so one block
        // in five is a triangle.
        CreateNewBlock(shape / 4, column, 0, stage, d == i);
        ++i;
    }
    if (int c = PickColumn(marks); c >= 0) CreateNewAdder(c, 0);
    // An item needs a column left over after the blocks and the pickup: with seven columns, five
    // blocks and one pickup leave one.
    if (count <= 5) {
        float chance = GameRandom::Range(0.f, 100.f);
        if (chance < g_FieldItemChance) {
            int kind = GameRandom::Range(1, 10);
            if (int c = PickColumn(marks); c >= 0)
                if (FieldItemManager* items = FieldItemManager::Instance()) items->CreateNewHolder(kind, c, 0);
        }
    }
    WriteScore();
    // The new row is built in row 0 and moves down with the rest of the board, so play starts with
    // it in row 1.
    WaveBlocks();
}

void BlockManager::WriteScore() {
    if (scoreText) scoreText->text = std::to_string(int(stage));
}

void BlockManager::CreateNewBlock(int kind, int xPoint, int yPoint, int glood, bool doub) {
    // A disabled holder is reused before a new one is made, so the pool grows only to the largest
    // number of blocks shown at once.
    BlockHolder* holder = nullptr;
    for (auto& b : blockCont)
        if (b && !b->object().activeSelf() && !b->object().isDestroying()) {
            holder = b.get();
            holder->object().SetActive(true);
            break;
        }
    if (!holder) {
        SceneObject* o = holderSample.Instantiate(blockParent.get());
        if (!o) return;
        o->SetName("Block_" + std::to_string(blockCont.size()));
        holder = o->GetComponent<BlockHolder>();
        if (!holder) return;
        holder->id = int(blockCont.size());
        blockCont.emplace_back(holder);
    }
    holder->transform().SetLocalScale({g_BlockScaleX, g_BlockScaleY, 0});
    holder->transform().SetLocalPosition(CellPosition(xPoint, yPoint));
    // Init must come before SetGlood, which colours the visual that Init creates.
    holder->Init(kind, xPoint, yPoint);
    holder->SetGlood(doub ? glood << 1 : glood);
}

void BlockManager::CreateNewAdder(int xPoint, int yPoint) {
    BallAdder* adder = nullptr;
    for (auto& a : adderCont)
        if (a && !a->object().activeSelf() && !a->object().isDestroying()) {
            adder = a.get();
            // Activation runs OnEnable, which makes the pickup collectable again.
            adder->object().SetActive(true);
            break;
        }
    if (!adder) {
        SceneObject* o = adderSample.Instantiate(blockParent.get());
        if (!o) return;
        o->SetName("Adder_" + std::to_string(adderCont.size()));
        adder = o->GetComponent<BallAdder>();
        if (!adder) return;
        adder->id = int(adderCont.size());
        adderCont.emplace_back(adder);
    }
    adder->transform().SetLocalScale({100, 100, 0});
    adder->transform().SetLocalPosition(CellPosition(xPoint, yPoint));
    adder->mapX = xPoint;
    adder->mapY = yPoint;
    adder->feed = 1;
}

void BlockManager::WaveBlocks() {
    for (BlockHolder* b : ActiveBlocks()) b->MoveDown();
    for (BallAdder* a : ActiveAdders()) a->MoveDown();
    if (FieldItemManager* items = FieldItemManager::Instance()) items->WaveItems();
}

int BlockManager::GetAdderCount() const { return int(ActiveAdders().size()); }

void BlockManager::GameOver() {
    // Once saved, stage 0 makes the next LoadUserdata start a new game.
    stage = 0;
    for (auto& b : blockCont)
        if (b) SceneObject::Destroy(&b->object());
    for (auto& a : adderCont)
        if (a) SceneObject::Destroy(&a->object());
    // Destruction waits for the frame's end, so the lists are emptied now to keep dying objects
    // from being counted or reused.
    blockCont.clear();
    adderCont.clear();
}

void BlockManager::MakeNewBoom(BlockHolder* knight) {
    if (SceneObject* fx = boomSample.Instantiate(blockParent.get())) {
        fx->transform().SetLocalScale({1, 1, 1});
        fx->transform().SetLocalPosition(knight->transform().localPosition() - Vec3{0, 0, 1});
    }
}

void BlockManager::AllClearCheck() {
    // BlockBoom asks after each broken block, and only the last one finds the board empty. The
    // flag keeps one wave from showing the effect twice.
    if (rewarded || !ActiveBlocks().empty()) return;
    rewarded = true;
    if (SceneObject* fx = clearEffect.Instantiate(blockParent.get())) {
        fx->transform().SetLocalScale({0, 0, 0});
        fx->transform().SetLocalPosition({0, 0, 0});
        fx->SetName("Awesome");
        fx->SetActive(true);
    }
    GameServices& services = GameServices::I();
    const std::string thisStage = std::to_string(int(stage));
    // Already paid for this wave before the application ended mid-volley.
    if (services.LoadText(kClearPaidKey, "") == thisStage) return;
    services.SaveText(kClearPaidKey, thisStage);
    if (PlayerManager* player = PlayerManager::Instance()) player->AddStar(5);
}

void BlockManager::BreakHorizonLine(int start, int end) {
    // Both ends of the range count. Damage equal to the block's own hits brings it exactly to 0,
    // so it breaks with the usual effects.
    for (BlockHolder* b : ActiveBlocks())
        if (b->mapY >= start && b->mapY <= end && b->coffee) b->coffee->CollapseSelf(b->glood);
    BallManager* balls = BallManager::Instance();
    for (BallAdder* a : ActiveAdders())
        if (a->mapY >= start && a->mapY <= end) {
            a->object().SetActive(false);
            if (balls) {
                balls->ballIngre = int(balls->ballIngre) + 1;
                balls->IngreLabelRefresh();
            }
        }
    if (FieldItemManager* items = FieldItemManager::Instance()) items->BreakHorizonLine(start, end);
}

void BlockManager::BreakBlockRandom(int count) {
    std::vector<BlockHolder*> candidates = ActiveBlocks();
    // Asking for at least as many blocks as there are clears the whole board, which also takes the
    // pickups and items and starts the next turn.
    if (count >= int(candidates.size())) {
        BreakBlockAll();
        return;
    }
    for (int i = 0; i < count; ++i) {
        int k = GameRandom::Range(0, int(candidates.size()));
        BlockHolder* b = candidates[size_t(k)];
        if (b->coffee) b->coffee->CollapseSelf(b->glood);
        // A chosen block leaves the list, so count different blocks are hit.
        candidates.erase(candidates.begin() + k);
    }
}

void BlockManager::BreakBlockAll() {
    for (BlockHolder* b : ActiveBlocks())
        if (b->coffee) b->coffee->CollapseSelf(b->glood);
    if (FieldItemManager* items = FieldItemManager::Instance()) items->GameOver();
    BallManager* balls = BallManager::Instance();
    for (BallAdder* a : ActiveAdders()) {
        a->object().SetActive(false);
        if (balls) {
            balls->ballIngre = int(balls->ballIngre) + 1;
            balls->IngreLabelRefresh();
        }
    }
    // The state stays OVER until NuSponRoutine has waited, called NextTurn and set WAIT, about one
    // second in all.
    if (balls) balls->gameState = OVER;
    StartTask(NuSponRoutine());
}

Task BlockManager::NuSponRoutine() {
    co_await WaitSeconds(0.5);
    BallManager* balls = BallManager::Instance();
    if (balls) {
        // A pause opened meanwhile keeps POPUP; the turn's states go to what it restores.
        const bool held = balls->gameState == POPUP;
        balls->NextTurn();
        if (held) balls->gameState = POPUP;
        balls->SetStateBehindPopup(OVER);
    }
    co_await WaitSeconds(0.5);
    // Fetched again after the wait, since the manager may have gone in the meantime.
    balls = BallManager::Instance();
    if (balls) balls->SetStateBehindPopup(WAIT);
}

void BlockManager::BreakRollUp(int count) {
    bool deeper = false;
    for (BlockHolder* b : ActiveBlocks())
        if (b->mapY > count) deeper = true;
    // With no block below the rows to be removed, nothing would be left to roll up, so this
    // becomes a full clear.
    if (!deeper) {
        BreakBlockAll();
        return;
    }
    BreakHorizonLine(1, count);
    // The list is taken anew, so the blocks just broken are not moved. With count 2, rows 1 and 2
    // are emptied and a block in row 5 ends in row 3.
    for (BlockHolder* b : ActiveBlocks()) b->MovePos(0, -count);
    for (BallAdder* a : ActiveAdders()) a->MovePos(0, -count);
    if (FieldItemManager* items = FieldItemManager::Instance()) items->WaveItems(0, -count);
    if (DataManager* data = DataManager::Instance()) data->Save_userdata();
}

void BlockManager::EraseLine(int kind, int xPoint, int yPoint, int power) {
    PlayerManager* player = PlayerManager::Instance();
    int level = 0;
    if (player) level = kind == 1 ? player->beamXUpgrade : kind == 2 ? player->beamYUpgrade : player->beamCrossUpgrade;
    // Each upgrade level adds the base power once more: power 1 at level 2 does 3 damage.
    const int damage = power * (1 + level);
    // Targets are collected first and each is added once, so with kind 3 a block where the row and
    // column cross is hit a single time.
    std::vector<BlockHolder*> hit;
    for (BlockHolder* b : ActiveBlocks()) {
        bool inRow = b->mapY == yPoint, inColumn = b->mapX == xPoint;
        if ((kind == 1 && inRow) || (kind == 2 && inColumn) || (kind == 3 && (inRow || inColumn))) hit.push_back(b);
    }
    if (kind < 1 || kind > 3) return;
    for (BlockHolder* b : hit)
        if (b->coffee) b->coffee->CollapseSelf(damage);
    if (kind == 1 || kind == 3) CreateBeamX(yPoint);
    if (kind == 2 || kind == 3) CreateBeamY(xPoint);
}

void BlockManager::CreateBeamX(int row) {
    if (SceneObject* fx = beamSample.Instantiate(blockParent.get())) {
        fx->transform().SetLocalScale({720, 0, 0});
        fx->transform().SetLocalPosition({0, field::CellY(row), 0});
        fx->SetName("BeamX");
    }
}

void BlockManager::CreateBeamY(int column) {
    if (SceneObject* fx = beamSample.Instantiate(blockParent.get())) {
        fx->transform().SetLocalScale({926, 0, 0});
        // The beam's length lies along x, so the vertical one is the same sample turned by 90
        // degrees, with the longer scale of 926.
        fx->transform().SetLocalRotation(90);
        fx->transform().SetLocalPosition({field::CellX(column), 0, 0});
        fx->SetName("BeamY");
    }
}

void BlockManager::SaveUserdata(UserData& data) {
    // A glood of 0 marks an empty cell. Blocks store kind + 1, pickups 0 and items their kind
    // negated, so a triangle of kind 4 is saved as 5 and item 3 as -3. Pickups and items store a
    // glood of 1 just to mark the cell as filled.
    int glood[9][7] = {}, kinds[9][7] = {};
    auto inGrid = [](int x, int y) { return x >= 0 && x < 7 && y >= 0 && y < 9; };
    for (BlockHolder* b : ActiveBlocks())
        if (inGrid(b->mapX, b->mapY)) {
            glood[b->mapY][b->mapX] = b->glood;
            kinds[b->mapY][b->mapX] = b->kind + 1;
        }
    // A pickup or item never takes a block's cell: the block is kept.
    for (BallAdder* a : ActiveAdders())
        if (inGrid(a->mapX, a->mapY) && glood[a->mapY][a->mapX] == 0) {
            glood[a->mapY][a->mapX] = 1;
            kinds[a->mapY][a->mapX] = 0;
        }
    if (FieldItemManager* items = FieldItemManager::Instance())
        for (ItemHolder* it : items->ActiveItems())
            if (inGrid(it->mapX, it->mapY) && glood[it->mapY][it->mapX] == 0) {
                glood[it->mapY][it->mapX] = 1;
                kinds[it->mapY][it->mapX] = -it->kind;
            }
    for (int y = 0; y < 9; ++y) {
        data.mapBlockGlood[y].assign(std::begin(glood[y]), std::end(glood[y]));
        data.mapBlockKind[y].assign(std::begin(kinds[y]), std::end(kinds[y]));
    }
    GameServices::I().SaveText("Stage", std::to_string(int(stage)));
}

void BlockManager::LoadUserdata(UserData& data) {
    BallManager* balls = BallManager::Instance();
    const std::string text = GameServices::I().LoadText("Stage", "0");
    // Text that is not a number counts as stage 0 and leads to a new game.
    const int s = engine::ParseInt<int>(text, 0).value_or(0);
    stage = s;
    if (s == 0 || !data.hasRows()) {
        if (balls) balls->MakeNewGame();
        return;
    }
    WriteScore();
    for (int x = 0; x < 7; ++x)
        for (int y = 0; y < 9; ++y) {
            const auto& g = data.mapBlockGlood[y];
            const auto& k = data.mapBlockKind[y];
            // A row shorter than seven cells is read as far as it goes.
            if (size_t(x) >= g.size() || size_t(x) >= k.size()) continue;
            int hp = g[size_t(x)], code = k[size_t(x)];
            if (hp == 0) continue;
            if (code >= 1) {
                // Block codes run from 1 to 6; a cell with a higher code or a negative count is
                // skipped, and the rest of the board still loads.
                if (code > 6 || hp < 0) continue;
                // A doubled block was saved with its doubled count, so it must not be doubled
                // again.
                CreateNewBlock(code - 1, x, y, hp, false);
                // A block in the last row gives up the restored board in favour of a new game.
                if (y == 8) {
                    if (balls) balls->MakeNewGame();
                    return;
                }
            } else if (code < 0) {
                if (code >= -9)
                    if (FieldItemManager* items = FieldItemManager::Instance()) items->CreateNewHolder(-code, x, y);
            } else {
                CreateNewAdder(x, y);
            }
        }
}

// ---------------------------------------------------------------- BlockSupport

std::vector<std::shared_ptr<Sprite>> BlockSupport::LoadTriSprites() {
    std::vector<std::shared_ptr<Sprite>> out(size_t(4 * g_BlockColorType));
    static const char kLetters[] = {'a', 'b', 'c', 'd'};
    for (int k = 1; k <= g_BlockColorType; ++k)
        for (int corner = 0; corner < 4; ++corner) {
            auto texture = Texture::Load("Image/block_tri_" + std::to_string(k) + "_" + kLetters[corner]);
            // The slot is computed from colour and corner: colour 2 with corner b is 1 + 4 * 1 =
            // 5. A missing image leaves its slot null, and the others keep their places.
            if (texture) out[size_t(corner + 4 * (k - 1))] = Sprite::Create(texture, {}, {0.5f, 0.5f}, float(texture->width()));
        }
    return out;
}

std::vector<std::shared_ptr<Sprite>> BlockSupport::LoadTriShadows() {
    std::vector<std::shared_ptr<Sprite>> out;
    for (char c : std::string("abcd"))
        if (auto texture = Texture::Load(std::string("Image/block_tri_shadow_") + c))
            out.push_back(Sprite::Create(texture, {}, {0.5f, 0.5f}, float(texture->width())));
    return out;
}

void BlockSupport::Start() {
    BlockManager* m = BlockManager::Instance();
    if (!m) return;
    m->holderSample = holderSample;
    m->adderSample = adderSample;
    m->beamSample = beamSample;
    m->bellSample = bellSample;
    m->boomSample = boomSample;
    m->stepColor = stepColor;
    m->blockSamples = blockSamples;
    m->triSprite = triSprite;  // empty: loaded with the first triangle
    m->triShadow = triShadow;
    m->blockBells = blockBells;
    m->scoreText = scoreText;
    m->startStage = startStage;
    m->clearEffect = clearEffect;
    m->nuRecordEffect = nuRecordEffect;
    // New blocks, pickups and effects become children of this object, so their local positions are
    // relative to it.
    m->blockParent = &object();
    inited = true;
}
