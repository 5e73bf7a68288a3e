// A UI screen of several hundred widgets against the same number of bare textured quads.
//
// Both run a headless engine frame (Step, then Render) per iteration. BM_WidgetScreen builds a
// screen of four panels: a background, a clipping scroll list of 10 rows (30 widgets, filling
// the clip region, so that the reference draws what the screen shows), a grid of 240 icons and
// 80 labels; every frame the list scrolls by a pixel (its edge rows are clipped anew), the grid
// lays its cells out and one label changes its text, so the panels rebuild. BM_BareQuads draws
// one quad per widget, at the widget's rectangle with its sprite's texture coordinates, through
// one Drawable. Read them as a ratio: when both run (in this
// order), BM_WidgetScreen reports BM_WidgetScreen / BM_BareQuads as the counter "x_bare".
// "step_us" and "render_us" split each frame into the engine step (updates, layout, panel
// rebuilds) and the drawing; the software renderer's filling dominates the drawing of both.
//
// BM_LabelScreen is a screen of 64 labels, four lines in each of the 16 languages (Arabic,
// Hindi and Thai among them), in one panel; with the argument 0 no text changes, with 1 every
// label takes a text it never had (its line and the frame's number), so each one is laid out
// and shaped again; "shaped_per_frame" counts the paragraphs shaped. BM_LabelQuads draws the same
// printed glyphs as bare quads with the glyph atlas' texture; BM_LabelScreen reports the ratio
// to it as "x_bare".
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "engine/render/drawable.hpp"
#include "widgets/grid.hpp"
#include "widgets/label.hpp"
#include "widgets/panel.hpp"
#include "widgets/scroll_view.hpp"
#include "widgets/sprite.hpp"

namespace {

using engine::SceneObject;
using namespace widgets;

// One widget of the screen: its rectangle in the UI root's space and what it shows.
struct Item {
    int panel;           // 0 background, 1 list, 2 icon grid, 3 labels
    Rect rect;           // centre-based rectangle, x and y of the bottom-left corner
    std::string sprite;  // empty: a label
    std::string text;
};

constexpr int kRows = 10, kIconColumns = 16, kIconRows = 15, kLabels = 80;
const char* const kIcons[] = {"icon_star", "icon_gem", "icon_gold", "icon_heart"};

Rect Centred(float x, float y, float w, float h) { return {x - w / 2, y - h / 2, w, h}; }

std::vector<Item> ScreenItems() {
    std::vector<Item> items;
    items.push_back({0, Centred(0, 0, 720, 1280), "white", ""});
    items.push_back({0, Centred(0, 600, 400, 52), "", "Benchmark screen"});
    for (int r = 0; r < kRows; ++r) {
        float y = 520 - 70.f * float(r);
        items.push_back({1, Centred(0, y, 600, 62), "panel_white", ""});
        items.push_back({1, Centred(-268, y, 44, 44), kIcons[r % 4], ""});
        items.push_back({1, Centred(-80, y, 300, 30), "", "Row number " + std::to_string(r)});
    }
    for (int i = 0; i < kIconColumns * kIconRows; ++i)
        items.push_back({2, Centred(-330 + 44.f * float(i % kIconColumns), -170 - 26.f * float(i / kIconColumns), 40, 40),
                         kIcons[i % 4], ""});
    for (int i = 0; i < kLabels; ++i)
        items.push_back({3, Centred(-315 + 90.f * float(i % 8), -620 + 18.f * float(i / 8), 84, 16), "",
                         "Score " + std::to_string(i * 37)});
    return items;
}

double Seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

engine::EngineOptions Headless() {
    engine::EngineOptions o;
    o.video = engine::EngineOptions::Video::Headless;
    return o;
}

// Draws the quads of the items in design pixels, each with its sprite's texture rectangle
// (labels sample the plain white sprite).
class QuadDrawer : public engine::Drawable {
public:
    std::shared_ptr<UIAtlas> atlas;
    std::vector<Item> items;

    QuadDrawer() { screenSpace = true; }
    void Draw(engine::RenderContext& context) override {
        static const int indices[6] = {0, 1, 2, 0, 2, 3};
        engine::Texture* texture = atlas->texture().get();
        const float tw = float(texture->width()), th = float(texture->height());
        const engine::Affine2D& map = context.worldToPixels();
        for (const Item& item : items) {
            const UISpriteData* s = atlas->GetSprite(item.sprite.empty() ? "white" : item.sprite);
            SDL_Vertex* v = context.AddTriangles(texture, 4, indices);
            if (!v || !s) continue;
            const Rect& r = item.rect;
            const Vec2 corners[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
            const float u0 = float(s->x) / tw, u1 = float(s->x + s->width) / tw;
            const float v0 = float(s->y) / th, v1 = float(s->y + s->height) / th;
            const SDL_FPoint uv[4] = {{u0, v1}, {u0, v0}, {u1, v0}, {u1, v1}};
            for (int k = 0; k < 4; ++k) {
                Vec2 p = map.Apply(corners[k] + Vec2{360, 640});
                v[k] = {{p.x, p.y}, {255, 255, 255, 255}, uv[k]};
            }
        }
    }
};

double g_bareSecondsPerIteration = 0;

void SplitCounters(benchmark::State& state, double steppingSeconds, double perIteration) {
    double step = steppingSeconds / double(state.iterations());
    state.counters["step_us"] = step * 1e6;
    state.counters["render_us"] = (perIteration - step) * 1e6;
}

void BM_BareQuads(benchmark::State& state) {
    engine::Engine eng(Headless());
    auto* drawer = SceneObject::Create("Quads")->AddComponent<QuadDrawer>();
    drawer->atlas = UIAtlas::Load("Common");
    drawer->items = ScreenItems();
    if (!drawer->atlas) {
        state.SkipWithError("no Common atlas");
        return;
    }
    eng.Step();
    eng.renderer()->Render();

    double begin = Seconds(), stepping = 0;
    for (auto _ : state) {
        double t = Seconds();
        eng.Step();
        stepping += Seconds() - t;
        eng.renderer()->Render();
    }
    g_bareSecondsPerIteration = (Seconds() - begin) / double(state.iterations());
    SplitCounters(state, stepping, g_bareSecondsPerIteration);
    state.counters["quads"] = double(drawer->items.size());
    state.counters["draw_calls"] = double(eng.renderer()->drawCalls());
}
BENCHMARK(BM_BareQuads)->Unit(benchmark::kMicrosecond);

void BM_WidgetScreen(benchmark::State& state) {
    engine::Engine eng(Headless());
    SceneObject* root = SceneObject::Create("UI Root");
    root->AddComponent<UIRoot>();

    UIPanel* panels[4];
    SceneObject* panelObjects[4];
    for (int i = 0; i < 4; ++i) {
        panelObjects[i] = SceneObject::Create("Panel " + std::to_string(i), root);
        panels[i] = panelObjects[i]->AddComponent<UIPanel>();
        panels[i]->SetDepth(i);
    }
    panels[1]->clipping = Clipping::SoftClip;
    panels[1]->baseClipRegion = {-310, -145, 620, 700};
    auto* view = panelObjects[1]->AddComponent<UIScrollView>();
    view->movement = UIScrollView::Movement::Vertical;
    // The icons sit in a grid that lays them out; everything else is placed where its item says.
    SceneObject* gridObject = SceneObject::Create("Grid", panelObjects[2]);
    gridObject->transform().SetLocalPosition({-330, -170});
    auto* grid = gridObject->AddComponent<UIGrid>();
    grid->maxPerLine = kIconColumns;
    grid->cellWidth = 44;
    grid->cellHeight = 26;

    std::vector<UILabel*> labels;
    int widgetCount = 0;
    for (const Item& item : ScreenItems()) {
        SceneObject* parent = item.panel == 2 ? gridObject : panelObjects[item.panel];
        SceneObject* o = SceneObject::Create("Item", parent);
        UIWidget* w;
        if (item.sprite.empty()) {
            auto* l = o->AddComponent<UILabel>();
            l->SetFontSize(int(item.rect.height));
            l->SetText(item.text);
            labels.push_back(l);
            w = l;
        } else {
            auto* s = o->AddComponent<UISprite>();
            s->SetAtlas("Common");
            s->SetSpriteName(item.sprite);
            if (item.sprite == "panel_white") s->SetType(UIBasicSprite::Type::Sliced);
            w = s;
        }
        w->SetDimensions(int(item.rect.width), int(item.rect.height));
        if (item.panel != 2) o->transform().SetLocalPosition(Vec3(item.rect.center()));
        ++widgetCount;
    }
    eng.Step();
    eng.renderer()->Render();

    int frame = 0;
    double begin = Seconds(), stepping = 0;
    for (auto _ : state) {
        double t = Seconds();
        view->MoveRelative({0, frame % 2 ? -1.f : 1.f});
        grid->Reposition();
        labels[size_t(frame) % labels.size()]->SetText("Frame " + std::to_string(frame));
        eng.Step();
        stepping += Seconds() - t;
        eng.renderer()->Render();
        ++frame;
    }
    double perIteration = (Seconds() - begin) / double(state.iterations());
    SplitCounters(state, stepping, perIteration);
    if (g_bareSecondsPerIteration > 0) state.counters["x_bare"] = perIteration / g_bareSecondsPerIteration;
    state.counters["widgets"] = double(widgetCount);
    state.counters["draw_calls"] = double(eng.renderer()->drawCalls());
}
BENCHMARK(BM_WidgetScreen)->Unit(benchmark::kMicrosecond);

// One line in each language; the Arabic one mixes in a number and a Latin word.
const char* const kSentences[] = {
    "공을 던져 블록을 모두 깨세요!",
    "Launch the balls and break every block!",
    "ボールを投げてブロックを全部壊そう！",
    "发射小球，打碎所有方块！",
    "發射小球，打碎所有方塊！",
    "Lance as bolas e quebre todos os blocos!",
    "¡Lanza las bolas y rompe todos los bloques!",
    "Wirf die Bälle und zerbrich alle Blöcke!",
    "Бросай шары и разбей все блоки!",
    "اربح 250 جوهرة في Volley اليوم!",
    "Lance les balles et casse tous les blocs !",
    "Luncurkan bola dan hancurkan semua balok!",
    "Lancia le palle e rompi tutti i blocchi!",
    "Phóng bóng và phá vỡ mọi khối gạch!",
    "गेंदें फेंकें और सिक्के जीतें!",
    "ยิงลูกบอลให้โดนบล็อกทุกก้อน",
};
constexpr int kLanguageLines = 16, kLabelScreenLabels = 64;

// The labels of the label screen under a panel of a fresh UI root; label i shows sentence
// (i + shift) % 16.
std::vector<UILabel*> BuildLabelScreen(int shift) {
    SceneObject* root = SceneObject::Create("UI Root");
    root->AddComponent<UIRoot>();
    SceneObject* panelObject = SceneObject::Create("Labels", root);
    panelObject->AddComponent<UIPanel>();
    std::vector<UILabel*> labels;
    for (int i = 0; i < kLabelScreenLabels; ++i) {
        SceneObject* o = SceneObject::Create("Label", panelObject);
        o->transform().SetLocalPosition({-180 + 360.f * float(i % 2), 608 - 38.f * float(i / 2), 0});
        auto* l = o->AddComponent<UILabel>();
        l->SetDimensions(340, 30);
        l->SetFontSize(24);
        l->SetText(kSentences[(i + shift) % kLanguageLines]);
        labels.push_back(l);
    }
    return labels;
}

double g_labelQuadsSecondsPerIteration = 0;

// The printed glyphs of some labels as bare quads, in design pixels.
class GlyphQuadDrawer : public engine::Drawable {
public:
    std::shared_ptr<engine::Texture> texture;
    std::vector<Vec2> corners, uvs;  // four per quad
    std::vector<Color> colours;

    GlyphQuadDrawer() { screenSpace = true; }
    void Draw(engine::RenderContext& context) override {
        static const int indices[6] = {0, 1, 2, 0, 2, 3};
        const engine::Affine2D& map = context.worldToPixels();
        for (size_t q = 0; q + 3 < corners.size(); q += 4) {
            SDL_Vertex* v = context.AddTriangles(texture.get(), 4, indices);
            if (!v) continue;
            for (size_t k = 0; k < 4; ++k) {
                Vec2 p = map.Apply(corners[q + k] + Vec2{360, 640});
                v[k] = {{p.x, p.y}, engine::ToSdlColor(colours[q + k]), {uvs[q + k].x, 1 - uvs[q + k].y}};
            }
        }
    }
};

void BM_LabelQuads(benchmark::State& state) {
    engine::Engine eng(Headless());
    std::vector<UILabel*> labels = BuildLabelScreen(0);
    eng.Step();
    auto* drawer = SceneObject::Create("Quads")->AddComponent<GlyphQuadDrawer>();
    for (UILabel* l : labels) {
        const TextLayout& layout = l->layout();
        drawer->texture = layout.atlas->texture();
        const Vec3 at = l->transform().localPosition();
        for (size_t k = 0; k < layout.geometry.verts.size(); ++k) {
            drawer->corners.push_back(Vec2{layout.geometry.verts[k].x + at.x, layout.geometry.verts[k].y + at.y});
            drawer->uvs.push_back(layout.geometry.uvs[k]);
            drawer->colours.push_back(layout.geometry.cols[k]);
        }
    }
    // Only the bare quads draw.
    SceneObject::Find("UI Root")->SetActive(false);
    eng.Step();
    eng.renderer()->Render();

    double begin = Seconds(), stepping = 0;
    for (auto _ : state) {
        double t = Seconds();
        eng.Step();
        stepping += Seconds() - t;
        eng.renderer()->Render();
    }
    g_labelQuadsSecondsPerIteration = (Seconds() - begin) / double(state.iterations());
    SplitCounters(state, stepping, g_labelQuadsSecondsPerIteration);
    state.counters["quads"] = double(drawer->corners.size() / 4);
    state.counters["draw_calls"] = double(eng.renderer()->drawCalls());
}
BENCHMARK(BM_LabelQuads)->Unit(benchmark::kMicrosecond);

void BM_LabelScreen(benchmark::State& state) {
    const bool changing = state.range(0) != 0;
    engine::Engine eng(Headless());
    std::vector<UILabel*> labels = BuildLabelScreen(0);
    eng.Step();
    eng.renderer()->Render();
    auto atlas = GlyphAtlas::Get(nullptr, 24);
    const uint64_t shapedBefore = atlas->shapeCount();

    int frame = 0;
    double begin = Seconds(), stepping = 0;
    for (auto _ : state) {
        double t = Seconds();
        if (changing)
            for (size_t i = 0; i < labels.size(); ++i)
                labels[i]->SetText(std::string(kSentences[i % kLanguageLines]) + " " + std::to_string(frame));
        eng.Step();
        stepping += Seconds() - t;
        eng.renderer()->Render();
        ++frame;
    }
    double perIteration = (Seconds() - begin) / double(state.iterations());
    SplitCounters(state, stepping, perIteration);
    if (g_labelQuadsSecondsPerIteration > 0) state.counters["x_bare"] = perIteration / g_labelQuadsSecondsPerIteration;
    state.counters["labels"] = double(labels.size());
    // Paragraphs shaped per frame: none while the texts stay.
    state.counters["shaped_per_frame"] = double(atlas->shapeCount() - shapedBefore) / double(state.iterations());
    state.counters["draw_calls"] = double(eng.renderer()->drawCalls());
}
BENCHMARK(BM_LabelScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
