#pragma once
// ScriptPopupEyeCatch: the scene-transition curtain (template "PopupEyeCatch"), opened by
// STM.PopupEyecatch. A fade-out covers the screen, a fade-in uncovers it, each a non-looping
// animation of "ui/eyecatch.spb"; when it has played, the curtain waits while a native ad is
// loading, then loads its scene or runs its action and goes. A curtain whose animation never ends
// (a missing or broken file) or whose wait never ends gives up after a bound and ends as usual, so
// a scene switch is never stuck behind it. Main thread only.
#include <functional>
#include <string>

#include "engine/object.hpp"
#include "ui/banner_cover.hpp"

class AF_SPRITE_ANI;

class ScriptPopupEyeCatch : public engine::Component {
public:
    // Curtain animation ids: the Welbarn pair for the form with a scene name, the common pair.
    static constexpr int kOut = 40001, kIn = 40002, kOutWelbarn = 40003, kInWelbarn = 40004;
    // Unscaled seconds past the animation's length (from the start without one) before the
    // curtain stops waiting.
    static constexpr float kGiveUpSeconds = 3;

    engine::Ref<engine::SceneObject> m_sprite;      // the curtain's player
    engine::Ref<engine::SceneObject> m_frame_back;  // covers the screen; shown for a fade-in only
    std::function<void()> m_callback;
    std::string m_moveScene;
    bool m_isOut = false;
    bool m_pause = false;

    // Whether a native ad is loading (AdsManager.FbNativeAd.IsLoading); "not loading" until
    // native ads are built. Tests and the ad services set it.
    static std::function<bool()>& NativeAdLoading();

    void Init(bool _isOut, const std::string& _moveScene);
    void Init(bool _isOut, std::function<void()> callback);

    // The animation selected by the last Init (0 before any).
    int AnimationId() const { return animationId_; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Select(bool isOut, int animationId);
    AF_SPRITE_ANI* Player() const;
    bool AnimationPlaying() const;
    bool TimedOut(const char* why);
    void End();

    int animationId_ = 0;
    double startedAt_ = 0;
    float bound_ = kGiveUpSeconds;
    bool gaveUp_ = false;
    ui::BannerCover banner_;
};

namespace ui {
void RegisterPopupEyeCatchTemplate();
}
