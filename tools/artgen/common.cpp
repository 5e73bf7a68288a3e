// The "Common" atlas: frames, controls and icons every screen uses. Colours are flat; "_white"
// sprites are white so that a widget's colour tints them.
#include <cmath>

#include "sprites.hpp"

namespace artgen {

namespace {

// Hex defaults alpha to 1, so these are opaque. Panel relies on that to tell a filled panel from
// an empty frame.
const Rgba kWhite = Rgba::Hex(0xFFFFFF);
const Rgba kPanelFill = Rgba::Hex(0xFFF6E5);
const Rgba kPanelBorder = Rgba::Hex(0x8A6A4A);
const Rgba kLightBorder = Rgba::Hex(0xC4C4C4);
const Rgba kControlBorder = Rgba::Hex(0x8A9099);
const Rgba kBlue = Rgba::Hex(0x3A86FF);
const Rgba kGreen = Rgba::Hex(0x2EB85C);
const Rgba kRed = Rgba::Hex(0xE5484D);
const Rgba kYellow = Rgba::Hex(0xFFB800);
const Rgba kGrey = Rgba::Hex(0x9AA0A6);
const Rgba kGold = Rgba::Hex(0xFFC53D);
const Rgba kGoldDark = Rgba::Hex(0xD48806);

// The border order is left, bottom, right, top, the same as the fields of SpriteArt. Zero borders
// mean no slicing insets, and the canvas starts fully transparent.
SpriteArt Art(std::string name, int w, int h, int l = 0, int b = 0, int r = 0, int t = 0) {
    return {std::move(name), Canvas(w, h), l, b, r, t};
}

// A rounded rectangle of the whole canvas with a border; a transparent centre when fill.a == 0.
SpriteArt Panel(std::string name, Rgba fill, Rgba border) {
    // The slices of 20 contain the rounded corners, which end 17 pixels in (1 margin + 16 radius),
    // so stretching the middle does not distort them.
    const int size = 64, radius = 16, line = 4;
    SpriteArt s = Art(std::move(name), size, size, 20, 20, 20, 20);
    // One pixel less than half the canvas leaves a transparent margin for the soft edge.
    P c{size / 2.f, size / 2.f}, h{size / 2.f - 1, size / 2.f - 1};
    Sdf outer = RoundedBox(c, h, radius);
    // Reducing the radius with the size keeps both corner arcs on the same centre, so the border
    // is 4 pixels thick all the way round.
    Sdf inner = RoundedBox(c, {h.x - line, h.y - line}, radius - line);
    // A filled panel paints the border colour under the fill too, so no transparent seam shows
    // where they meet. A frame has nothing to cover the middle, so it needs the centre cut out.
    s.canvas.Fill(fill.a > 0 ? outer : Subtract(outer, inner), border);
    if (fill.a > 0) s.canvas.Fill(inner, fill);
    return s;
}

// A face over a darker lip at the bottom, lighter towards the top.
SpriteArt Button(std::string name, Rgba face, Rgba lip) {
    const int size = 64, radius = 14, lipHeight = 6;
    // The bottom slice is taller by the lip, 24 instead of 18, so that the lip and the face's
    // lower corners stay unstretched.
    SpriteArt s = Art(std::move(name), size, size, 18, 18 + lipHeight, 18, 18);
    float half = size / 2.f - 1;
    s.canvas.Fill(RoundedBox({32, 32}, {half, half}, radius), lip);
    // The face is 6 pixels shorter and its centre 3 higher, so its top matches the lip shape at y
    // = 1 while its bottom stops at 57, leaving the lip visible down to 63.
    float faceHalf = half - lipHeight / 2.f;
    Sdf faceShape = RoundedBox({32, 32 - lipHeight / 2.f}, {half, faceHalf}, radius);
    // The factor falls from 1.12 at the top to 1 at y = 40 and stays there; at y = 20 it is 1.06.
    // A white face stays plain white, since lightening cannot raise it further.
    s.canvas.Fill(faceShape, [&](P p) { return face.Scaled(1.12f - 0.12f * std::clamp(p.y / 40.f, 0.f, 1.f)); });
    return s;
}

// Rounded top corners, a flat bottom edge, no border along the bottom.
SpriteArt Tab(std::string name, Rgba fill, Rgba border) {
    const int w = 64, h = 48, radius = 14, line = 3;
    SpriteArt s = Art(std::move(name), w, h, 16, 4, 16, 16);
    // The box runs from y = 1 to 79 on a canvas 48 high, so its lower rounded corners fall outside
    // and the sides reach the bottom edge straight. The inner box is shifted down by the line
    // width, which leaves a border at the top and sides only.
    Sdf outer = RoundedBox({32, 40}, {31, 39}, radius);
    Sdf inner = RoundedBox({32, 40 + line}, {31.f - line, 39}, radius - line);
    s.canvas.Fill(outer, border);
    s.canvas.Fill(inner, fill);
    return s;
}

// Shape drawn with an outline: the shape grown by width in the outline colour, then the shape.
void Outlined(Canvas& c, const Sdf& shape, Rgba fill, Rgba outline, float width) {
    // The order matters: the grown shape is solid, and the second fill covers its middle. The
    // outline lies outside the shape, so callers leave room for it: the checkbox reaches 19 + 3 =
    // 22 of the 24 pixels from centre to edge.
    c.Fill(Offset(shape, width), outline);
    c.Fill(shape, fill);
}

// Where the line from the point t touches the circle (c, r), on the side given by sign.
P Tangent(P c, float r, P t, float sign) {
    P d = t - c;
    float dist = std::sqrt(d.x * d.x + d.y * d.y);
    // At the touching point the radius is perpendicular to the line, so the angle at the centre
    // has cosine r / dist. The point t must not lie inside the circle, or acos has no result.
    float base = std::atan2(d.y, d.x), spread = std::acos(r / dist);
    float a = base + sign * spread;
    return {c.x + r * std::cos(a), c.y + r * std::sin(a)};
}

Sdf Heart() {
    // The centres are 21 apart and the radii add up to 25, so the lobes overlap without a gap.
    P left{21.5f, 23}, right{42.5f, 23}, tip{32, 54};
    const float r = 12.5f;
    Sdf lobes = Union(Circle(left, r), Circle(right, r));
    // The sides run from the outer tangent points to the tip, so they continue the lobes without a
    // kink. Opposite signs select the outer side of each lobe: the left one touches at about (12,
    // 31), the right one is its mirror image.
    Sdf point = Polygon({Tangent(left, r, tip, 1), left, right, Tangent(right, r, tip, -1), tip});
    return Union(lobes, point);
}

// Centred on (32, 32), so it suits 64-pixel canvases. The round caps go past reach: 20 with a half
// width of 6 spans 6 to 58.
Sdf Cross(float reach, float halfWidth) {
    return Union(Capsule({32 - reach, 32 - reach}, {32 + reach, 32 + reach}, halfWidth),
                 Capsule({32 + reach, 32 - reach}, {32 - reach, 32 + reach}, halfWidth));
}

}  // namespace

std::vector<SpriteArt> CommonAtlas() {
    std::vector<SpriteArt> out;
    out.push_back(Panel("panel", kPanelFill, kPanelBorder));
    out.push_back(Panel("panel_white", kWhite, kLightBorder));
    // Rgba{} has alpha 0, which makes Panel draw only the border.
    out.push_back(Panel("frame", Rgba{}, kPanelBorder));
    out.push_back(Panel("frame_white", Rgba{}, kWhite));

    struct Colour {
        const char* name;
        Rgba face;
    } buttons[] = {{"blue", kBlue}, {"green", kGreen}, {"red", kRed}, {"yellow", kYellow}, {"grey", kGrey}};
    for (const Colour& b : buttons) out.push_back(Button(std::string("button_") + b.name, b.face, b.face.Scaled(0.7f)));
    out.push_back(Button("button_white", kWhite, kLightBorder));

    out.push_back(Tab("tab", Rgba::Hex(0xD9C7A8), kPanelBorder));
    // Shares the panel's fill colour, so a selected tab matches the panel it belongs to.
    out.push_back(Tab("tab_selected", kPanelFill, kPanelBorder));

    {
        SpriteArt s = Art("checkbox", 48, 48);
        Outlined(s.canvas, RoundedBox({24, 24}, {19, 19}, 8), kWhite, kControlBorder, 3);
        out.push_back(std::move(s));
    }
    {
        SpriteArt s = Art("checkmark", 48, 48);
        // Both strokes share the point (20, 34), where their caps make a round joint. The tick
        // fits inside the checkbox when the two 48-pixel sprites are laid over each other.
        Sdf tick = Union(Capsule({11, 25}, {20, 34}, 4), Capsule({20, 34}, {37, 13}, 4));
        s.canvas.Fill(tick, kGreen);
        out.push_back(std::move(s));
    }
    {
        SpriteArt s = Art("radio", 48, 48);
        Outlined(s.canvas, Circle({24, 24}, 19), kWhite, kControlBorder, 3);
        out.push_back(std::move(s));
    }
    {
        SpriteArt s = Art("radio_dot", 24, 24);
        s.canvas.Fill(Circle({12, 12}, 10), kBlue);
        out.push_back(std::move(s));
    }
    {
        SpriteArt s = Art("slider_track", 64, 20, 10, 0, 10, 0);
        // The radius equals the half height, giving fully round ends; the side slices of 10 keep
        // them intact when the track is stretched.
        Outlined(s.canvas, RoundedBox({32, 10}, {29, 7}, 7), Rgba::Hex(0xE2DCD2), kControlBorder, 2);
        out.push_back(std::move(s));
    }
    {
        SpriteArt s = Art("slider_fill", 64, 20, 10, 0, 10, 0);
        // Half size 31 by 9 equals the track's 29 by 7 plus its outline of 2, so the fill covers
        // the track's whole silhouette.
        s.canvas.Fill(RoundedBox({32, 10}, {31, 9}, 9), kWhite);
        out.push_back(std::move(s));
    }
    {
        SpriteArt s = Art("slider_thumb", 44, 44);
        Outlined(s.canvas, Circle({22, 22}, 17), kWhite, kBlue, 4);
        out.push_back(std::move(s));
    }
    {
        SpriteArt s = Art("input", 64, 56, 14, 14, 14, 14);
        Outlined(s.canvas, RoundedBox({32, 28}, {29, 25}, 9), kWhite, kControlBorder, 2);
        out.push_back(std::move(s));
    }

    {
        SpriteArt s = Art("icon_star", 64, 64);
        // The centre is 2 below the middle because a five-pointed star reaches 27 up but only
        // about 22 down.
        Outlined(s.canvas, Star({32, 34}, 27, 11.5f), kGold, kGoldDark, 3);
        out.push_back(std::move(s));
    }
    {
        SpriteArt s = Art("icon_star_white", 64, 64);
        // An outer radius of 30 matches the outlined star's 27 + 3, so both icons have the same
        // height.
        s.canvas.Fill(Star({32, 34}, 30, 13), kWhite);
        out.push_back(std::move(s));
    }
    {
        SpriteArt s = Art("icon_gem", 64, 64);
        P a{10, 22}, b{21, 9}, c{43, 9}, d{54, 22}, tip{32, 56}, l{24, 22}, r{40, 22};
        Rgba gem = Rgba::Hex(0x40A9FF);
        Outlined(s.canvas, Polygon({a, b, c, d, tip}), gem, gem.Scaled(0.6f), 2.5f);
        // The facets go over the base shape: a light crown, a darker left side and a slightly
        // lighter right side. The middle facet is the base colour left uncovered.
        s.canvas.Fill(Polygon({a, b, c, d}), gem.Scaled(1.35f));
        s.canvas.Fill(Polygon({a, l, tip}), gem.Scaled(0.85f));
        s.canvas.Fill(Polygon({r, d, tip}), gem.Scaled(1.1f));
        out.push_back(std::move(s));
    }
    {
        SpriteArt s = Art("icon_gold", 64, 64);
        s.canvas.Fill(Circle({32, 32}, 29), kGoldDark);
        // Raising the face by one pixel makes the rim 3 pixels thick at the top and 5 at the
        // bottom.
        s.canvas.Fill(Circle({32, 31}, 25), kGold);
        s.canvas.Fill(Subtract(Circle({32, 31}, 19), Circle({32, 31}, 16)), Rgba::Hex(0xE8A317));
        s.canvas.Fill(Capsule({22, 20}, {27, 16}, 2.5f), Rgba::Hex(0xFFFFFF, 0.7f));
        out.push_back(std::move(s));
    }
    {
        SpriteArt s = Art("icon_heart", 64, 64);
        Outlined(s.canvas, Heart(), Rgba::Hex(0xFF4D6D), Rgba::Hex(0xC9184A), 3);
        s.canvas.Fill(Capsule({17, 20}, {20, 16}, 2.5f), Rgba::Hex(0xFFFFFF, 0.7f));
        out.push_back(std::move(s));
    }
    {
        SpriteArt s = Art("icon_heart_white", 64, 64);
        s.canvas.Fill(Offset(Heart(), 2), kWhite);
        out.push_back(std::move(s));
    }
    {
        // Points right; rotate the widget for the other directions.
        SpriteArt s = Art("icon_arrow", 64, 64);
        // Symmetric about (32, 32), so turning it around the centre keeps it in place.
        s.canvas.Fill(Polygon({{8, 25}, {32, 25}, {32, 12}, {56, 32}, {32, 52}, {32, 39}, {8, 39}}), kWhite);
        out.push_back(std::move(s));
    }
    {
        SpriteArt s = Art("icon_close", 64, 64);
        Outlined(s.canvas, Circle({32, 32}, 27), kRed, kRed.Scaled(0.7f), 3);
        s.canvas.Fill(Cross(11, 4.5f), kWhite);
        out.push_back(std::move(s));
    }
    {
        SpriteArt s = Art("icon_close_white", 64, 64);
        s.canvas.Fill(Cross(20, 6), kWhite);
        out.push_back(std::move(s));
    }
    {
        // Shown over a button whose action needs the server while the server cannot be reached:
        // signal arcs struck through.
        SpriteArt s = Art("icon_offline", 64, 64);
        Outlined(s.canvas, Circle({32, 32}, 28), kGrey.Scaled(0.6f), kWhite, 3);
        const P source{32, 44};  // the canvas's y grows downwards
        const Sdf wedge = Polygon({source, {4, 12}, {60, 12}});
        // Each ring is 4.5 thick with 3.5 between rings. The largest reaches y = 18, below the
        // wedge's flat top at 12, so only the wedge's slanted sides cut the arcs.
        for (float r : {10.f, 18.f, 26.f})
            s.canvas.Fill(Intersect(Subtract(Circle(source, r), Circle(source, r - 4.5f)), wedge), kWhite);
        s.canvas.Fill(Circle(source, 3.5f), kWhite);
        // Drawn last so that the stroke lies over the arcs.
        s.canvas.Fill(Capsule({14, 50}, {50, 14}, 3.5f), kRed);
        out.push_back(std::move(s));
    }
    {
        SpriteArt s = Art("badge", 32, 32);
        Outlined(s.canvas, Circle({16, 16}, 12.5f), kRed, kWhite, 2.5f);
        out.push_back(std::move(s));
    }
    {
        // A ring with a gap, turned while something loads.
        SpriteArt s = Art("spinner", 64, 64);
        Sdf ring = Subtract(Circle({32, 32}, 28), Circle({32, 32}, 19));
        // The triangle removes about 66 degrees on the right. Its far side is 32 from the centre,
        // beyond the ring's radius of 28, so the cut goes right through.
        s.canvas.Fill(Subtract(ring, Polygon({{32, 32}, {64, 64}, {64, 20}})), kWhite);
        out.push_back(std::move(s));
    }
    {
        SpriteArt s = Art("circle_white", 64, 64);
        s.canvas.Fill(Circle({32, 32}, 31), kWhite);
        out.push_back(std::move(s));
    }
    {
        SpriteArt s = Art("white", 8, 8, 3, 3, 3, 3);
        // A constant distance of -1 gives full coverage everywhere, so even the outermost pixels
        // are opaque, with no soft edge.
        s.canvas.Fill([](P) { return -1.f; }, kWhite);
        out.push_back(std::move(s));
    }
    return out;
}

}  // namespace artgen
