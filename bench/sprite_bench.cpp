// 100 sprite-animation players of one 20-layer file, each advancing and building its frame,
// against writing the same 2000 quads (the same key-frame interpolation, corners and colours)
// straight into 100 meshes. Both run in one program; read BM_Players / BM_DirectQuads as the
// price of the player's bookkeeping (key search, change flags, working ticks, sequences).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "engine/engine.hpp"
#include "engine/render/mesh.hpp"
#include "engine/resources.hpp"
#include "spbpack/spb_file.hpp"
#include "sprite/af_sprite_ani.hpp"
#include "sprite/af_stm.hpp"

namespace {

constexpr int kPlayers = 100;
constexpr int kLayers = 20;
constexpr int kFrames = 40;
constexpr float kStep = 1.f / 60.f;

// Layer i moves from (i, 0) to (i, 100), turns 90 degrees and fades, over 40 frames.
spbpack::SpbFile TwentyLayers() {
    spbpack::SpbFile f;
    spbpack::Module m;
    m.id = 10000, m.width = 16, m.height = 16, m.pivotX = 8, m.pivotY = 8;
    f.modules = {m};
    spbpack::Animation a;
    a.id = 1, a.name = "bench", a.fps = 20;
    for (int i = 0; i < kLayers; ++i) {
        spbpack::Tick t0, t1;
        t0.frame = 0, t1.frame = kFrames;
        t0.posX = t1.posX = i * 1024;
        t1.posY = 100 * 1024;
        t1.rot = 90 * 1024;
        t1.a = 0;
        a.layers.push_back({10000, false, {t0, t1}});
    }
    f.animations = {a};
    f.texture = "bench.png";
    f.textureWidth = f.textureHeight = 16;
    return f;
}

// A headless-free engine and an assets folder holding the file.
struct World {
    std::string dir;
    std::unique_ptr<engine::Engine> engine;
    World() {
        char tmpl[] = "/tmp/sprite_bench_XXXXXX";
        dir = mkdtemp(tmpl);
        std::filesystem::create_directories(dir + "/vesperin/b");
        const auto bytes = spbpack::WriteSpb(TwentyLayers());
        std::ofstream(dir + "/vesperin/b/bench.spb", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        engine::Paths::SetAssetsDir(dir);
        engine::EngineOptions o;
        o.dataDir = dir + "/data";
        engine = std::make_unique<engine::Engine>(o);
        AF_STM::I().Resource_Clear();
    }
    ~World() {
        engine.reset();
        AF_STM::I().Resource_Clear();
        engine::Paths::SetAssetsDir("");
        std::filesystem::remove_all(dir);
    }
};

void BM_Players(benchmark::State& state) {
    World world;
    std::vector<AF_SPRITE_ANI*> players;
    for (int i = 0; i < kPlayers; ++i) {
        auto* ani = engine::SceneObject::Create("p")->AddComponent<AF_SPRITE_ANI>();
        ani->SetSprite("b/bench.spb");
        ani->SetTime(float(i) * 0.01f);  // each at its own time
        players.push_back(ani);
    }
    if (players.front()->IsEmpty()) state.SkipWithError("the bench file did not load");
    for (auto _ : state) {
        for (AF_SPRITE_ANI* p : players) {
            p->GetList_Render();
            p->AdvanceTime(kStep);
        }
        benchmark::DoNotOptimize(players.back()->mesh()->version());
    }
    state.SetItemsProcessed(state.iterations() * kPlayers * kLayers);
}
BENCHMARK(BM_Players)->Unit(benchmark::kMicrosecond);

// The same quads with nothing but the arithmetic: lerp two keys, place four corners, colour.
void BM_DirectQuads(benchmark::State& state) {
    std::vector<std::shared_ptr<engine::Mesh>> meshes;
    std::vector<float> times(kPlayers);
    for (int i = 0; i < kPlayers; ++i) {
        auto mesh = std::make_shared<engine::Mesh>();
        std::vector<int> tris;
        for (int q = 0; q < kLayers; ++q)
            for (int k : {0, 1, 2, 2, 1, 3}) tris.push_back(q * 4 + k);
        mesh->SetTriangles(tris);
        mesh->SetVertices(std::vector<engine::Vec3>(kLayers * 4));
        mesh->SetColors(std::vector<engine::Color>(kLayers * 4));
        meshes.push_back(mesh);
        times[size_t(i)] = float(i) * 0.01f;
    }
    const float length = float(kFrames) / 20.f;
    for (auto _ : state) {
        for (int i = 0; i < kPlayers; ++i) {
            const float t = times[size_t(i)] / length;
            auto& v = meshes[size_t(i)]->EditVertices();
            auto& c = meshes[size_t(i)]->EditColors();
            for (int q = 0; q < kLayers; ++q) {
                const float x = float(q), y = 100 * t, rot = 90 * t * engine::kDeg2Rad, alpha = 1 - t;
                const float cs = std::cos(rot), sn = std::sin(rot);
                const engine::Vec2 corners[4] = {{-8, 8}, {8, 8}, {-8, -8}, {8, -8}};
                for (int k = 0; k < 4; ++k) {
                    const engine::Vec2 p = corners[k];
                    v[size_t(q * 4 + k)] = {x + p.x * cs - p.y * sn, y + p.x * sn + p.y * cs, 0};
                    c[size_t(q * 4 + k)] = {1, 1, 1, alpha};
                }
            }
            times[size_t(i)] = std::fmod(times[size_t(i)] + kStep, length);
        }
        benchmark::DoNotOptimize(meshes.back()->version());
    }
    state.SetItemsProcessed(state.iterations() * kPlayers * kLayers);
}
BENCHMARK(BM_DirectQuads)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
