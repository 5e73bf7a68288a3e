/*
 * Plays a one-shot curtain sprite over the screen, then hands over to a scene load or an action.
 * Init picks the direction and what follows, Start hides the banner and fixes the time limit, and
 * Update polls until the animation and then any native-ad load are over before it calls End. Both
 * waits share one limit, so a curtain that ran out of time on the first does not wait again on the
 * second.
 */
#include "ui/popup_eye_catch.hpp"

#include "app/g.hpp"
#include "app/settings.hpp"
#include "engine/log.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "services/ads_manager.hpp"
#include "sprite/af_sprite_ani.hpp"
#include "ui/popup_layout.hpp"
#include "widgets/panel.hpp"
#include "widgets/tween.hpp"

using engine::SceneObject;
using namespace widgets;

namespace {

constexpr const char* kFile = "ui/eyecatch.spb";
// The backing frame of a fade-in hides the new screen until the uncovering has begun.
constexpr float kFrameBackSeconds = 0.15f;

bool IsWelbarn() {
    // The order matters: the settings are read only once G is initialised, and until then the
    // common animation pair is used.
    return G::IsInitialized() && G::BuildSettings().PublisherType == PublisherType::Welbarn;
}

}  // namespace

std::function<bool()>& ScriptPopupEyeCatch::NativeAdLoading() {
    // The native-ad cache's flag once the start-up has made the ad hub; before that nothing loads.
    static std::function<bool()> loading = [] {
        if (!G::IsInitialized()) return false;
        try {
            // An exception from the ad hub counts as "not loading", so the curtain goes on instead
            // of failing inside Update.
            return G::Ads().IsFbNativeAdLoading();
        } catch (const std::exception&) {
            return false;
        }
    };
    return loading;
}

AF_SPRITE_ANI* ScriptPopupEyeCatch::Player() const {
    return m_sprite ? m_sprite->GetComponent<AF_SPRITE_ANI>() : nullptr;
}

void ScriptPopupEyeCatch::Select(bool isOut, int animationId) {
    m_isOut = isOut;
    animationId_ = animationId;
    if (m_frame_back) m_frame_back->SetActive(!isOut);
    if (AF_SPRITE_ANI* ani = Player()) ani->SetAnimation(animationId);
}

// Neither Init clears what the other one set; if a scene name and a callback are both present, End
// takes the scene.
void ScriptPopupEyeCatch::Init(bool _isOut, const std::string& _moveScene) {
    const bool welbarn = IsWelbarn();
    Select(_isOut, _isOut ? (welbarn ? kOutWelbarn : kOut) : (welbarn ? kInWelbarn : kIn));
    m_moveScene = _moveScene;
}

void ScriptPopupEyeCatch::Init(bool _isOut, std::function<void()> callback) {
    Select(_isOut, _isOut ? kOut : kIn);
    m_callback = std::move(callback);
}

void ScriptPopupEyeCatch::Start() {
    banner_.Hide();
    for (auto* tween : object().GetComponentsInChildren<UITweener>()) {
        tween->ResetToBeginning();
        tween->PlayForward();
    }
    startedAt_ = engine::Time::unscaledTime();
    AF_SPRITE_ANI* ani = Player();
    // An animation of 1.2 seconds gives a bound of 4.2; a missing player or an empty sprite gives
    // 3.
    bound_ = kGiveUpSeconds + (ani && !ani->IsEmpty() ? ani->GetMaxTime() : 0.f);
}

bool ScriptPopupEyeCatch::AnimationPlaying() const {
    AF_SPRITE_ANI* ani = Player();
    // Without a player this reports "playing", so such a curtain ends through TimedOut.
    return !ani || !ani->m_isPause;
}

bool ScriptPopupEyeCatch::TimedOut(const char* why) {
    // Once latched, later calls return at once and the warning is logged a single time.
    if (gaveUp_) return true;
    if (engine::Time::unscaledTime() - startedAt_ < bound_) return false;
    gaveUp_ = true;
    engine::Log::Warning(std::string("PopupEyeCatch: gave up waiting ") + why);
    return true;
}

void ScriptPopupEyeCatch::Update() {
    if (m_pause) return;
    if (AnimationPlaying() && !TimedOut("for the curtain animation to end")) return;
    const auto& loading = NativeAdLoading();
    // With neither a scene nor a callback there is nothing to hold back, so the ad is not waited
    // for. The function is tested before the call because a caller may have set an empty one.
    if ((!m_moveScene.empty() || m_callback) && loading && loading() && !TimedOut("for the native ad to load")) return;
    End();
}

void ScriptPopupEyeCatch::End() {
    if (!m_moveScene.empty()) {
        // The curtain goes with the old scene.
        std::string scene = std::move(m_moveScene);
        m_moveScene.clear();
        engine::Scenes::LoadScene(scene);
        return;
    }
    if (m_callback) {
        auto action = std::move(m_callback);
        m_callback = nullptr;
        // Set before the action runs, so that a further Update cannot enter End again. The curtain
        // still exists during the action and is destroyed after it.
        m_pause = true;
        action();
    }
    SceneObject::Destroy(&object());
}

void ScriptPopupEyeCatch::OnDestroy() { banner_.Restore(); }

namespace ui {

namespace {

SceneObject* BuildEyeCatch(SceneObject* parent) {
    SceneObject* root = SceneObject::Create("PopupEyeCatch", parent);
    // Above every popup.
    root->AddComponent<UIPanel>()->SetDepth(1000);
    auto* curtain = root->AddComponent<ScriptPopupEyeCatch>();

    SceneObject* back = layout::Child(root, "FrameBack");
    layout::Sprite(back, "white", layout::kCoverWidth, layout::kCoverHeight, 0, false)
        ->SetColor(Color::FromHex(0x1E2430FF));
    back->AddComponent<UIBoxCollider>();
    auto* fade = UITweener::Begin<TweenAlpha>(back, kFrameBackSeconds);
    fade->from = 1;
    fade->to = 0;
    // Held back while the template is built; Start rewinds and plays the tweens below the curtain.
    fade->SetEnabled(false);
    curtain->m_frame_back = back;

    // Touches stop at the curtain while it is up.
    SceneObject* blocker = layout::Child(root, "Blocker");
    blocker->AddComponent<UIWidget>()->SetDimensions(layout::kCoverWidth, layout::kCoverHeight);
    blocker->AddComponent<UIBoxCollider>();

    SceneObject* sprite = layout::Child(root, "Curtain");
    auto* ani = sprite->AddComponent<AF_SPRITE_ANI>();
    ani->m_isUIWidget = true;
    ani->m_isLoop = false;
    // A paused game (time scale 0) still switches scenes.
    ani->m_isUnscaled = true;
    ani->SetUIWidget(true);
    ani->SetDepth(2);
    ani->SetSprite(kFile);
    curtain->m_sprite = sprite;
    // The typed empty function selects the callback overload. It leaves the template as a fade-out
    // with the backing frame hidden until the opener calls Init.
    curtain->Init(true, std::function<void()>());
    return root;
}

}  // namespace

void RegisterPopupEyeCatchTemplate() { engine::Templates::Register("Prefabs/Ui_Popup/PopupEyeCatch", BuildEyeCatch); }

}  // namespace ui
