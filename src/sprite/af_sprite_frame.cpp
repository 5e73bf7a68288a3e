// The frame builder of AF_SPRITE_ANI: the layers' state at a key frame number, module
// sequences, and one textured, coloured quad per image layer (four triangles round the centre
// for twist layers) in the player's mesh. Only what changed is handed to the mesh.
#include <cmath>
#include <cstdint>

#include "sprite/af_sprite_ani.hpp"

namespace {

using MODULE = AF_SPRITE_DATA::MODULE;
using TICK = AF_SPRITE_DATA::TICK;
using engine::Vec2;
using engine::Vec3;

// Ids in this range name modules to draw. The kinds below are the id divided by 10000, so 20000 to
// 29999 are events and 30000 to 39999 slots.
constexpr int kImageFirst = 10000, kImageLast = 19999;
constexpr int kKindImage = 1, kKindEvent = 2, kKindSlot = 3;
constexpr int kSequenceMin = 1000000;

// The engine's approximate vector equality.
bool Near(Vec2 a, Vec2 b) { return (a - b).sqrMagnitude() < 1e-10f; }
bool Near(float a, float b) { return std::fabs(a - b) < 1e-5f; }

// x cut to four decimals after a nudge away from zero, so 2.99999 counts as frame 3.
float FLOAT(float x) {
    double nudged = x < 0 ? double(x) - 0.00001 : double(x) + 0.00001;
    // The cast truncates toward zero: 2.999995 becomes 3.000005, then 30000, then 3, while 2.5
    // stays 2.5.
    return float(double(int64_t(nudged * 10000.0)) / 10000.0);
}

engine::Color ToColor(SpriteColor32 c) { return engine::Color::FromBytes(c.r, c.g, c.b, c.a); }

uint8_t Channel(float tint, uint8_t tick, float widget) {
    // The tick's byte is scaled by both tints, then clamped and truncated: 0.5 * 255 * 1 gives
    // 127, and 2 * 200 * 1 is held at 255.
    float v = tint * float(tick) * widget;
    return uint8_t(std::clamp(v, 0.f, 255.f));
}

}  // namespace

bool TICK::SameKey(const TICK& o) const {
    return TICK_TYPE == o.TICK_TYPE && FRAME == o.FRAME && LINKNEXT == o.LINKNEXT && POS == o.POS &&
           SCALE == o.SCALE && ROT == o.ROT && FLIP_X == o.FLIP_X && FLIP_Y == o.FLIP_Y && BLEND == o.BLEND &&
           COLOR == o.COLOR && TagFRAME == o.TagFRAME && LT == o.LT && RT == o.RT && LB == o.LB && RB == o.RB;
}

// Overwrites the tick that was shown last, comparing before it assigns, so its old values serve as
// the change check. The two flags are only ever raised here, because the caller shares them
// between layers. Without hold, b must lie at least one frame after a, or the division below
// fails.
void TICK::MiddleTick(const TICK& a, const TICK& b, float frame, bool& vertexChanged, bool& colorChanged, bool hold) {
    FRAME = int(frame);
    TICK_TYPE = a.TICK_TYPE;
    FLIP_X = a.FLIP_X;
    FLIP_Y = a.FLIP_Y;
    BLEND = a.BLEND;
    TagFRAME = a.TagFRAME;
    LINKNEXT = true;

    // With easing off the pose of a stays until the next key; b is not used.
    if (hold) {
        if (!vertexChanged && (POS != a.POS || SCALE != a.SCALE || ROT != a.ROT || LT != a.LT || RT != a.RT ||
                               LB != a.LB || RB != a.RB))
            vertexChanged = true;
        POS = a.POS, SCALE = a.SCALE, ROT = a.ROT, LT = a.LT, RT = a.RT, LB = a.LB, RB = a.RB;
        if (!colorChanged && COLOR != a.COLOR) colorChanged = true;
        COLOR = a.COLOR;
        return;
    }

    // The frame difference in 64 bits: two far-apart int frames must not overflow.
    const int64_t span = int64_t(b.FRAME) - int64_t(a.FRAME);
    // Keys at 10 and 20 with frame 12.5 give t = 0.25.
    const float t = float((double(frame) - double(a.FRAME)) / double(span));
    // Keys that differ count as a change even if the result happens to match. Nearly equal keys
    // use a's value as it is, so a still layer gives the same result on each build and raises no
    // flag.
    auto mix = [&](Vec2& out, Vec2 va, Vec2 vb) {
        Vec2 v = Near(va, vb) ? va : va + (vb - va) * t;
        if (!vertexChanged && (!Near(va, vb) || v != out)) vertexChanged = true;
        out = v;
    };
    mix(POS, a.POS, b.POS);
    mix(SCALE, a.SCALE, b.SCALE);
    mix(LT, a.LT, b.LT);
    mix(RT, a.RT, b.RT);
    mix(LB, a.LB, b.LB);
    mix(RB, a.RB, b.RB);
    const float rot = Near(a.ROT, b.ROT) ? a.ROT : a.ROT + t * (b.ROT - a.ROT);
    if (!vertexChanged && (!Near(a.ROT, b.ROT) || rot != ROT)) vertexChanged = true;
    ROT = rot;

    if (a.COLOR != b.COLOR) {
        // Interpolated in float, since y - x may be negative, then truncated: 255 to 0 at t = 0.25
        // gives 191.
        auto lerp = [&](uint8_t x, uint8_t y) { return uint8_t(int(float(x) + t * (float(y) - float(x)))); };
        COLOR = {lerp(a.COLOR.r, b.COLOR.r), lerp(a.COLOR.g, b.COLOR.g), lerp(a.COLOR.b, b.COLOR.b),
                 lerp(a.COLOR.a, b.COLOR.a)};
        colorChanged = true;
    } else {
        // Equal keys may still differ from what the layer showed before, for instance on entering
        // a new pair of keys.
        if (COLOR != a.COLOR) colorChanged = true;
        COLOR = a.COLOR;
    }
}

// Picks the module of a sequence packed into the tag as mode * 1000000 + N * 1000 + C: N modules,
// C frames for each. Tag 1004002 with overFrame 5 gives step 2; mode 1 runs forward to offset 2,
// mode 2 runs backward to 3 - 2 = 1. The offset is returned so that the caller can notice a
// change; 0 leaves the module as it was.
int AF_SPRITE_ANI::Check_FrameAni(const MODULE*& module, const TICK& rt, int id, int64_t overFrame) const {
    const int T = rt.TagFRAME;
    const int C = T % 1000;
    // A negative tag leaves a remainder of 0 or less, so it stops here too; C is a divisor below.
    if (C < 1 || T < kSequenceMin) return 0;
    const int N = (T / 1000) % 1000;
    if (N < 1) return 0;
    const int64_t step = overFrame / C;
    int64_t offset;
    switch (T / kSequenceMin) {
        case 1: offset = step % N; break;
        case 2: offset = (N - 1) - step % N; break;
        case 3: {
            // Back and forth without repeating either end: N = 4 has period 6, so steps 0 to 6
            // give 0, 1, 2, 3, 2, 1, 0. With N = 1 the period is 0 and must not reach the modulo.
            const int64_t P = 2 * int64_t(N) - 2;
            if (P == 0) return 0;
            const int64_t r = step % P;
            offset = r < N ? r : P - r;
            break;
        }
        default: return 0;
    }
    if (offset < 1) return int(offset);
    const int at = m_ResData->module_list.IndexOf(id);
    // Counts on from the layer's own module in file order. If the sequence runs past the last
    // module, the layer's own one stays.
    if (at >= 0 && size_t(at) + size_t(offset) < m_ResData->module_array.size())
        module = m_ResData->module_list.Find(m_ResData->module_array[size_t(at) + size_t(offset)]);
    return int(offset);
}

void AF_SPRITE_ANI::GetList_Render() {
    if (!m_nowAnimation) return;
    // Seconds to frames: 0.5 s at 20 frames per second is frame 10.
    GetList_Render(m_dt * float(m_nowAnimation->FPS));
}

void AF_SPRITE_ANI::GetList_Render(float keyNum) {
    if (!m_ResData || !m_nowAnimation) return;
    m_isVertexReset = m_isColorReset = m_isUvReset = false;
    // A colour change forces a build even while time stands still. Otherwise an unchanged time
    // with no pending mesh reset ends here, and the slot and event lists of the last build stay
    // valid.
    if (!(m_Color == m_Color_back) || !(m_Color_UIWidget == m_Color_UIWidget_back)) {
        m_Color_back = m_Color;
        m_Color_UIWidget_back = m_Color_UIWidget;
        m_isColorReset = true;
    } else if (!m_dtChange && !m_isMeshReset) {
        return;
    }
    lastKeyNum_ = keyNum;

    const AF_SPRITE_DATA::ANIMATION& ani = *m_nowAnimation;
    // Wraps the time into the animation: frame 25 of 20 becomes 5, and frame 20 becomes 0. A zero
    // length or a non-finite number would make fmod return NaN.
    const float frame = ani.MAX_FRAME == 0 || !std::isfinite(keyNum) ? 0.f : std::fmod(keyNum, float(ani.MAX_FRAME));
    const int64_t frameInt = int64_t(FLOAT(frame));

    m_NowSlots.clear();
    m_NowEvents.clear();
    _vertices.clear();
    _uv.clear();
    _triangles.clear();
    _colors.clear();
    // The per-layer memory is dropped with the old mesh, so each tick starts out empty again and
    // each sequence offset at 0.
    if (m_isMeshReset) {
        _last_Module_ids.clear();
        m_RateTicks.clear();
    }

    for (size_t i = 0; i < ani.LAYER_ARRAY.size(); ++i) {
        const AF_SPRITE_DATA::LAYER& layer = ani.LAYER_ARRAY[i];
        if (_last_Module_ids.size() <= i) _last_Module_ids.resize(i + 1, 0);
        if (m_RateTicks.size() <= i) m_RateTicks.resize(i + 1, TICK{});
        TICK& rt = m_RateTicks[i];
        const MODULE* module = nullptr;

        int key = layer.MODULE_INDEX;
        if (key >= kImageFirst && key <= kImageLast) {
            // The replacement also becomes the starting module of a sequence, because key is
            // passed on to Check_FrameAni.
            if (auto it = m_Replace_Module.find(key); it != m_Replace_Module.end()) key = it->second;
            module = m_ResData->module_list.Find(key);
            if (!module) continue;  // the layer adds nothing; the others keep their places
        }

        // The pair of key frames around the frame, from a key that links to the next.
        bool found = false;
        const auto& ticks = layer.TICK_ARRAY;
        // Keys are expected in ascending frame order. With linked keys at 0 and 20 and unlinked
        // ones at 10 and 30, frame 12 passes the pair 0-10, skips the unlinked key 10 and stops at
        // 20, so the layer is empty there.
        for (size_t j = 0; j < ticks.size();) {
            const TICK& a = ticks[j];
            if (frame < float(a.FRAME)) break;
            ++j;
            if (!a.LINKNEXT || j >= ticks.size()) continue;
            const TICK& b = ticks[j];
            // The pair covers a.FRAME up to but not including b.FRAME. Two keys on the same frame
            // are passed over, which keeps the division in MiddleTick from being by zero.
            if (int64_t(b.FRAME) - int64_t(a.FRAME) < 1 || frame >= float(b.FRAME)) continue;
            rt.MiddleTick(a, b, frame, m_isVertexReset, m_isColorReset, !m_FrameEasing);
            if (key >= kImageFirst && key <= kImageLast) {
                // Counted from the key's own frame, so a sequence starts afresh at each key.
                const int u = Check_FrameAni(module, rt, key, frameInt - int64_t(a.FRAME));
                if (u != _last_Module_ids[i]) {
                    m_isUvReset = true;
                    _last_Module_ids[i] = u;
                }
            }
            found = true;
            break;
        }
        // Appearing or vanishing changes both corners and alpha, although MiddleTick may have seen
        // no difference or not run at all.
        if (rt.isEmpty != !found) {
            rt.isEmpty = !found;
            m_isColorReset = m_isVertexReset = true;
        }

        // Slots and events record the layer's index, not its id, and just while visible. An image
        // layer with a module adds its quad even when empty, to keep the vertex layout.
        switch (key / 10000) {
            case kKindSlot:
                if (!rt.isEmpty) m_NowSlots.push_back(int(i));
                break;
            case kKindEvent:
                if (!rt.isEmpty) m_NowEvents.push_back(int(i));
                break;
            case kKindImage:
                if (module) AddLayerQuad(layer, rt, module);
                break;
            default: break;
        }
    }
    ApplyMesh();
    m_dtChange = false;
}

void AF_SPRITE_ANI::AddLayerQuad(const AF_SPRITE_DATA::LAYER& layer, const TICK& rt, const MODULE* module) {
    const MODULE& m = *module;
    Vec2 centre{};
    if (rt.isEmpty) {
        // A degenerate quad keeps the vertex count of the animation fixed.
        const float e = m_isMeshReset ? 0.001f : 0.f;
        if (layer.IS_TWIST) {
            _p0 = {-e, e}, _p1 = {e, e}, _p2 = {-e, -e}, _p3 = {e, -e};
        } else {
            _p0 = {0, e}, _p1 = {e, e}, _p2 = {0, 0}, _p3 = {e, 0};
        }
    } else {
        _zp = rt.POS;
        __matrix.SetMatrix(rt.SCALE.x, rt.SCALE.y, rt.ROT, rt.FLIP_X, rt.FLIP_Y);
        // Corners are relative to the pivot with y pointing up: a 32 by 16 module with pivot (16,
        // 8) spans x -16 to 16 and y 8 to -8 before the corner offsets.
        const float W = float(m.R - m.L), H = float(m.B - m.T), cx = float(m.CX), cy = float(m.CY);
        _p0 = __matrix.Translate(_zp, Vec3(rt.LT.x - cx, cy + rt.LT.y)).xy();
        _p1 = __matrix.Translate(_zp, Vec3(rt.RT.x + W - cx, cy + rt.RT.y)).xy();
        _p2 = __matrix.Translate(_zp, Vec3(rt.LB.x - cx, rt.LB.y - (H - cy))).xy();
        _p3 = __matrix.Translate(_zp, Vec3(rt.RB.x + W - cx, rt.RB.y - (H - cy))).xy();
        // The average of the moved corners; bending one corner therefore shifts the shared middle
        // of the four triangles.
        if (layer.IS_TWIST) centre = (_p0 + _p1 + _p2 + _p3) / 4;
    }
    if (layer.IS_TWIST) {
        // Eight vertices in two strips of four, with p2, p1 and the centre doubled. The colours,
        // texture coordinates and indices below depend on this order.
        for (Vec2 p : {_p2, _p0, centre, _p1, _p2, centre, _p3, _p1}) _vertices.emplace_back(p);
    } else {
        for (Vec2 p : {_p0, _p1, _p2, _p3}) _vertices.emplace_back(p);
    }

    // An empty layer's quad stays in the mesh, fully transparent.
    engine::Color c = engine::Color::Clear();
    if (!rt.isEmpty) {
        const engine::Color white = engine::Color::White();
        if (m_Color == white && m_Color_UIWidget == white) {
            c = ToColor(rt.COLOR);
        } else {
            c = ToColor({Channel(m_Color.r, rt.COLOR.r, m_Color_UIWidget.r), Channel(m_Color.g, rt.COLOR.g, m_Color_UIWidget.g),
                         Channel(m_Color.b, rt.COLOR.b, m_Color_UIWidget.b), Channel(m_Color.a, rt.COLOR.a, m_Color_UIWidget.a)});
        }
    }
    const size_t count = layer.IS_TWIST ? 8 : 4;
    _colors.insert(_colors.end(), count, c);

    // Outside a reset, texture coordinates can change only through a sequence, so other animations
    // skip this work and leave _uv empty.
    if (m_isMeshReset || m_nowAnimation->IS_FRAME_ANI) {
        const float w = m_ResData->img_Width, h = m_ResData->img_Height;
        // Module rows count from the top of the texture while v counts from the bottom: top 64 in
        // a height of 256 gives v = 0.75.
        const float uL = float(m.L) / w, uR = float(m.R) / w, vT = 1 - float(m.T) / h, vB = 1 - float(m.B) / h;
        const Vec2 lt{uL, vT}, rtp{uR, vT}, lb{uL, vB}, rb{uR, vB}, mid = (lt + rb) / 2;
        if (layer.IS_TWIST) {
            for (Vec2 uv : {lb, lt, mid, rtp, lb, mid, rb, rtp}) _uv.push_back(uv);
        } else {
            for (Vec2 uv : {lt, rtp, lb, rb}) _uv.push_back(uv);
        }
    }

    if (m_isMeshReset) {
        // Six indices go with four vertices, and a twist layer adds 12 and 8, so the base comes
        // out right for both: after one twist layer it is 12 / 6 * 4 = 8.
        const int base = int(_triangles.size() / 6) * 4;
        for (int k : {0, 1, 2, 2, 1, 3}) _triangles.push_back(base + k);
        if (layer.IS_TWIST)
            for (int k : {4, 5, 6, 6, 5, 7}) _triangles.push_back(base + k);
    }
}

void AF_SPRITE_ANI::ApplyMesh() {
    if (!_mesh) _mesh = std::make_shared<engine::Mesh>();
    engine::Mesh& mesh = *_mesh;
    // The one path that sets triangles. Later builds must produce the same number of vertices,
    // because they keep the indices set here.
    if (m_isMeshReset) {
        mesh.Clear();
        mesh.SetVertices(_vertices);
        mesh.SetColors(_colors);
        mesh.SetUV(_uv);
        mesh.SetTriangles(_triangles);
        if (rendererObj) rendererObj->mesh = _mesh;
        m_isMeshReset = false;
        return;
    }
    // Assigning into the mesh's own buffers reuses their storage frame after frame.
    if (m_isVertexReset || m_isUvReset) mesh.EditVertices() = _vertices;
    if (m_isColorReset) mesh.EditColors() = _colors;
    // A sequence offset other than 0 needs a tag of 1000000 or more, and the parser sets
    // IS_FRAME_ANI for such tags, so _uv has been filled when this flag is raised.
    if (m_isUvReset) mesh.EditUV() = _uv;
}
