#pragma once
// A floating-point RGBA canvas and the anti-aliased shapes the art is drawn with. Shapes are
// signed distance functions in pixels (negative inside); a pixel's coverage is how far its
// centre lies inside the edge, which gives a one-pixel soft edge on every shape.
#include <cstdint>
#include <functional>
#include <vector>

namespace artgen {

struct P {
    float x = 0, y = 0;
};
inline P operator+(P a, P b) { return {a.x + b.x, a.y + b.y}; }
inline P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
inline P operator*(P a, float s) { return {a.x * s, a.y * s}; }

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
    static Rgba Hex(uint32_t rgb, float alpha = 1);
    Rgba Scaled(float k) const;  // darker (< 1) or lighter (> 1), alpha kept
};

// Distance from a point to the shape's edge, in pixels; negative inside.
using Sdf = std::function<float(P)>;

Sdf RoundedBox(P center, P halfSize, float radius);
Sdf Circle(P center, float radius);
// A stroke along the segment a-b with round caps.
Sdf Capsule(P a, P b, float halfWidth);
// A closed polygon (either winding).
Sdf Polygon(std::vector<P> points);
Sdf Union(Sdf a, Sdf b);
Sdf Intersect(Sdf a, Sdf b);
Sdf Subtract(Sdf a, Sdf b);
// A star of `points` points, the first straight up.
Sdf Star(P center, float outer, float inner, int points = 5);
// The shape grown (positive) or shrunk (negative) by d pixels.
Sdf Offset(Sdf a, float d);

class Canvas {
public:
    Canvas(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    // Coordinates are pixels from the top-left corner; pixel (x, y) has its centre at x+.5, y+.5.
    void Fill(const Sdf& shape, Rgba color);
    // A fill whose colour varies with the position (gradients).
    void Fill(const Sdf& shape, const std::function<Rgba(P)>& color);
    Rgba at(int x, int y) const { return pixels_[size_t(y) * width_ + x]; }
    void set(int x, int y, Rgba c) { pixels_[size_t(y) * width_ + x] = c; }
    // 8-bit RGBA, rows top to bottom.
    std::vector<uint8_t> Bytes() const;

private:
    void Blend(int x, int y, Rgba c, float coverage);
    int width_, height_;
    std::vector<Rgba> pixels_;
};

}  // namespace artgen
