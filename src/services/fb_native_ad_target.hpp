#pragma once
// Game-drawn Audience Network views: the abstract target (geometry read by the impression
// watcher, content hooks called by the refresher), the banner and cover views of the widget
// toolkit, the canvas-style cover, and the watcher that reports one impression once the view is
// really visible.
#include <functional>
#include <memory>
#include <string>

#include "engine/math.hpp"
#include "engine/object.hpp"
#include "services/custom_fb_native_ad.hpp"

namespace engine {
class Camera;
class Texture;
}  // namespace engine
namespace widgets {
class UIButton;
class UILabel;
class UISprite;
class UITexture;
}  // namespace widgets

// The camera a view is tested against: an engine camera, or (none) the widget toolkit's own,
// whose world space is the screen in pixels.
struct FbNativeAdCamera {
    engine::Ref<engine::Camera> camera;
    engine::Vec3 WorldToScreenPoint(engine::Vec3 world) const;
    engine::Rect pixelRect() const;
};

class FbNativeAdTarget : public engine::Component {
public:
    using Action = std::function<void()>;
    engine::Ref<engine::SceneObject> ViewObject;

    virtual float GetWidth() const = 0;
    virtual float GetHeight() const = 0;
    virtual engine::Vec3 GetBottomLeft() const = 0;
    virtual engine::Vec3 GetTopRight() const = 0;
    virtual engine::Rect GetScreenSize(const FbNativeAdCamera& camera) const = 0;
    virtual engine::Vec3 GetRotation() const = 0;
    virtual bool CheckAlpha(float minAlpha) const = 0;
    virtual void OnButtonActionChanged(Action) {}
    virtual void OnTitleChanged(const std::string&) {}
    virtual void OnSubtitleChanged(const std::string&) {}
    virtual void OnSocialContextChanged(const std::string&) {}
    virtual void OnButtonLabelChanged(const std::string&) {}
    virtual void OnIconTextureChanged(std::shared_ptr<engine::Texture>) {}
    virtual void OnCoverTextureChanged(std::shared_ptr<engine::Texture>) {}
    virtual void OnAdChoicesTextureChanged(std::shared_ptr<engine::Texture>) {}
    virtual void OnAdChoicesLinkChanged(const std::string&) {}
    virtual void OnAdChoicesActionChanged(Action) {}
    virtual void OnInfoChanged(const CustomFbNativeAd::InfoPtr&) {}

protected:
    // Euler angles of a transform as the engine reports them: z only, in [0, 360).
    static engine::Vec3 EulerOf(const engine::Transform& t);
    // Every panel on this object has at least minAlpha (true when there is none).
    bool PanelsAtLeast(float minAlpha) const;
};

// Shared by the two toolkit views, which measure their background sprite.
class FbNativeAdWidgetBase : public FbNativeAdTarget {
public:
    engine::Ref<widgets::UISprite> BackgroundSprite;
    engine::Ref<widgets::UILabel> TitleLabel, MessageLabel, ActionButtonLabel;
    engine::Ref<widgets::UITexture> IconTexture, AdChoicesTexture;
    engine::Ref<widgets::UIButton> ActionButton, AdChoicesButton, IconTextureButton;

    float GetWidth() const override;
    float GetHeight() const override;
    engine::Vec3 GetBottomLeft() const override;
    engine::Vec3 GetTopRight() const override;
    engine::Rect GetScreenSize(const FbNativeAdCamera& camera) const override { return camera.pixelRect(); }
    engine::Vec3 GetRotation() const override { return EulerOf(transform()); }
    bool CheckAlpha(float minAlpha) const override { return PanelsAtLeast(minAlpha); }
    void OnTitleChanged(const std::string& title) override;
    void OnSocialContextChanged(const std::string& text) override;
    void OnButtonLabelChanged(const std::string& text) override;
    void OnIconTextureChanged(std::shared_ptr<engine::Texture> icon) override;
    void OnAdChoicesTextureChanged(std::shared_ptr<engine::Texture> adChoices) override;
    void OnAdChoicesActionChanged(Action a) override;
};

class FbNativeAdBannerWidget : public FbNativeAdWidgetBase {
public:
    void OnButtonActionChanged(Action a) override;
};

class FbNativeAdCoverWidget : public FbNativeAdWidgetBase {
public:
    engine::Ref<widgets::UITexture> CoverTexture;
    engine::Ref<widgets::UIButton> CoverTextureButton;
    void OnButtonActionChanged(Action a) override;
    void OnCoverTextureChanged(std::shared_ptr<engine::Texture> cover) override;
};

// The canvas-style cover: a rectangle of its own (size about its centre) instead of a
// background sprite, drawn with the widget toolkit.
class FbNativeAdCoverCanvas : public FbNativeAdTarget {
public:
    engine::Vec2 rectSize{600, 500};
    engine::Ref<widgets::UILabel> TitleLabel, MessageLabel, ActionButtonLabel;
    engine::Ref<widgets::UITexture> IconTexture, CoverTexture, AdChoicesTexture;
    engine::Ref<widgets::UIButton> ActionButton, AdChoicesButton, IconTextureButton, CoverTextureButton;

    float GetWidth() const override { return rectSize.x; }
    float GetHeight() const override { return rectSize.y; }
    engine::Vec3 GetBottomLeft() const override;
    engine::Vec3 GetTopRight() const override;
    engine::Rect GetScreenSize(const FbNativeAdCamera& camera) const override { return camera.pixelRect(); }
    engine::Vec3 GetRotation() const override { return EulerOf(transform()); }
    bool CheckAlpha(float minAlpha) const override { return PanelsAtLeast(minAlpha); }
    void OnButtonActionChanged(Action a) override;
    void OnTitleChanged(const std::string& title) override;
    void OnSocialContextChanged(const std::string& text) override;
    void OnButtonLabelChanged(const std::string& text) override;
    void OnIconTextureChanged(std::shared_ptr<engine::Texture> icon) override;
    void OnCoverTextureChanged(std::shared_ptr<engine::Texture> cover) override;
    void OnAdChoicesTextureChanged(std::shared_ptr<engine::Texture> adChoices) override;
    void OnAdChoicesActionChanged(Action a) override;
};

// Sits on the view registered last for an ad and reports at most one impression, once the view
// passes the viewability test; checked after the frame's layout (LateUpdate).
class FbNativeAdImpressionWatcher : public engine::Component {
public:
    FbNativeAdCamera camera;
    engine::Ref<FbNativeAdTarget> view;
    float minAlpha = 0.9f;
    float maxRotation = 45;
    float checkInterval = 1;  // seconds of game time
    float minViewability = 0;
    std::function<void(bool)> resultAction;

    void StartValidation();
    void StopValidation() { _shouldCheck = false; }
    bool shouldCheck() const { return _shouldCheck; }
    bool impressionLogged() const { return _impressionLogged; }
    void LateUpdate() override;

    static bool IsViewable(const engine::SceneObject* object, const FbNativeAdCamera& camera, const FbNativeAdTarget& view,
                           float minAlpha = 0.9f, float maxRotation = 45, float minViewability = 0);

private:
    bool _shouldCheck = false;
    bool _impressionLogged = false;
    double _lastCheckTime = -1e300;
};
