/*
 * Shows a value from 0 to 1 by filling or resizing a foreground widget and placing a thumb, and
 * turns pointer positions back into values. SetValue redraws through ForceUpdate and then runs the
 * handlers. The thumb and ScreenToValue both take the bar's extent from BarCorners, so they agree
 * on where 0 and 1 lie. CaptureForeground must measure a resized foreground before its first
 * resize, because the full size cannot be read from it later.
 */
#include "widgets/slider.hpp"

#include <algorithm>
#include <cmath>

#include "widgets/sprite.hpp"

namespace widgets {

namespace {
UIBasicSprite* FilledSprite(UIWidget* w) {
    auto* s = dynamic_cast<UIBasicSprite*>(w);
    return s && s->type() == UIBasicSprite::Type::Filled ? s : nullptr;
}

Vec3 ParentToWorld(const engine::Transform& t, Vec3 p) { return t.parent() ? t.parent()->TransformPoint(p) : p; }
}  // namespace

float UIProgressBar::value() const {
    // Rounds to evenly spaced values: with 5 steps, 0.3 becomes round(1.2) / 4 = 0.25. The test
    // above 1 also avoids dividing by zero.
    if (numberOfSteps > 1) return std::round(raw_ * float(numberOfSteps - 1)) / float(numberOfSteps - 1);
    return raw_;
}

void UIProgressBar::SetValue(float v) {
    v = std::clamp(v, 0.f, 1.f);
    if (v == raw_) return;
    float before = value();
    raw_ = v;
    // Going from 0.3 to 0.35 with 5 steps stays at 0.25, so raw_ changes but nothing is redrawn or
    // reported.
    if (before == value()) return;
    ForceUpdate();
    // An inactive object still gets its new look, but its handlers are not run.
    if (!object().activeInHierarchy()) return;
    UIProgressBar* prev = current;
    current = this;
    EventDelegate::Execute(onChange);
    current = prev;
}

void UIProgressBar::Start() { ForceUpdate(); }

void UIProgressBar::CaptureForeground() {
    UIWidget* fg = foregroundWidget.get();
    if (!fg || captured_ == fg) return;
    captured_ = fg;
    fullWidth_ = fg->width();
    fullHeight_ = fg->height();
    Vec3 p = fg->transform().localPosition();
    Vec3 s = fg->transform().localScale();
    Rect d = fg->drawingRect();
    // Expressed in the parent's space, which stays put while the widget itself is moved and
    // resized.
    fullRect_ = {p.x + d.x * s.x, p.y + d.y * s.y, d.width * s.x, d.height * s.y};
}

void UIProgressBar::ForceUpdate() {
    float v = value();
    if (UIWidget* fg = foregroundWidget.get()) {
        if (UIBasicSprite* filled = FilledSprite(fg)) {
            filled->SetFillDirection(isHorizontal() ? UIBasicSprite::FillDirection::Horizontal
                                                    : UIBasicSprite::FillDirection::Vertical);
            filled->SetInvert(isInverted());
            filled->SetFillAmount(v);
        } else {
            // Resize from the edge where the fill starts, keeping that edge in place.
            CaptureForeground();
            engine::Transform& t = fg->transform();
            Vec3 p = t.localPosition();
            Vec3 s = t.localScale();
            Vec2 pivot = fg->pivotOffset();
            if (isHorizontal()) {
                int w = int(std::lround(float(fullWidth_) * v));
                fg->SetWidth(w);
                // Read back from the widget, whose smallest size may have kept it wider than w.
                float span = float(fg->width()) * s.x;
                float left = isInverted() ? fullRect_.xMax() - span : fullRect_.x;
                // The position marks the pivot: a left edge at 10, a span of 50 and a pivot of 0.5
                // give x = 35.
                p.x = left + pivot.x * span;
            } else {
                int h = int(std::lround(float(fullHeight_) * v));
                fg->SetHeight(h);
                float span = float(fg->height()) * s.y;
                float bottom = isInverted() ? fullRect_.yMax() - span : fullRect_.y;
                p.y = bottom + pivot.y * span;
            }
            t.SetLocalPosition(p);
            // The widget's smallest size would still show a sliver at 0.
            fg->SetEnabled(v > 0.001f);
        }
    }
    if (engine::SceneObject* th = thumb.get()) {
        std::array<Vec3, 4> c;
        if (BarCorners(c)) {
            // Corners run bottom-left, top-left, top-right, bottom-right, so a and b are the
            // middles of the bar's two end edges.
            Vec3 a = isHorizontal() ? (c[0] + c[1]) * 0.5f : (c[0] + c[3]) * 0.5f;
            Vec3 b = isHorizontal() ? (c[3] + c[2]) * 0.5f : (c[1] + c[2]) * 0.5f;
            if (isInverted()) std::swap(a, b);
            Vec3 at = a + (b - a) * v;
            // The thumb keeps its own depth instead of taking the bar's.
            at.z = th->transform().position().z;
            th->transform().SetPosition(at);
        }
    }
}

bool UIProgressBar::BarCorners(std::array<Vec3, 4>& out) {
    if (UIWidget* bg = backgroundWidget.get()) {
        out = bg->worldCorners();
        return true;
    }
    if (UIWidget* fg = foregroundWidget.get()) {
        if (FilledSprite(fg)) {
            out = fg->worldCorners();
            return true;
        }
        // The widget's current corners shrink with the value, so the captured full rectangle is
        // used to keep the scale fixed during a drag.
        CaptureForeground();
        const engine::Transform& t = fg->transform();
        const Rect& r = fullRect_;
        out = {ParentToWorld(t, {r.x, r.y}), ParentToWorld(t, {r.x, r.yMax()}), ParentToWorld(t, {r.xMax(), r.yMax()}),
               ParentToWorld(t, {r.xMax(), r.y})};
        return true;
    }
    if (auto* box = GetComponent<UIBoxCollider>()) {
        Rect r = box->localBox();
        const engine::Transform& t = transform();
        out = {t.TransformPoint({r.x, r.y}), t.TransformPoint({r.x, r.yMax()}), t.TransformPoint({r.xMax(), r.yMax()}),
               t.TransformPoint({r.xMax(), r.y})};
        return true;
    }
    return false;
}

float UIProgressBar::ScreenToValue(Vec2 screen) {
    std::array<Vec3, 4> c;
    if (!BarCorners(c)) return value();
    Vec2 a = isHorizontal() ? ((c[0] + c[1]) * 0.5f).xy() : ((c[0] + c[3]) * 0.5f).xy();
    Vec2 b = isHorizontal() ? ((c[3] + c[2]) * 0.5f).xy() : ((c[1] + c[2]) * 0.5f).xy();
    Vec2 axis = b - a;
    float len2 = axis.sqrMagnitude();
    // A bar without length has no axis to project on, so the value stays as it is.
    if (len2 <= 0) return value();
    // Projects the pointer onto the bar: from (100, 0) to (300, 0), a pointer at (150, 40) gives
    // 50 * 200 / 40000 = 0.25. Positions beyond an end are clamped.
    float t = std::clamp(Vec2::Dot(screen - a, axis) / len2, 0.f, 1.f);
    return isInverted() ? 1 - t : t;
}

void UISlider::OnPress(bool isPressed) {
    if (!isActiveAndEnabled()) return Unhandled();
    // The release is accepted but changes nothing.
    if (isPressed) SetValue(ScreenToValue(UICamera::lastEventPosition()));
}

void UISlider::OnDrag(Vec2) {
    if (!isActiveAndEnabled()) return Unhandled();
    SetValue(ScreenToValue(UICamera::lastEventPosition()));
}

}  // namespace widgets
