/*
 * Declares a component pair, an item and the cell that carries it, together with the manager that
 * pools the cells. The item handles the hit while the cell owns the grid position and the sliding,
 * and each holds a reference to the other. A support component carries the scene's templates to
 * the manager.
 */
#pragma once
// Field items: beams, copy, bounce, random turn, removal, jump, star (and the reversing item),
// their cells and the manager that places, moves and clears them.
#include <vector>

#include "app/singleton.hpp"
#include "engine/math.hpp"
#include "engine/physics/physics.hpp"
#include "engine/world.hpp"

class ItemHolder;
class Broker;

class FieldItem : public engine::Component {
public:
    engine::Ref<ItemHolder> holder;
    // Does nothing by default, so a plain FieldItem still clicks and swells when hit but has no
    // further effect.
    virtual void ActiveAbility(engine::Collider2D& col) {}

    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

protected:
    static Broker* BallOf(engine::Collider2D& col);
    void MarkUsed();
};

class BeamItem : public FieldItem {
public:
    // Passed to EraseLine as the line type; the item templates set it to 1, 2 or 3.
    int kind = 1;
    int power = 1;
    void ActiveAbility(engine::Collider2D& col) override;
};
class CopyItem : public FieldItem {
public:
    void ActiveAbility(engine::Collider2D& col) override;
};
class BounceItem : public FieldItem {
public:
    void ActiveAbility(engine::Collider2D& col) override;
};
class RandomShotItem : public FieldItem {
public:
    void ActiveAbility(engine::Collider2D& col) override;
};
class ReturnItem : public FieldItem {
public:
    void ActiveAbility(engine::Collider2D& col) override;
};
class JumpItem : public FieldItem {
public:
    // Largest tilt from vertical in degrees, to either side.
    float power = 70;
    void ActiveAbility(engine::Collider2D& col) override;
};
class DeadItem : public FieldItem {
public:
    void ActiveAbility(engine::Collider2D& col) override;
};
class StarItem : public FieldItem {
public:
    void ActiveAbility(engine::Collider2D& col) override;
};

// A pooled grid cell. Hiding its object returns it to the pool, and Init prepares it for the next
// use.
class ItemHolder : public engine::Component {
public:
    // The item now attached, replaced on each Init; null if no template matched.
    engine::Ref<FieldItem> coffee;
    int id = 0;
    // The target cell, which can be ahead of the drawn position while a slide runs.
    int mapX = 0, mapY = 0;
    bool used = false;
    int kind = 0;
    bool moving = false;

    void Init(int kind, int mapX, int mapY);
    void MoveDown();
    void MovePos(int xPos, int yPos);
    void OnDisable() override;

private:
    void StartMove();
    engine::Task MoveRoutine();
    // Zero means that no slide is running.
    engine::TaskId moveTask_ = 0;
};

class FieldItemManager : public Singleton<FieldItemManager> {
public:
    // Indexed by item kind. The scene leaves slot 0 empty, so that kind 1 is found at index 1.
    std::vector<engine::TemplateRef> Samples;
    engine::TemplateRef holderSample;
    engine::TemplateRef starEffectSample, starLabelSample;
    // Holds hidden cells as well as live ones; use ActiveItems to get the live ones.
    std::vector<engine::Ref<ItemHolder>> itemCont;
    engine::Ref<engine::SceneObject> itemParent;
    engine::Ref<engine::SceneObject> starLabelParent;

    void GameStart();
    void CreateNewHolder(int kind, int xPoint, int yPoint);
    void WaveItems();
    void WaveItems(int xpos, int ypos);
    void BreakHorizonLine(int start, int end);
    void ClearUsedItem();
    void GameOver();
    void CreateStarEffect(engine::Vec3 position, int starValue, float starScale);

    std::vector<ItemHolder*> ActiveItems() const;
};

class FieldItemSupport : public engine::Component {
public:
    std::vector<engine::TemplateRef> Samples;
    engine::TemplateRef holderSample, starEffectSample, starLabelSample;
    engine::Ref<engine::SceneObject> starLabelParent;
    // Set once the manager has received everything; game start waits for it.
    bool inited = false;
    void Start() override;
};
