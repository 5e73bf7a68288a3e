#pragma once
// The dotted aim line: a circle cast of the ball's size to the first wall, a cap there and a
// short rebound line.
#include <vector>

#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/world.hpp"

// One pooled dotted line along its object's local +y.
class ObjectParade : public engine::Component {
public:
    engine::TemplateRef Sample;
    std::vector<engine::Ref<engine::SceneObject>> pool;
    float arrowSpeed = 2;
    float goal = 0;
    bool anchored = false;
    int dotGap = 0;
    float startPoint = 0;

    static constexpr engine::Color kAnchoredColor{0.92941177f, 0.5921569f, 0.20392157f, 1};

    void Init(float goal, int dotGap, float startPoint);
    void AnchorLine(bool anchored);
    void Update() override;
    // Shown dots, for tests.
    int shownCount() const;
};

class ArrowLiner : public engine::Component {
public:
    engine::TemplateRef CapSample;
    engine::TemplateRef BallSample;
    engine::Ref<engine::SceneObject> cap;
    float goal = 0;
    bool anchored = false;
    engine::Ref<ObjectParade> mainLine;
    engine::Ref<ObjectParade> subLine;
    int dotGap = 2;
    float subLineLength = 2.16f;
    bool subLineInited = false;

    void MakeLine(engine::Vec2 origin, engine::Vec2 direction);
    void AnchorLine();
    // The rebound line's turn for a hit with normal n of a shot along -v (degrees).
    static float ReboundAngle(engine::Vec2 n, engine::Vec2 v);
};

// Fades its sprite out above a fixed world height.
class ArrowChild : public engine::Component {
public:
    float limit_y = 1;
    void Update() override;
};
