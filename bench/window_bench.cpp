// A frame of play in a window: the CPU of the whole process per frame (the system's OpenGL may
// rasterise on threads of its own), beside a frame that only clears and presents through the
// same renderer in the same run. Needs a display: run under Xvfb, e.g.
//   xvfb-run -s "-screen 0 1920x1080x24" build/release/bench/window_bench
//
// Each way of drawing (accelerated, software, streaming, and auto: the one picked at start) is
// measured in turn. The field is the game bench's full field (63 cells, 50 balls in flight,
// HUD), drawn every frame. Counters:
//   BM_ClearPresent/KIND  cpu_ms   process CPU per frame of a window with nothing to draw: the
//                                  renderer's clear and present of the whole window (streaming:
//                                  and its upload)
//   BM_PlayFrame/KIND     cpu_ms   process CPU per engine frame of play, drawn in the window
//                         x_clear  its ratio to BM_ClearPresent of the same kind
// The label names the renderer the window got (SDL's name and the engine's kind).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdlib>
#include <map>
#include <string>

#include "play_field.hpp"

namespace {

using engine::RendererKind;

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

std::string Label(engine::Engine& eng) {
    SDL_RendererInfo info{};
    engine::Renderer* r = eng.renderer();
    if (!r || SDL_GetRendererInfo(r->sdl(), &info) != 0) return "none";
    return std::string(info.name) + " " + engine::RendererKindName(r->kind());
}

std::map<RendererKind, double> g_clearPresent;

bool HaveDisplay(benchmark::State& state) {
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) return true;
    state.SkipWithError("no display (run under xvfb-run)");
    return false;
}

void BM_ClearPresent(benchmark::State& state, RendererKind kind) {
    if (!HaveDisplay(state)) return;
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    engine::EngineOptions o;
    o.video = engine::EngineOptions::Video::Window;
    o.renderer = kind;
    engine::Engine eng(o);
    if (!eng.renderer()) {
        state.SkipWithError("no renderer");
        return;
    }
    const double begin = CpuSeconds();
    // Drawn and presented whole every time: a software window left to itself would redraw and
    // present nothing, its frame never changing.
    for (auto _ : state) {
        eng.renderer()->RedrawAll();
        eng.renderer()->Render();
    }
    g_clearPresent[kind] = (CpuSeconds() - begin) / double(state.iterations());
    state.counters["cpu_ms"] = g_clearPresent[kind] * 1000;
    state.SetLabel(Label(eng));
}

void BM_PlayFrame(benchmark::State& state, RendererKind kind) {
    if (!HaveDisplay(state)) return;
    bench::PlayScene scene(3, engine::EngineOptions::Video::Window, kind);
    bench::FillField(scene.engine(), 50, 6);
    const double begin = CpuSeconds();
    for (auto _ : state) scene.engine().Step();
    const double frame = (CpuSeconds() - begin) / double(state.iterations());
    state.counters["cpu_ms"] = frame * 1000;
    if (g_clearPresent[kind] > 0) state.counters["x_clear"] = frame / g_clearPresent[kind];
    state.SetLabel(Label(scene.engine()));
}

}  // namespace

int main(int argc, char** argv) {
    for (RendererKind kind : {RendererKind::Auto, RendererKind::Accelerated, RendererKind::Software, RendererKind::Streaming}) {
        const std::string name = std::string("/") + engine::RendererKindName(kind);
        benchmark::RegisterBenchmark(("BM_ClearPresent" + name).c_str(), BM_ClearPresent, kind)
            ->MeasureProcessCPUTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_PlayFrame" + name).c_str(), BM_PlayFrame, kind)
            ->MeasureProcessCPUTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
