/*
 * Rasterises shapes given as distance functions into floating-point pixels with straight alpha.
 * The shape builders return closures that hold their parameters by value, so they can be nested
 * and outlive the call that made them. Fill samples such a closure at pixel centres, turns
 * distance into coverage and lets Blend composite the colour over what is there, so later fills
 * cover earlier ones. Bytes converts the result for output.
 */
#include "canvas.hpp"

#include <algorithm>
#include <cmath>

namespace artgen {

namespace {
float Dot(P a, P b) { return a.x * b.x + a.y * b.y; }
float Length(P a) { return std::sqrt(Dot(a, a)); }
}  // namespace

Rgba Rgba::Hex(uint32_t rgb, float alpha) {
    return {((rgb >> 16) & 0xff) / 255.f, ((rgb >> 8) & 0xff) / 255.f, (rgb & 0xff) / 255.f, alpha};
}

// Below 1 it multiplies, so 0.8 at k = 0.7 becomes 0.56; above 1 it moves towards white, so 0.4 at
// k = 1.35 becomes 0.61.
Rgba Rgba::Scaled(float k) const {
    auto f = [k](float v) { return k < 1 ? v * k : v + (1 - v) * (k - 1); };
    return {std::clamp(f(r), 0.f, 1.f), std::clamp(f(g), 0.f, 1.f), std::clamp(f(b), 0.f, 1.f), a};
}

Sdf RoundedBox(P c, P h, float r) {
    return [=](P p) {
        // Measures from a box shrunk by r, then subtracts r to round the corners. The radius
        // should not exceed the smaller half size; 0 gives square corners.
        P q{std::fabs(p.x - c.x) - (h.x - r), std::fabs(p.y - c.y) - (h.y - r)};
        P outside{std::max(q.x, 0.f), std::max(q.y, 0.f)};
        return Length(outside) + std::min(std::max(q.x, q.y), 0.f) - r;
    };
}

Sdf Circle(P c, float r) {
    return [=](P p) { return Length(p - c) - r; };
}

Sdf Star(P c, float outer, float inner, int points) {
    constexpr float kPi = 3.14159265f;
    std::vector<P> corners;
    for (int i = 0; i < points * 2; ++i) {
        // Starts at -90 degrees, which is up because y grows downwards; five points step by 36
        // degrees, alternating outer and inner radius.
        float angle = -kPi / 2 + float(i) * kPi / float(points);
        float r = i % 2 ? inner : outer;
        corners.push_back({c.x + r * std::cos(angle), c.y + r * std::sin(angle)});
    }
    return Polygon(corners);
}

Sdf Capsule(P a, P b, float hw) {
    return [=](P p) {
        P pa = p - a, ba = b - a;
        // The clamp holds the nearest point on the segment, which makes the round caps; the tiny
        // minimum lets a == b work as a circle.
        float t = std::clamp(Dot(pa, ba) / std::max(Dot(ba, ba), 1e-6f), 0.f, 1.f);
        return Length(pa - ba * t) - hw;
    };
}

Sdf Polygon(std::vector<P> v) {
    return [v = std::move(v)](P p) {
        float best = 1e9f;
        bool inside = false;
        // j starts at the last corner so the closing edge is tested too. Horizontal edges fail the
        // crossing test, so its division never sees zero.
        for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
            P e = v[j] - v[i], w = p - v[i];
            float t = std::clamp(Dot(w, e) / std::max(Dot(e, e), 1e-6f), 0.f, 1.f);
            best = std::min(best, Length(w - e * t));
            // Even-odd crossing test for the sign.
            if ((v[i].y > p.y) != (v[j].y > p.y) &&
                p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
                inside = !inside;
        }
        return inside ? -best : best;
    };
}

Sdf Union(Sdf a, Sdf b) {
    return [=](P p) { return std::min(a(p), b(p)); };
}
Sdf Intersect(Sdf a, Sdf b) {
    return [=](P p) { return std::max(a(p), b(p)); };
}
Sdf Subtract(Sdf a, Sdf b) {
    return [=](P p) { return std::max(a(p), -b(p)); };
}
Sdf Offset(Sdf a, float d) {
    return [=](P p) { return a(p) - d; };
}

Canvas::Canvas(int width, int height) : width_(width), height_(height), pixels_(size_t(width) * height) {}

void Canvas::Fill(const Sdf& shape, Rgba color) {
    Fill(shape, [color](P) { return color; });
}

void Canvas::Fill(const Sdf& shape, const std::function<Rgba(P)>& color) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            P centre{x + 0.5f, y + 0.5f};
            // An edge through the centre gives 0.5; half a pixel inside gives 1, half a pixel
            // outside gives 0.
            float coverage = std::clamp(0.5f - shape(centre), 0.f, 1.f);
            if (coverage > 0) Blend(x, y, color(centre), coverage);
        }
}

void Canvas::Blend(int x, int y, Rgba s, float coverage) {
    Rgba& d = pixels_[size_t(y) * width_ + x];
    float sa = s.a * coverage;
    float a = sa + d.a * (1 - sa);
    // Leaves the pixel alone and avoids dividing by zero in mix. Over an empty pixel the source
    // colour is stored undarkened; only alpha carries the coverage.
    if (a <= 0) return;
    auto mix = [&](float sc, float dc) { return (sc * sa + dc * d.a * (1 - sa)) / a; };
    d = {mix(s.r, d.r), mix(s.g, d.g), mix(s.b, d.b), a};
}

std::vector<uint8_t> Canvas::Bytes() const {
    std::vector<uint8_t> out;
    out.reserve(pixels_.size() * 4);
    // Clamps first, then rounds to nearest: 0.5 becomes 128. Colour is not multiplied by alpha, so
    // the colour of transparent pixels survives.
    auto byte = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    for (const Rgba& c : pixels_) {
        out.push_back(byte(c.r));
        out.push_back(byte(c.g));
        out.push_back(byte(c.b));
        out.push_back(byte(c.a));
    }
    return out;
}

}  // namespace artgen
