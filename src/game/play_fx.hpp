#pragma once
// The play and main-menu backgrounds (picture, music, tall-screen fit) and the small effects
// that animate and then remove themselves.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.hpp"
#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "widgets/widget.hpp"

class AF_SPRITE_ANI;

// Applies the music option to a background's audio source; shared by both backgrounds.
struct MusicSwitch {
    bool m_beforState = true;
    engine::Ref<engine::AudioSource> m_target;
    // Takes the source of the object; false when it has none.
    bool Setup(engine::SceneObject& owner);
    void Switcher();
};

class BGCollecter : public engine::Component {
public:
    std::vector<std::shared_ptr<engine::Sprite>> bgs;
    engine::Ref<engine::SpriteRenderer> paper;
    MusicSwitch music;
    engine::Ref<engine::Camera> ingameCam;
    engine::Ref<widgets::UIWidget> screenWidget;
    float bgscale = 1;
    bool scaleOnce = false;

    // The one in the loaded scene, or null.
    static BGCollecter* Instance();

    void Start() override;
    void Update() override;
    void BGLotto();
    void Switcher() { music.Switcher(); }

private:
    void Show();
    bool ready_ = false;
};

class MainBGUI : public engine::Component {
public:
    std::vector<std::string> BGname;
    engine::Ref<AF_SPRITE_ANI> main;
    engine::Ref<AF_SPRITE_ANI> nemo;
    engine::Ref<engine::Camera> cameraBG;
    MusicSwitch music;
    engine::Ref<widgets::UIWidget> screenWidget;
    int bgtype = 0;
    int graWidth = 0, graHeight = 0;
    float scaleAdd = 0.2f;

    void Start() override;
    void Update() override;
    void BGLotto();
    void Switcher() { music.Switcher(); }

private:
    void BackScale();
    bool ready_ = false;
};

class CameraShaking : public engine::Component {
public:
    engine::Vec3 m_cameraHit{}, m_cameraOrigin{};
    float m_handling_timeNow = 0, m_handling_timeMax = 0;

    void Awake() override;
    void Update() override;
    void CameraHit(float x, float y, float z);
    // The elastic ease-out from s to e at t in [0, 1].
    static float ElasticOut(float s, float e, float t);
};

class AdderEffect : public engine::Component {
public:
    float Timer = 0.5f;
    void Update() override;
};

class AllClearEffect : public engine::Component {
public:
    float timer = 5;
    int starCount = 5;
    bool allClear = true;
    engine::Ref<engine::AudioSource> bell;
    bool bellPlayed = false;

    void Start() override;
    void Update() override;
};

class BeamEffect : public engine::Component {
public:
    engine::Ref<engine::SpriteRenderer> ownSprite;
    void Update() override;
};

class boomDestroy : public engine::Component {
public:
    float timer = 0;
    float deadLine = 10;
    void Update() override;
};

// A template's opening look: grows its object from scale 0 to `to` in `seconds`.
class PopScale : public engine::Component {
public:
    engine::Vec3 to{1, 1, 1};
    float seconds = 0.2f;
    void Update() override;

private:
    float t_ = 0;
};

// Keeps a widget the size of the UI root's screen (the full-screen widget).
class ScreenFit : public engine::Component {
public:
    void Update() override;
};
