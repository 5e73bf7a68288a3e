// The modules' pictures, drawn from a short description in the source: a shape name, its size
// in pixels and its colours ("star 96 FFD54F"). Shapes are lit from the top left so that the
// animations read as objects, not flat stickers.
#include "art.hpp"

#include <cmath>
#include <functional>
#include <map>
#include <sstream>

namespace spbpack {
namespace {

using artgen::Canvas;
using artgen::P;
using artgen::Rgba;
using artgen::Sdf;

constexpr float kPi = 3.14159265f;

// A reading position over the words of one description. next starts at 1 because word 0 is the
// shape's name, and each reader takes one word and moves on, so a shape must read its arguments in
// the order they are written. DrawArt checks next afterwards to find leftovers.
struct Args {
    std::vector<std::string> words;
    std::string spec;
    size_t next = 1;
    float Num() {
        if (next >= words.size()) throw ArtError("\"" + spec + "\": a number is missing");
        float v;
        try {
            v = std::stof(words[next++]);
        } catch (const std::exception&) {
            // next has already moved past the bad word, hence next - 1.
            throw ArtError("\"" + spec + "\": \"" + words[next - 1] + "\" is not a number");
        }
        // Written as a negated test so that NaN, which stof accepts, is refused too. The limit
        // also holds the canvas size down, since shapes create their canvas before DrawArt checks
        // it.
        if (!(v >= 0 && v <= 1024)) throw ArtError("\"" + spec + "\": numbers run from 0 to 1024");
        return v;
    }
    Rgba Colour() {
        if (next >= words.size()) throw ArtError("\"" + spec + "\": a colour is missing");
        const std::string& w = words[next++];
        if (w.size() != 6) throw ArtError("\"" + spec + "\": a colour is RRGGBB");
        return Rgba::Hex(uint32_t(std::stoul(w, nullptr, 16)));
    }
    std::string Word() {
        if (next >= words.size()) throw ArtError("\"" + spec + "\": a word is missing");
        return words[next++];
    }
};

// Lighter towards the top left, darker towards the bottom right.
std::function<Rgba(P)> Lit(Rgba base, P centre, float reach, float amount = 0.22f) {
    // (-0.6, -0.8) has length 1, so t is the distance towards the light in units of reach. On a 96
    // pixel disc the point (48, 0) gives t = 0.8 and a factor of 1 + 0.22 * 0.8 = 1.176.
    return [=](P p) {
        float t = ((p.x - centre.x) * -0.6f + (p.y - centre.y) * -0.8f) / reach;
        return base.Scaled(1 + amount * std::clamp(t, -1.f, 1.f));
    };
}

Sdf HeartShape(P c, float s) {
    // The circles overlap at the middle and the triangle's top edge lies inside them, so the union
    // has no gap; the tip ends 0.45 s below the centre.
    Sdf left = artgen::Circle({c.x - s * 0.25f, c.y - s * 0.12f}, s * 0.27f);
    Sdf right = artgen::Circle({c.x + s * 0.25f, c.y - s * 0.12f}, s * 0.27f);
    Sdf tip = artgen::Polygon({{c.x - s * 0.5f, c.y - s * 0.05f}, {c.x + s * 0.5f, c.y - s * 0.05f}, {c.x, c.y + s * 0.45f}});
    return artgen::Union(artgen::Union(left, right), tip);
}

Canvas Box(Args& a) {
    // The declarators are evaluated from left to right, so the numbers are taken as width, height,
    // radius. As arguments of one call their order would not be fixed.
    float w = a.Num(), h = a.Num(), r = a.Num();
    Rgba c = a.Colour();
    Canvas k{int(w), int(h)};
    P centre{w / 2, h / 2};
    k.Fill(artgen::RoundedBox(centre, {w / 2 - 1, h / 2 - 1}, r), Lit(c, centre, std::max(w, h) / 2, 0.12f));
    return k;
}

Canvas Gradient(Args& a) {
    float w = a.Num(), h = a.Num();
    Rgba top = a.Colour(), bottom = a.Colour();
    Canvas k{int(w), int(h)};
    k.Fill(artgen::RoundedBox({w / 2, h / 2}, {w / 2 + 2, h / 2 + 2}, 0), [=](P p) {
        float t = std::clamp(p.y / h, 0.f, 1.f);
        return Rgba{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t, 1};
    });
    return k;
}

Canvas Disc(Args& a) {
    float d = a.Num();
    Rgba c = a.Colour();
    Canvas k{int(d), int(d)};
    P centre{d / 2, d / 2};
    k.Fill(artgen::Circle(centre, d / 2 - 1), Lit(c, centre, d / 2));
    return k;
}

Canvas Ring(Args& a) {
    float d = a.Num(), t = a.Num();
    Rgba c = a.Colour();
    Canvas k{int(d), int(d)};
    P centre{d / 2, d / 2};
    // The thickness is taken inwards: with d = 64 and t = 6 the band runs from radius 25 to 31.
    k.Fill(artgen::Subtract(artgen::Circle(centre, d / 2 - 1), artgen::Circle(centre, d / 2 - 1 - t)), c);
    return k;
}

Canvas Star(Args& a) {
    float d = a.Num();
    Rgba c = a.Colour();
    Canvas k{int(d), int(d)};
    P centre{d / 2, d * 0.53f};
    // Negative offsets shrink a shape. At d = 96 the dark star shrinks by 1 pixel and the lit one
    // by 5.76, so a rim of the dark one shows.
    k.Fill(artgen::Offset(artgen::Star(centre, d * 0.46f, d * 0.2f, 5), -1), c.Scaled(0.75f));
    k.Fill(artgen::Offset(artgen::Star(centre, d * 0.46f, d * 0.2f, 5), -d * 0.06f), Lit(c, centre, d / 2));
    return k;
}

Canvas Heart(Args& a) {
    float d = a.Num();
    Rgba c = a.Colour();
    Canvas k{int(d), int(d)};
    P centre{d / 2, d / 2};
    k.Fill(HeartShape(centre, d * 0.9f), Lit(c, centre, d / 2));
    k.Fill(artgen::Circle({d * 0.32f, d * 0.33f}, d * 0.07f), Rgba{1, 1, 1, 0.6f});
    return k;
}

Canvas Coin(Args& a) {
    float w = a.Num(), h = a.Num();
    Rgba c = a.Colour();
    Canvas k{int(w), int(h)};
    P centre{w / 2, h / 2};
    // The radius is about half the shorter side, so equal sides give a round coin and a small w
    // gives a narrow one, as if turned edge-on.
    auto rim = artgen::RoundedBox(centre, {w / 2 - 1, h / 2 - 1}, std::min(w, h) / 2 - 1);
    k.Fill(rim, c.Scaled(0.7f));
    k.Fill(artgen::Offset(rim, -std::min(w, h) * 0.12f), Lit(c, centre, std::max(w, h) / 2));
    // The mark is left out once the coin is at most half as wide as high: 96 by 96 has it, 40 by
    // 96 does not.
    if (w > h * 0.5f) k.Fill(artgen::Capsule({w * 0.5f, h * 0.3f}, {w * 0.5f, h * 0.7f}, std::min(w, h) * 0.07f), c.Scaled(0.75f));
    return k;
}

Canvas Gem(Args& a) {
    float d = a.Num();
    Rgba c = a.Colour();
    Canvas k{int(d), int(d)};
    P centre{d / 2, d / 2};
    k.Fill(artgen::Polygon({{d * 0.5f, d * 0.06f}, {d * 0.94f, d * 0.4f}, {d * 0.5f, d * 0.94f}, {d * 0.06f, d * 0.4f}}),
           Lit(c, centre, d / 2, 0.35f));
    k.Fill(artgen::Polygon({{d * 0.5f, d * 0.14f}, {d * 0.78f, d * 0.4f}, {d * 0.22f, d * 0.4f}}), Rgba{1, 1, 1, 0.35f});
    return k;
}

Canvas Arrow(Args& a) {
    float w = a.Num(), h = a.Num();
    Rgba c = a.Colour();
    Canvas k{int(w), int(h)};
    Sdf head = artgen::Polygon({{w * 0.5f, 1}, {w - 1, h * 0.45f}, {1, h * 0.45f}});
    // The shaft starts at 0.4 h + 1, above the head's base at 0.45 h when h is over 20, so the two
    // overlap and join.
    Sdf shaft = artgen::RoundedBox({w * 0.5f, h * 0.7f}, {w * 0.18f, h * 0.3f - 1}, w * 0.06f);
    k.Fill(artgen::Union(head, shaft), Lit(c, {w / 2, h / 2}, h / 2));
    return k;
}

Canvas Bolt(Args& a) {
    float w = a.Num(), h = a.Num();
    Rgba c = a.Colour();
    Canvas k{int(w), int(h)};
    k.Fill(artgen::Polygon({{w * 0.62f, 1}, {w * 0.12f, h * 0.56f}, {w * 0.46f, h * 0.56f}, {w * 0.34f, h - 1},
                            {w * 0.88f, h * 0.42f}, {w * 0.54f, h * 0.42f}}),
           Lit(c, {w / 2, h / 2}, h / 2));
    return k;
}

Canvas Check(Args& a) {
    float d = a.Num();
    Rgba c = a.Colour();
    Canvas k{int(d), int(d)};
    float t = d * 0.09f;
    // Both strokes use the point (0.42 d, 0.76 d), so their round ends close the elbow.
    k.Fill(artgen::Union(artgen::Capsule({d * 0.18f, d * 0.52f}, {d * 0.42f, d * 0.76f}, t),
                         artgen::Capsule({d * 0.42f, d * 0.76f}, {d * 0.84f, d * 0.24f}, t)),
           c);
    return k;
}

// A gift box: body, lid band and ribbon.
Canvas Gift(Args& a) {
    float w = a.Num(), h = a.Num();
    Rgba body = a.Colour(), ribbon = a.Colour();
    Canvas k{int(w), int(h)};
    P centre{w / 2, h * 0.6f};
    // Order matters: the wider lid covers the top of the body, the ribbon crosses both, and the
    // bow goes last.
    k.Fill(artgen::RoundedBox(centre, {w * 0.42f, h * 0.38f}, w * 0.05f), Lit(body, centre, w / 2));
    k.Fill(artgen::RoundedBox({w / 2, h * 0.3f}, {w * 0.48f, h * 0.1f}, w * 0.04f), Lit(body.Scaled(1.15f), centre, w / 2));
    k.Fill(artgen::RoundedBox({w / 2, h * 0.6f}, {w * 0.07f, h * 0.38f}, 2), ribbon);
    k.Fill(artgen::Union(artgen::Circle({w * 0.4f, h * 0.14f}, w * 0.1f), artgen::Circle({w * 0.6f, h * 0.14f}, w * 0.1f)),
           ribbon.Scaled(1.1f));
    return k;
}

// A round face with a mood: happy, sad, angry or wow.
Canvas Face(Args& a) {
    float d = a.Num();
    Rgba c = a.Colour();
    std::string mood = a.Word();
    Canvas k{int(d), int(d)};
    P centre{d / 2, d / 2};
    Rgba ink = Rgba::Hex(0x3E2723);
    k.Fill(artgen::Circle(centre, d / 2 - 1), Lit(c, centre, d / 2));
    float ey = mood == "angry" ? d * 0.44f : d * 0.4f;
    k.Fill(artgen::Circle({d * 0.35f, ey}, d * 0.06f), ink);
    k.Fill(artgen::Circle({d * 0.65f, ey}, d * 0.06f), ink);
    float t = d * 0.035f;
    if (mood == "happy") {
        // Taking away an equal circle set 0.06 d higher leaves a crescent at the bottom, a smile;
        // at d = 100 it is 6 pixels thick. The sad mouth takes away a lower circle and keeps the
        // top instead.
        k.Fill(artgen::Subtract(artgen::Circle({d * 0.5f, d * 0.56f}, d * 0.22f), artgen::Circle({d * 0.5f, d * 0.5f}, d * 0.22f)), ink);
    } else if (mood == "sad") {
        k.Fill(artgen::Subtract(artgen::Circle({d * 0.5f, d * 0.82f}, d * 0.2f), artgen::Circle({d * 0.5f, d * 0.88f}, d * 0.2f)), ink);
    } else if (mood == "angry") {
        k.Fill(artgen::Capsule({d * 0.24f, d * 0.3f}, {d * 0.42f, d * 0.38f}, t), ink);
        k.Fill(artgen::Capsule({d * 0.76f, d * 0.3f}, {d * 0.58f, d * 0.38f}, t), ink);
        k.Fill(artgen::Capsule({d * 0.36f, d * 0.72f}, {d * 0.64f, d * 0.72f}, t), ink);
    } else if (mood == "wow") {
        k.Fill(artgen::Circle({d * 0.5f, d * 0.7f}, d * 0.1f), ink);
    } else {
        throw ArtError("\"" + a.spec + "\": the mood is happy, sad, angry or wow");
    }
    return k;
}

// A speech bubble with its tail at the bottom left.
Canvas Bubble(Args& a) {
    float w = a.Num(), h = a.Num();
    Rgba c = a.Colour();
    Canvas k{int(w), int(h)};
    Sdf body = artgen::RoundedBox({w / 2, h * 0.42f}, {w / 2 - 1, h * 0.42f - 1}, h * 0.2f);
    // The tail starts at 0.7 h, inside the body, which ends near 0.84 h. The union is filled once,
    // so no seam shows between them.
    Sdf tail = artgen::Polygon({{w * 0.18f, h * 0.7f}, {w * 0.38f, h * 0.7f}, {w * 0.14f, h - 1}});
    k.Fill(artgen::Union(body, tail), c);
    return k;
}

// Built on the first call and kept. A new shape needs the same signature and an entry here, whose
// key is the first word of its description.
const std::map<std::string, Canvas (*)(Args&)>& Shapes() {
    static const std::map<std::string, Canvas (*)(Args&)> shapes{
        {"box", Box},       {"gradient", Gradient}, {"disc", Disc}, {"ring", Ring},   {"star", Star},
        {"heart", Heart},   {"coin", Coin},         {"gem", Gem},   {"arrow", Arrow}, {"bolt", Bolt},
        {"check", Check},   {"gift", Gift},         {"face", Face}, {"bubble", Bubble},
    };
    return shapes;
}

}  // namespace

artgen::Canvas DrawArt(const std::string& spec) {
    Args a;
    a.spec = spec;
    std::istringstream in(spec);
    for (std::string w; in >> w;) a.words.push_back(w);
    if (a.words.empty()) throw ArtError("an empty art description");
    auto it = Shapes().find(a.words[0]);
    if (it == Shapes().end()) throw ArtError("\"" + spec + "\": no shape \"" + a.words[0] + "\"");
    // The shape runs first, as only its reads tell how many words it takes. "star 96 FFD54F" has 3
    // words; a number and a colour move next from 1 to 3, so it passes.
    Canvas c = it->second(a);
    if (a.next != a.words.size()) throw ArtError("\"" + spec + "\": more words than the shape takes");
    // Num lets 0 through and int() cuts 0.5 to 0, so a size too small is caught here.
    if (c.width() < 1 || c.height() < 1 || c.width() > 1024 || c.height() > 1024)
        throw ArtError("\"" + spec + "\": sizes run from 1 to 1024 pixels");
    return c;
}

}  // namespace spbpack
