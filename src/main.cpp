// The program: parses the options and runs the engine from the start scene.
#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/g.hpp"
#include "engine/device.hpp"
#include "engine/engine.hpp"
#include "engine/parse.hpp"
#include "engine/input_script.hpp"
#include "engine/log.hpp"
#include "plugins/admob.hpp"
#include "scenes.hpp"

namespace {

// PrintUsage fills in {scenes} when it prints, so the list follows the registered scenes. The
// defaults named in this text are set in Options and have to be kept in step by hand.
constexpr const char* kUsage = R"(usage: volley [options]
  --headless               run without a window (offscreen renderer, virtual clock, no sound);
                           with captures or input but no --frames, it ends after the last of them
  --frames N               stop after N frames
  --capture-at F:FILE.png  write the screen to FILE.png after frame F, counted from 1 (repeatable);
                           headless the 720x1280 frame, in a window the window as shown
  --scene NAME             start scene (default CiScene), one of: {scenes}
  --seed N                 seed of the random streams (default 1)
  --platform P             android (default), iphone or editor
  --data-dir DIR           the persistent data folder (default $XDG_DATA_HOME/volley)
  --renderer KIND          how a window draws: auto (default), accelerated, software or streaming
  --input FILE             replay input events; one per line: "<frame> down|up|move <x> <y>"
                           (design pixels, 720x1280, origin bottom left), "<frame> key <Name>",
                           "<frame> keydown|keyup <Name>", "<frame> text <text>",
                           "<frame> pause|resume|focus|blur|quit"
  --help                   this text
)";

// Joins the registered names as "A, B, C" for the usage text and for the unknown scene message. It
// reads the registry on each call, so it lists only what was registered by then.
std::string SceneList() {
    std::string list;
    for (const std::string& name : engine::Scenes::Names()) list += (list.empty() ? "" : ", ") + name;
    return list;
}

void PrintUsage(std::FILE* to) {
    std::string usage = kUsage;
    // The 8 is the length of "{scenes}". If the placeholder were dropped from kUsage, find would
    // return npos and replace would throw std::out_of_range.
    usage.replace(usage.find("{scenes}"), 8, SceneList());
    std::fputs(usage.c_str(), to);
}


// The defaults are the run without any option. ParseOptions fills this once and main only reads it
// afterwards.
struct Options {
    bool headless = false;
    // -1 means that --frames was not given. The parser refuses negative numbers, so a value below
    // 0 after parsing has no other meaning, while 0 is accepted as a real limit.
    int64_t frames = -1;
    std::vector<std::pair<uint64_t, std::string>> captures;
    std::string scene = "CiScene";
    uint64_t seed = 1;
    engine::RuntimePlatform platform = engine::RuntimePlatform::Android;
    std::string dataDir;
    std::string inputFile;
    engine::RendererKind renderer = engine::RendererKind::Auto;
};

// Why a capture could not be written there, found before the run rather than at its frame.
std::string UnwritablePath(const std::string& path) {
    // With an error code the filesystem calls return false on failure instead of throwing, so a
    // path that cannot be examined is reported as a missing folder.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return "it is a folder";
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare name such as shot.png has an empty parent path, which is_directory would not accept.
    // It means the current folder.
    if (folder.empty()) folder = ".";
    if (!std::filesystem::is_directory(folder, ec)) return "the folder " + folder.string() + " does not exist";
    // An empty text means no objection. Write permission is not tested here; a capture that fails
    // for such a reason is counted by the engine during the run and makes main return 1.
    return {};
}

// Leaves out untouched when the text is no number, so a default survives. The type of out picks
// the parsed type: signed 64 bits for --frames, unsigned for --seed and capture frames.
template <class T> bool ParseNumber(std::string_view s, T& out) {
    const std::optional<T> v = engine::ParseInt<T>(s);
    if (v) out = *v;
    return v.has_value();
}

// Returns the options, or nothing after printing why (help counts as success).
std::optional<Options> ParseOptions(int argc, char** argv, int& exitCode) {
    // exitCode is written only when nothing is returned: 0 after --help, 2 after a refused option.
    // main passes it on as the exit status.
    Options o;
    // Returns nullopt, which converts to the function's empty result, so a check can report and
    // leave in one statement.
    auto fail = [&](const std::string& why) {
        std::fprintf(stderr, "volley: %s\n", why.c_str());
        PrintUsage(stderr);
        exitCode = 2;
        return std::nullopt;
    };
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Takes the next argument as the option's value and moves the loop's own i past it, so the
        // value is not read again as an option. It is false when the option comes last. A value
        // starting with dashes is taken as it is.
        auto value = [&](std::string_view& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string_view v;
        if (arg == "--help" || arg == "-h") {
            PrintUsage(stdout);
            exitCode = 0;
            return std::nullopt;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--frames") {
            if (!value(v) || !ParseNumber(v, o.frames) || o.frames < 0) return fail("--frames needs a number");
        } else if (arg == "--capture-at") {
            size_t colon;
            uint64_t frame;
            // The first colon splits the value, so later ones stay in the path: "60:a:b.png" is
            // frame 60 and "a:b.png". The order of the tests matters: colon is set before substr
            // uses it. "60:" is refused for its empty path.
            if (!value(v) || (colon = v.find(':')) == std::string_view::npos ||
                !ParseNumber(v.substr(0, colon), frame) || colon + 1 >= v.size())
                return fail("--capture-at needs FRAME:FILE.png");
            o.captures.emplace_back(frame, std::string(v.substr(colon + 1)));
        } else if (arg == "--scene") {
            if (!value(v) || v.empty()) return fail("--scene needs a name");
            o.scene = v;
        } else if (arg == "--seed") {
            if (!value(v) || !ParseNumber(v, o.seed)) return fail("--seed needs a number");
        } else if (arg == "--platform") {
            if (!value(v)) return fail("--platform needs android, iphone or editor");
            if (v == "android") o.platform = engine::RuntimePlatform::Android;
            else if (v == "iphone") o.platform = engine::RuntimePlatform::IPhonePlayer;
            else if (v == "editor") o.platform = engine::RuntimePlatform::LinuxEditor;
            else return fail("unknown platform '" + std::string(v) + "'");
        } else if (arg == "--data-dir") {
            if (!value(v) || v.empty()) return fail("--data-dir needs a folder");
            o.dataDir = v;
        } else if (arg == "--renderer") {
            if (!value(v) || !engine::ParseRendererKind(v, o.renderer))
                return fail("--renderer needs auto, accelerated, software or streaming");
        } else if (arg == "--input") {
            if (!value(v) || v.empty()) return fail("--input needs a file");
            o.inputFile = v;
        } else {
            return fail("unknown option '" + std::string(arg) + "'");
        }
    }
    // Checked once all options are read: --frames may come after the captures.
    for (auto& [frame, path] : o.captures) {
        std::string at = "--capture-at " + std::to_string(frame) + ":" + path;
        if (frame == 0) return fail(at + ": frames count from 1, frame 0 is never drawn");
        // The last frame itself is allowed: with --frames 60 a capture at 60 passes and one at 61
        // is refused.
        if (o.frames >= 0 && frame > uint64_t(o.frames))
            return fail(at + ": the run ends after frame " + std::to_string(o.frames) + " (--frames)");
        if (std::string why = UnwritablePath(path); !why.empty()) return fail(at + ": " + why);
    }
    return o;
}

// Prints the reason itself whenever it returns nothing, so main only has to exit with 2.
std::optional<engine::InputScript> ReadInputScript(const std::string& path) {
    std::error_code ec;
    // On Linux opening a folder as a stream can succeed and fail only at the first read, so it is
    // tested first to give a clear message.
    if (std::filesystem::is_directory(path, ec)) {
        std::fprintf(stderr, "volley: the input file %s is a folder\n", path.c_str());
        return std::nullopt;
    }
    std::ifstream in(path);
    std::stringstream text;
    // For an empty file this insertion sets the fail bit on text, not on in. The check below looks
    // at in, so an empty file goes on to the parser as empty text.
    if (in) text << in.rdbuf();
    if (!in || in.bad()) {
        std::fprintf(stderr, "volley: cannot read the input file %s\n", path.c_str());
        return std::nullopt;
    }
    std::string error;
    std::optional<engine::InputScript> script = engine::InputScript::Parse(text.str(), error);
    if (!script) std::fprintf(stderr, "volley: %s: %s\n", path.c_str(), error.c_str());
    return script;
}

// SDL quietly opens its offscreen or dummy video driver when there is no display: a window
// nobody can see. Only a driver asked for by name in SDL_VIDEODRIVER is taken as meant.
bool HiddenVideoDriver() {
    // The name is null until SDL's video subsystem is up, so main calls this only after
    // SDL_InitSubSystem. Null counts as hidden.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return true;
    std::string_view name = driver;
    if (name != "offscreen" && name != "dummy") return false;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // With the driver "dummy", SDL_VIDEODRIVER=dummy gives false and the run goes on; with the
    // variable unset the result is true and main refuses to run.
    return !asked || name != asked;
}

// Gives back the exit status, so that main can return the call itself. Status 1 marks a run that
// failed, 2 a command line or input file that was refused.
int NoWindow(const std::string& why) {
    std::fprintf(stderr,
                 "volley: no window could be opened: %s.\n"
                 "To run without a window, add --headless, for instance:\n"
                 "  scripts/play --headless --frames 120 --capture-at 60:shot.png\n",
                 why.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Comes before the parsing because --help and every option error print the registered scenes.
    RegisterScenes();
    int exitCode = 0;
    std::optional<Options> parsed = ParseOptions(argc, argv, exitCode);
    if (!parsed) return exitCode;
    const Options& o = *parsed;

    // Stays without a value when --input is absent, so each later use tests it first. It is
    // declared before the engine and therefore outlives the frame hook that refers to it.
    std::optional<engine::InputScript> script;
    if (!o.inputFile.empty() && !(script = ReadInputScript(o.inputFile))) return 2;
    // An event that no frame of the run would deliver is an error, as a capture is.
    if (script && !script->empty()) {
        if (script->firstFrame() == 0) {
            std::fprintf(stderr, "volley: %s: frames count from 1, an event at frame 0 is never delivered\n", o.inputFile.c_str());
            return 2;
        }
        // The same limit as for captures: an event at the last frame is still delivered, one after
        // it is refused.
        if (o.frames >= 0 && script->lastFrame() > uint64_t(o.frames)) {
            std::fprintf(stderr, "volley: %s: an event at frame %llu comes after the run ends at frame %lld (--frames)\n",
                         o.inputFile.c_str(), (unsigned long long)script->lastFrame(), (long long)o.frames);
            return 2;
        }
    }

    if (!engine::Scenes::Exists(o.scene)) {
        std::fprintf(stderr, "volley: no scene named '%s'; the scenes are: %s\n", o.scene.c_str(), SceneList().c_str());
        return 2;
    }

    // A copy, because a headless run may work out its own end below. A window keeps -1 and is not
    // ended by its captures or events.
    int64_t frames = o.frames;
    if (o.headless && frames < 0 && (!o.captures.empty() || script)) {
        // Nothing to close without a window: the run ends after the last capture and event.
        uint64_t last = script ? script->lastFrame() : 0;
        for (auto& [frame, path] : o.captures) last = std::max(last, frame);
        // Captures at 60 and 120 with a last event at 90 give 120 frames. The floor of 1 still
        // draws one frame when an input file yields nothing later than frame 0.
        frames = int64_t(std::max<uint64_t>(last, 1));
    }

    // Asked before the engine starts, so that nothing else is set up for a window nobody sees.
    if (!o.headless) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return NoWindow(SDL_GetError());
        if (HiddenVideoDriver()) return NoWindow("no display was found (neither DISPLAY nor WAYLAND_DISPLAY names one that answers)");
    }

    engine::Device::SetPlatform(o.platform);
    engine::EngineOptions options;
    options.video = o.headless ? engine::EngineOptions::Video::Headless : engine::EngineOptions::Video::Window;
    // A headless frame lasts a fixed 1/60 second on the virtual clock, so 120 frames are 2 seconds
    // of play however fast they are drawn.
    options.frameTime = o.headless ? 1.0 / 60.0 : 0.0;
    options.audioDevice = !o.headless;
    options.seed = o.seed;
    options.dataDir = o.dataDir;
    options.renderer = o.renderer;

    // Declared before the engine, so it runs after the engine is gone and before the process's
    // statics go: the ad SDK's thread must call nothing then.
    struct StopSdkThreads {
        // Being a destructor, it also covers the early returns below. Locals go in reverse order
        // of declaration, so moving this below the engine would shut the SDK down while the engine
        // still exists.
        ~StopSdkThreads() { plugins::Admob::Shutdown(); }
    } stopSdkThreads;
    engine::Engine e(options);
    if (o.headless) {
        if (frames < 0) engine::Log::Info("Headless run without --frames: stop with Ctrl+C");
    } else if (!e.renderer()) {
        return NoWindow("the errors above say why");
    }
    // The program's first use of G: loads the settings and creates the kept managers. On failure
    // the "G.Init Error!" alert has been shown and stderr says why.
    if (!G::StartProgram()) return 1;
    for (auto& [frame, path] : o.captures) e.CaptureAt(frame, path);
    // The hook injects the events of the frame after the one it is called for, so those of frame 1
    // have to go in before the run. An event at frame 5 is injected by the hook of frame 4.
    if (script) script->Inject(1, e);
    e.SetFrameHook([&](uint64_t frame) {
        if (script) script->Inject(frame + 1, e);
        // A capture that cannot be written fails the run: stop now rather than play on.
        if (e.failedCaptures() > 0) e.RequestQuit();
    });

    // Comes after G::StartProgram, so the kept managers exist when the scene is built, and before
    // Run, so the first frame has a scene.
    engine::Scenes::BuildNow(o.scene);
    uint64_t ran = e.Run(frames);
    // Tested before the pending captures: a failed one makes the hook end the run early, which can
    // leave later ones pending, and the failure is the cause worth reporting.
    if (e.failedCaptures() > 0) {
        std::fprintf(stderr, "volley: %d capture(s) could not be written\n", e.failedCaptures());
        return 1;
    }
    // Reached when the run stopped by itself before its last capture, for instance through a quit
    // event. Only the first frame left over is named.
    if (std::vector<uint64_t> left = e.pendingCaptureFrames(); !left.empty()) {
        std::fprintf(stderr, "volley: the run ended after frame %llu, before the capture of frame %llu\n",
                     static_cast<unsigned long long>(ran), static_cast<unsigned long long>(left.front()));
        return 1;
    }
    return 0;
}
