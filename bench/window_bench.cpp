// A frame of play in a window: the CPU of the whole process per frame (the system's OpenGL may
// rasterise on threads of its own), beside a frame that only clears and presents on the same
// SDL renderer in the same run. Needs a display: run under Xvfb, e.g.
//   xvfb-run -s "-screen 0 1920x1080x24" build/release/bench/window_bench
//
// The field is the game bench's full field (63 cells, 50 balls in flight, HUD), drawn every
// frame. Counters:
//   BM_ClearPresent   cpu_ms   process CPU per frame of SDL_RenderClear + SDL_RenderPresent
//   BM_PlayFrame      cpu_ms   process CPU per engine frame of play, drawn in the window
//                     x_clear  its ratio to BM_ClearPresent of the same renderer
// The renderer's name is in the label.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdlib>
#include <string>

#include "play_field.hpp"

namespace {

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

std::string RendererName(engine::Engine& eng) {
    SDL_RendererInfo info{};
    if (!eng.renderer() || SDL_GetRendererInfo(eng.renderer()->sdl(), &info) != 0) return "none";
    return info.name;
}

double g_clearPresent = 0;

bool HaveDisplay(benchmark::State& state) {
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) return true;
    state.SkipWithError("no display (run under xvfb-run)");
    return false;
}

void BM_ClearPresent(benchmark::State& state) {
    if (!HaveDisplay(state)) return;
    bench::PlayScene scene(3, engine::EngineOptions::Video::Window);
    SDL_Renderer* sdl = scene.engine().renderer() ? scene.engine().renderer()->sdl() : nullptr;
    if (!sdl) {
        state.SkipWithError("no renderer");
        return;
    }
    SDL_SetRenderTarget(sdl, nullptr);
    const double begin = CpuSeconds();
    for (auto _ : state) {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        SDL_RenderPresent(sdl);
    }
    g_clearPresent = (CpuSeconds() - begin) / double(state.iterations());
    state.counters["cpu_ms"] = g_clearPresent * 1000;
    state.SetLabel(RendererName(scene.engine()));
}
BENCHMARK(BM_ClearPresent)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_PlayFrame(benchmark::State& state) {
    if (!HaveDisplay(state)) return;
    bench::PlayScene scene(3, engine::EngineOptions::Video::Window);
    bench::FillField(scene.engine(), 50, 6);
    const double begin = CpuSeconds();
    for (auto _ : state) scene.engine().Step();
    const double frame = (CpuSeconds() - begin) / double(state.iterations());
    state.counters["cpu_ms"] = frame * 1000;
    if (g_clearPresent > 0) state.counters["x_clear"] = frame / g_clearPresent;
    state.SetLabel(RendererName(scene.engine()));
}
BENCHMARK(BM_PlayFrame)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
