/*
 * Puts ad content into widgets, measures the views and decides whether a view can be seen. The
 * content hooks go through three small helpers that accept missing widgets, so a view may leave
 * out any part. The impression watcher reads size, corners, rotation and alpha through the
 * abstract target, so one test serves both the views measured by a background sprite and the
 * canvas with its own rectangle. It repeats that test at intervals until the first success,
 * passing each result to resultAction.
 */
#include "services/fb_native_ad_target.hpp"

#include <cmath>

#include "engine/engine.hpp"
#include "engine/render/camera.hpp"
#include "engine/time.hpp"
#include "widgets/button.hpp"
#include "widgets/events.hpp"
#include "widgets/label.hpp"
#include "widgets/panel.hpp"
#include "widgets/sprite.hpp"

using engine::Vec3;

namespace {

// Replaces the handlers instead of adding one, so that after a refresh a click runs only the new
// ad's action.
void SetClick(const engine::Ref<widgets::UIButton>& button, const FbNativeAdTarget::Action& action) {
    if (!button) return;
    button->onClick.clear();
    button->onClick.emplace_back(action);
}

void SetText(const engine::Ref<widgets::UILabel>& label, const std::string& text) {
    if (!label) return;
    // Ad texts come from outside: shown as written, never read as markup.
    label->SetSupportEncoding(false);
    label->SetText(text);
}

// Only the widget is tested; a null texture is passed on as it is.
void SetPicture(const engine::Ref<widgets::UITexture>& widget, std::shared_ptr<engine::Texture> texture) {
    if (widget) widget->SetTexture(std::move(texture));
}

}  // namespace

// Without a camera the point comes back unchanged, which matches pixelRect giving the whole screen
// in that case: both are then in pixels.
Vec3 FbNativeAdCamera::WorldToScreenPoint(Vec3 world) const {
    if (engine::Camera* c = camera.get()) return c->WorldToScreenPoint(world);
    return world;
}

engine::Rect FbNativeAdCamera::pixelRect() const {
    if (engine::Camera* c = camera.get()) return c->pixelRect();
    return {0, 0, float(engine::Screen::width()), float(engine::Screen::height())};
}

Vec3 FbNativeAdTarget::EulerOf(const engine::Transform& t) {
    // fmod keeps the sign, hence the correction below: -30 becomes 330, and 750 becomes 30.
    float z = std::fmod(t.rotation(), 360.f);
    if (z < 0) z += 360;
    return {0, 0, z};
}

bool FbNativeAdTarget::PanelsAtLeast(float minAlpha) const {
    for (widgets::UIPanel* p : object().GetComponents<widgets::UIPanel>())
        if (p->finalAlpha() < minAlpha) return false;
    return true;
}

// ---------------------------------------------------------------- toolkit views

float FbNativeAdWidgetBase::GetWidth() const { return BackgroundSprite ? float(BackgroundSprite->width()) : 0; }
// Without a background sprite the size is 0, and IsViewable rejects the view before it reads the
// corners.
float FbNativeAdWidgetBase::GetHeight() const { return BackgroundSprite ? float(BackgroundSprite->height()) : 0; }
Vec3 FbNativeAdWidgetBase::GetBottomLeft() const { return BackgroundSprite ? BackgroundSprite->worldCorners()[0] : Vec3{}; }
Vec3 FbNativeAdWidgetBase::GetTopRight() const { return BackgroundSprite ? BackgroundSprite->worldCorners()[2] : Vec3{}; }
void FbNativeAdWidgetBase::OnTitleChanged(const std::string& title) { SetText(TitleLabel, title); }
void FbNativeAdWidgetBase::OnSocialContextChanged(const std::string& text) { SetText(MessageLabel, text); }
void FbNativeAdWidgetBase::OnButtonLabelChanged(const std::string& text) { SetText(ActionButtonLabel, text); }
void FbNativeAdWidgetBase::OnIconTextureChanged(std::shared_ptr<engine::Texture> icon) { SetPicture(IconTexture, std::move(icon)); }
void FbNativeAdWidgetBase::OnAdChoicesTextureChanged(std::shared_ptr<engine::Texture> t) { SetPicture(AdChoicesTexture, std::move(t)); }
void FbNativeAdWidgetBase::OnAdChoicesActionChanged(Action a) { SetClick(AdChoicesButton, a); }

void FbNativeAdBannerWidget::OnButtonActionChanged(Action a) {
    SetClick(ActionButton, a);
    SetClick(IconTextureButton, a);
}

// A cover opens the ad from its large picture too, not just from the button and icon as the banner
// does.
void FbNativeAdCoverWidget::OnButtonActionChanged(Action a) {
    SetClick(ActionButton, a);
    SetClick(IconTextureButton, a);
    SetClick(CoverTextureButton, a);
}

void FbNativeAdCoverWidget::OnCoverTextureChanged(std::shared_ptr<engine::Texture> cover) { SetPicture(CoverTexture, std::move(cover)); }

// ---------------------------------------------------------------- canvas-style cover

Vec3 FbNativeAdCoverCanvas::GetBottomLeft() const { return transform().position() - Vec3{rectSize.x / 2, rectSize.y / 2, 0}; }
// Half the size to each side of the position, without scale or rotation: 600 by 500 at (400, 300)
// runs from (100, 50) to (700, 550).
Vec3 FbNativeAdCoverCanvas::GetTopRight() const { return transform().position() + Vec3{rectSize.x / 2, rectSize.y / 2, 0}; }

void FbNativeAdCoverCanvas::OnButtonActionChanged(Action a) {
    SetClick(ActionButton, a);
    SetClick(IconTextureButton, a);
    SetClick(CoverTextureButton, a);
}
void FbNativeAdCoverCanvas::OnTitleChanged(const std::string& title) { SetText(TitleLabel, title); }
void FbNativeAdCoverCanvas::OnSocialContextChanged(const std::string& text) { SetText(MessageLabel, text); }
void FbNativeAdCoverCanvas::OnButtonLabelChanged(const std::string& text) { SetText(ActionButtonLabel, text); }
void FbNativeAdCoverCanvas::OnIconTextureChanged(std::shared_ptr<engine::Texture> icon) { SetPicture(IconTexture, std::move(icon)); }
void FbNativeAdCoverCanvas::OnCoverTextureChanged(std::shared_ptr<engine::Texture> cover) { SetPicture(CoverTexture, std::move(cover)); }
void FbNativeAdCoverCanvas::OnAdChoicesTextureChanged(std::shared_ptr<engine::Texture> t) { SetPicture(AdChoicesTexture, std::move(t)); }
void FbNativeAdCoverCanvas::OnAdChoicesActionChanged(Action a) { SetClick(AdChoicesButton, a); }

// ---------------------------------------------------------------- impression watcher

void FbNativeAdImpressionWatcher::StartValidation() {
    // LateUpdate has to run for the checks, so the component is enabled as well. An impression
    // already logged is not reset: the watcher then stays silent.
    SetEnabled(true);
    _shouldCheck = true;
}

void FbNativeAdImpressionWatcher::LateUpdate() {
    if (!_shouldCheck || _impressionLogged) return;
    const double now = engine::Time::time();
    // The start value lies so far in the past that the first check runs at once. With an interval
    // of 1, a check at 10.0 is followed by one after 11.0.
    if (now - _lastCheckTime <= checkInterval) return;
    _lastCheckTime = now;
    FbNativeAdTarget* target = view.get();
    const bool success = target && IsViewable(&object(), camera, *target, minAlpha, maxRotation, minViewability);
    // Both flags change before resultAction runs, so the callback already sees a finished watcher,
    // and no second success can be reported.
    if (success) {
        _impressionLogged = true;
        _shouldCheck = false;
    }
    if (resultAction) resultAction(success);
}

bool FbNativeAdImpressionWatcher::IsViewable(const engine::SceneObject* object, const FbNativeAdCamera& camera,
                                             const FbNativeAdTarget& view, float minAlpha, float maxRotation,
                                             float minViewability) {
    if (!object || !object->activeInHierarchy()) return false;
    if (!view.CheckAlpha(minAlpha)) return false;
    const float w = view.GetWidth(), h = view.GetHeight();
    // Written as negations so that NaN fails too; both sizes are divisors further down.
    if (!(w > 0) || !(h > 0)) return false;
    const Vec3 a = camera.WorldToScreenPoint(view.GetBottomLeft());
    const Vec3 b = camera.WorldToScreenPoint(view.GetTopRight());
    const float dx = b.x - a.x, dy = b.y - a.y;
    // Either side flat (or turned over) is not visible, and the fractions below would divide by it.
    if (!(dx > 0) || !(dy > 0)) return false;
    const engine::Rect r = view.GetScreenSize(camera);
    // The length beyond both screen edges, each axis on its own. On a screen 1000 wide, a view
    // from -100 to 500 has 100 of 600 outside, a visible share of 0.83. With minViewability 0 it
    // takes a view wholly off screen to fail: -700 to -100 gives 1 - 700 / 600, below 0.
    const float ox = (a.x < r.x ? r.x - a.x : 0) + (b.x > r.xMax() ? b.x - r.xMax() : 0);
    if (1 - ox / dx < minViewability) return false;
    const float oy = (a.y < r.y ? r.y - a.y : 0) + (b.y > r.yMax() ? b.y - r.yMax() : 0);
    if (1 - oy / dy < minViewability) return false;
    // Compares the size on screen with the view's own size: 600 units drawn 300 pixels wide give
    // 0.5.
    if (dx / w < minViewability || dy / h < minViewability) return false;
    const Vec3 euler = view.GetRotation();
    for (float angle : {euler.x, euler.y, euler.z}) {
        // Whole degrees, with tilt allowed to both sides of 0. At a limit of 45, 45.7 counts as 45
        // and passes, 46 fails, 314.9 fails and 315 passes.
        const float whole = std::floor(angle);
        if (whole > maxRotation && whole < 360 - maxRotation) return false;
    }
    return true;
}
