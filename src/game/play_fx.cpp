/*
 * Drives the music switch, the play and menu backgrounds, and the short effects of the play scene.
 * Both backgrounds set up a MusicSwitch in Start, poll it in Update and step through their
 * pictures with one shared index, so the choice carries over between them. The effects advance by
 * frame time, and most destroy their own object once a timer or size passes its limit.
 * CameraShaking and PopScale instead leave their object in place at its final position or scale.
 */
#include "game/play_fx.hpp"

#include <cmath>

#include "engine/log.hpp"
#include "engine/parse.hpp"
#include "engine/render/drawable.hpp"
#include "engine/strings.hpp"
#include "engine/time.hpp"
#include "game/field_items.hpp"
#include "game/game_services.hpp"
#include "game/player_manager.hpp"
#include "sprite/af_sprite_ani.hpp"
#include "widgets/panel.hpp"
#include "game/global_defines.hpp"

using namespace engine;

// ---------------------------------------------------------------- music

bool MusicSwitch::Setup(SceneObject& owner) {
    m_target = owner.GetComponent<AudioSource>();
    // False tells the caller there is no AudioSource; both backgrounds then disable themselves.
    if (!m_target) return false;
    if (m_target->enabled()) {
        m_target->loop = true;
        m_target->Play();
    }
    Switcher();
    return true;
}

void MusicSwitch::Switcher() {
    const bool on = GameServices::I().MusicOn();
    // Called every frame, so it acts only when the option differs from the last state applied.
    if (on == m_beforState || !m_target) return;
    m_beforState = on;
    if (m_target->enabled()) {
        m_target->loop = true;
        m_target->Play();
    } else {
        m_target->Stop();
    }
    m_target->SetEnabled(m_beforState);
}

namespace {
// Returns a reference, so writes reach the player manager's index, or the fallback while no
// manager exists. Fetch it anew for each use, because the target changes once a manager appears;
// the fallback's value is not carried over.
int& SharedKind() {
    static int fallback = -1;
    PlayerManager* p = PlayerManager::Instance();
    return p ? p->bgKind : fallback;
}
}  // namespace

// ---------------------------------------------------------------- play background

BGCollecter* BGCollecter::Instance() { return SceneObject::FindObjectOfType<BGCollecter>(); }

void BGCollecter::Start() {
    if (!music.Setup(object())) {
        SetEnabled(false);
        return;
    }
    ready_ = true;
    // A negative index means nothing is chosen yet; from -1 the step gives picture 0. Otherwise
    // the picture already chosen is kept.
    if (SharedKind() < 0) BGLotto();
    Show();
}

void BGCollecter::Show() {
    if (!paper || bgs.empty()) return;
    // The index is shared with the menu, whose list may be longer.
    int& kind = SharedKind();
    // C++ remainders keep the sign, hence the second modulo: with 5 pictures, 7 becomes 2 and -1
    // becomes 4. The wrapped value is written back to the shared index.
    kind = ((kind % int(bgs.size())) + int(bgs.size())) % int(bgs.size());
    paper->sprite = bgs[size_t(kind)];
}

// Takes the next picture in order, not a random one: with 3 pictures, index 2 goes to 0.
void BGCollecter::BGLotto() {
    if (bgs.empty()) return;
    int& kind = SharedKind();
    kind = ((kind + 1) % int(bgs.size()) + int(bgs.size())) % int(bgs.size());
    Show();
}

void BGCollecter::Update() {
    if (!ready_) return;
    Switcher();
    if (screenWidget) {
        const float w = float(screenWidget->width()), h = float(screenWidget->height());
        // Waits for a width of 720, then fits once. A height of 1560 gives 1.21875, so the camera
        // size becomes about 6.09 and the paper grows by the same factor; heights under 1280 use
        // 1. The paper's current scale is multiplied, so without scaleOnce a repeat would
        // compound.
        if (w == 720 && bgscale != h / 1280 && !scaleOnce) {
            const float a = h > 1280 ? h / 1280 : 1;
            bgscale = a;
            if (ingameCam) ingameCam->orthographicSize = 5 * a;
            if (paper) {
                Vec3 s = paper->transform().localScale();
                paper->transform().SetLocalScale({s.x * a, s.y * a, s.z});
            }
            scaleOnce = true;
        }
    }
    // A zero left when the fit did not run would wipe out anything multiplied by it.
    if (bgscale == 0) bgscale = 1;
}

// ---------------------------------------------------------------- main-menu background

void MainBGUI::Start() {
    if (!music.Setup(object())) {
        SetEnabled(false);
        return;
    }
    ready_ = true;
    // Steps on at every start, unlike the play background, which keeps an index that is already
    // set.
    BGLotto();
}

// Shows the next picture, then reads two optional scripts from it. bgtype ends as 0 for a plain
// picture, 1 for a stretched back layer, or 2 for a camera colour, which wins if both are present.
void MainBGUI::BGLotto() {
    if (BGname.empty() || !main) return;
    int& kind = SharedKind();
    kind = ((kind + 1) % int(BGname.size()) + int(BGname.size())) % int(BGname.size());
    const std::string file = BGname[size_t(kind)] + ".spb";
    main->SetSprite(file);
    bgtype = 0;
    const std::string backsize = main->GetScript("backsize").value_or("");
    std::optional<int> w, h;
    if (!backsize.empty()) {
        const auto parts = Split(backsize, ',');
        if (parts.size() == 2) {
            // The lower bound of 1 keeps zero out of the division in BackScale.
            w = ParseInt<int>(parts[0], 1, 1 << 16);
            h = ParseInt<int>(parts[1], 1, 1 << 16);
        }
        // A size that does not parse (or is zero) keeps the plain picture.
        if (!w || !h) Log::Warning("MainBGUI: bad backsize '" + backsize + "' in " + file);
    }
    if (w && h) {
        bgtype = 1;
        graWidth = *w;
        graHeight = *h;
        if (nemo) {
            nemo->object().SetActive(true);
            nemo->SetSprite(file);
            nemo->SetAnimation("back");
        }
        BackScale();
    } else if (nemo) {
        nemo->object().SetActive(false);
    }
    const std::string backcolor = main->GetScript("backcolor").value_or("");
    if (!backcolor.empty()) {
        const auto parts = Split(backcolor, ',');
        std::optional<int> rgb[3];
        // With any other number of parts all three values stay empty, which leads to the warning
        // below.
        if (parts.size() == 3)
            for (int i = 0; i < 3; ++i) rgb[i] = ParseInt<int>(parts[size_t(i)], 0, 255);
        if (rgb[0] && rgb[1] && rgb[2]) {
            bgtype = 2;
            if (cameraBG) cameraBG->backgroundColor = Color(float(*rgb[0]) / 255, float(*rgb[1]) / 255, float(*rgb[2]) / 255, 1);
        } else {
            Log::Warning("MainBGUI: bad backcolor '" + backcolor + "' in " + file);
        }
    }
}

void MainBGUI::BackScale() {
    if (!nemo || !screenWidget || graWidth <= 0 || graHeight <= 0) return;
    // A 720 by 1280 screen and a 64 by 128 graphic give 11.25 and 10, each plus scaleAdd.
    nemo->transform().SetLocalScale({float(screenWidget->width()) / float(graWidth) + scaleAdd,
                                     float(screenWidget->height()) / float(graHeight) + scaleAdd, 1});
}

void MainBGUI::Update() {
    if (!ready_) return;
    Switcher();
    // Repeated every frame so that the back layer follows a change of screen size.
    if (bgtype == 1) BackScale();
}

// ---------------------------------------------------------------- effects

void CameraShaking::Awake() { m_cameraOrigin = transform().localPosition(); }

// The offset is taken from the resting place, not the current one, so a hit during a shake
// restarts it and offsets do not add up.
void CameraShaking::CameraHit(float x, float y, float z) {
    m_cameraHit = {m_cameraOrigin.x + x, m_cameraOrigin.y + y, z};
    m_handling_timeNow = m_handling_timeMax = 0.8f;
}

// Runs from s to e, swinging past e with a fading sine. From 10 to 0, t = 0.15 gives about -3.5.
// The early returns make both ends exact.
float CameraShaking::ElasticOut(float s, float e, float t) {
    if (t <= 0) return s;
    if (t >= 1) return e;
    const float c = e - s;
    return s + c + c * std::pow(2.f, -10 * t) * std::sin((t - 0.075f) * 2 * kPi / 0.3f);
}

void CameraShaking::Update() {
    if (m_handling_timeNow <= 0 || m_handling_timeMax == 0) return;
    // Clamping at zero makes the last step t = 1, which puts the camera exactly back at its
    // origin.
    m_handling_timeNow = std::max(0.f, m_handling_timeNow - Time::deltaTime());
    const float t = (m_handling_timeMax - m_handling_timeNow) / m_handling_timeMax;
    const Vec3 p = transform().localPosition();
    transform().SetLocalPosition({ElasticOut(m_cameraHit.x, m_cameraOrigin.x, t), ElasticOut(m_cameraHit.y, m_cameraOrigin.y, t), p.z});
}

void AdderEffect::Update() {
    Timer -= Time::deltaTime();
    transform().SetLocalPosition(transform().localPosition() + Vec3{0, 100 * Time::deltaTime(), 0});
    if (Timer < 0) SceneObject::Destroy(&object());
}

void AllClearEffect::Start() {
    for (auto* d : object().GetComponents<Drawable>()) d->sortingOrder = 40;
}

// With five stars left the next is due below 4.8 on the timer, and the last one below 4.0, so all
// are out before the object goes at 3. The loop catches up on several stars after a long frame.
void AllClearEffect::Update() {
    if (bell && bell->enabled() && !bellPlayed) {
        bellPlayed = true;
        bell->Play();
    }
    timer -= Time::deltaTime();
    // One star per 0.2 s, left to right; only the first carries the "+5".
    while (allClear && starCount > 0 && timer < 4.8f - 0.2f * float(5 - starCount)) {
        // Count 5 lands 200 left of the centre and count 1 lands 200 right, all 100 above it.
        const Vec3 at = transform().localPosition() - Vec3{float(starCount) * 100 - 300, -100, 0};
        if (FieldItemManager* items = FieldItemManager::Instance()) items->CreateStarEffect(at, starCount == 5 ? 5 : 0, 1.5f);
        starCount -= 1;
    }
    if (timer < 3) SceneObject::Destroy(&object());
}

void BeamEffect::Update() {
    const float dt = Time::deltaTime();
    Vec3 s = transform().localScale();
    // With g_BeamSpeed at 3 the scale grows by 300 a second, passing 100 in about a third of a
    // second, much the time an opaque sprite takes to fade out.
    s.y += 100 * dt * GlobalDefines::g_BeamSpeed;
    transform().SetLocalScale(s);
    if (ownSprite) ownSprite->color.a -= dt * 3;
    if (s.y > 100) SceneObject::Destroy(&object());
}

void boomDestroy::Update() {
    timer += Time::deltaTime();
    if (timer > deadLine) SceneObject::Destroy(&object());
}

void PopScale::Update() {
    t_ += Time::deltaTime();
    // Capped at 1 so the final scale is exactly the target; zero or negative seconds jump there on
    // the first update.
    const float k = seconds > 0 ? std::min(1.f, t_ / seconds) : 1;
    transform().SetLocalScale(to * k);
    if (k >= 1) SetEnabled(false);
}

void ScreenFit::Update() {
    auto* w = object().GetComponent<widgets::UIWidget>();
    auto* root = widgets::UIRoot::Find();
    if (!w || !root) return;
    const Vec2 size = root->activeSize();
    // Compares rounded sizes, so the widget is resized only on a real change and not every frame.
    if (w->width() != int(std::lround(size.x)) || w->height() != int(std::lround(size.y)))
        w->SetDimensions(int(std::lround(size.x)), int(std::lround(size.y)));
}
