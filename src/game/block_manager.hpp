#pragma once
// The block field: cells, waves, the stage, the breaking operations, the all-clear bonus; the
// block visuals and their hits, the hit sounds and the +1-ball pickups.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/d_int32.hpp"
#include "app/singleton.hpp"
#include "engine/audio.hpp"
#include "engine/math.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/text.hpp"
#include "engine/world.hpp"
#include "game/global_defines.hpp"

class Block;
class BlockManager;

// The stage: a D_Int32 that also numbers its writes, so that what every block derives from it
// each frame is derived again only after a write (a read checks and unmasks every time).
class StageValue {
public:
    StageValue& operator=(int32_t value) {
        value_ = value;
        version_ = ++s_writes;
        return *this;
    }
    operator int32_t() const { return value_; }
    // Unique to each write of any stage, so it also tells a new manager from an old one; 0 before
    // the first.
    uint64_t version() const { return version_; }

private:
    D_Int32 value_;
    uint64_t version_ = 0;
    static inline uint64_t s_writes = 0;
};
class Broker;
struct UserData;

class BlockHolder : public engine::Component {
public:
    engine::Ref<Block> coffee;
    int id = 0;
    int mapX = 0, mapY = 0;
    int glood = 0;
    int showGlood = 0;
    engine::Ref<engine::TextMesh> gloodLabel;
    int kind = 0;
    bool moving = false;

    int Glood() const { return glood; }
    void SetGlood(int value);
    void AddGlood(int value);
    void Init(int kind, int mapX, int mapY);
    void MoveDown();
    void MovePos(int xPos, int yPos);
    void BlockBoom();

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void StartMove();
    engine::Task MoveRoutine();
    engine::TaskId moveTask_ = 0;
};

class Block : public engine::Component {
public:
    // What every frame's Update reads comes first, on as few cache lines as it takes.
    float bloomScale = 0.2f;
    float soundTimer = 0;
    int spriteType = 0;
    float spriteBright = 1;
    engine::Ref<BlockHolder> holder;
    engine::Ref<engine::SpriteRenderer> whiteBail;
    engine::Ref<engine::SpriteRenderer> ownSprite;
    int id = 0, mapX = 0, mapY = 0;
    engine::Ref<engine::SpriteRenderer> ownShadow;
    int soundType = 1;
    engine::Color whiteMagino{0.9f, 0.9f, 0.9f, 1};

    virtual void SetGloodColor(int colorType);
    virtual void Init(BlockHolder* holder);
    void InitGloodColor();
    void CollapseSelf(int power);

    void Update() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

private:
    // BlockManager::Instance() as it would answer: it takes a lock and checks its answer on every
    // call, and every block asks every frame, while the answer changes only once the manager
    // it gave is destroyed (or the application quits).
    BlockManager* Manager();
    engine::Ref<BlockManager> manager_;
    // max(1, stage) as a float, as of the stage write numbered stageVersion_.
    float stageDivisor_ = 1;
    uint64_t stageVersion_ = ~uint64_t(0);
    // The flash is fading: only a block lights its flash, so one that is not lit needs no look.
    bool flashing_ = false;
};

class TriBlock : public Block {
public:
    int angleRand = 0;
    void Init(BlockHolder* holder) override;
    void InitByAngle(int angle);
    void OnDisable() override;
};

class BellDisableer : public engine::Component {
public:
    engine::Ref<engine::AudioSource> sound;
    float stopTimer = 0;
    void Play();
    void Update() override;
};

class BallAdder : public engine::Component {
public:
    int id = 0;
    int mapX = 0, mapY = 0;
    int feed = 0;
    engine::TemplateRef effectSample;
    float blockSpeed = GlobalDefines::g_WaveSpeed;
    bool moving = false;
    bool collected = false;

    void MoveDown();
    void MovePos(int xPos, int yPos);
    void PlayerGetAdder();

    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

private:
    void StartMove();
    engine::Task MoveRoutine();
    engine::TaskId moveTask_ = 0;
};

class BlockManager : public Singleton<BlockManager> {
public:
    engine::TemplateRef holderSample, adderSample, beamSample, bellSample, boomSample;
    std::array<engine::TemplateRef, 2> blockSamples;
    StageValue stage;
    std::vector<engine::Ref<BlockHolder>> blockCont;
    std::vector<engine::Ref<BallAdder>> adderCont;
    std::vector<engine::Color> stepColor;
    std::vector<std::shared_ptr<engine::Sprite>> triSprite, triShadow;
    std::vector<std::shared_ptr<engine::AudioClip>> blockBells;
    std::vector<engine::Ref<BellDisableer>> bellCont;
    engine::Ref<engine::TextMesh> scoreText;
    int startStage = 0;
    engine::Ref<engine::SceneObject> blockParent;
    engine::TemplateRef clearEffect, nuRecordEffect;
    bool playing = false;
    bool rewarded = false;

    void GameStart();
    void GameStart1();
    void CreateWave(int count);
    void CreateNewBlock(int kind, int xPoint, int yPoint, int glood, bool doub);
    void CreateNewAdder(int xPoint, int yPoint);
    void WaveBlocks();
    int GetAdderCount() const;
    void GameOver();
    void BreakHorizonLine(int start, int end);
    void BreakBlockRandom(int count);
    void BreakBlockAll();
    void BreakRollUp(int count);
    void EraseLine(int kind, int xPoint, int yPoint, int power);
    void MakeNewBoom(BlockHolder* knight);
    void AllClearCheck();
    void RingBell(int bellType);
    void SaveUserdata(UserData& data);
    void LoadUserdata(UserData& data);

    std::vector<BlockHolder*> ActiveBlocks() const;
    std::vector<BallAdder*> ActiveAdders() const;
    // The wave size bounds [low, high) for the stage before the wave.
    static std::pair<int, int> WaveRange(int stageBefore);

    // Key of the local store that marks the stage whose all-clear bonus has been paid, so that a
    // volley replayed after a restart does not pay it again.
    static constexpr const char* kClearPaidKey = "ClearPaidStage";

private:
    engine::Task NuSponRoutine();
    void CreateBeamX(int row);
    void CreateBeamY(int column);
    void WriteScore();
    // The first free column among up to five random draws, then the leftmost free one; -1 if none.
    int PickColumn(std::array<bool, 7>& marks);
};

// Hands the scene's block references to BlockManager when it starts.
class BlockSupport : public engine::Component {
public:
    engine::TemplateRef holderSample, adderSample, beamSample, bellSample, boomSample;
    std::array<engine::TemplateRef, 2> blockSamples;
    std::vector<engine::Color> stepColor;
    std::vector<std::shared_ptr<engine::Sprite>> triSprite, triShadow;
    std::vector<std::shared_ptr<engine::AudioClip>> blockBells;
    engine::Ref<engine::TextMesh> scoreText;
    engine::TemplateRef clearEffect, nuRecordEffect;
    int startStage = 0;
    bool inited = false;

    void Start() override;
    // The 28 triangle sprites "Image/block_tri_<k>_<a..d>", index corner + 4 * (k - 1).
    static std::vector<std::shared_ptr<engine::Sprite>> LoadTriSprites();
    static std::vector<std::shared_ptr<engine::Sprite>> LoadTriShadows();
};
