// The program: parses the options and runs the engine from the start scene.
#include <charconv>
#include <cstdio>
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
#include "engine/input_script.hpp"
#include "engine/log.hpp"
#include "scenes.hpp"

namespace {

constexpr const char* kUsage = R"(usage: volley [options]
  --headless               run without a window (offscreen renderer, virtual clock, no sound)
  --frames N               stop after N frames
  --capture-at F:FILE.png  write the screen to FILE.png after frame F (repeatable)
  --scene NAME             start scene (default CiScene)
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

struct Options {
    bool headless = false;
    int64_t frames = -1;
    std::vector<std::pair<uint64_t, std::string>> captures;
    std::string scene = "CiScene";
    uint64_t seed = 1;
    engine::RuntimePlatform platform = engine::RuntimePlatform::Android;
    std::string dataDir;
    std::string inputFile;
    engine::RendererKind renderer = engine::RendererKind::Auto;
};

template <class T> bool ParseNumber(std::string_view s, T& out) {
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && ptr == s.data() + s.size();
}

// Returns the options, or nothing after printing why (help counts as success).
std::optional<Options> ParseOptions(int argc, char** argv, int& exitCode) {
    Options o;
    auto fail = [&](const std::string& why) {
        std::fprintf(stderr, "volley: %s\n%s", why.c_str(), kUsage);
        exitCode = 2;
        return std::nullopt;
    };
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        auto value = [&](std::string_view& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string_view v;
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            exitCode = 0;
            return std::nullopt;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--frames") {
            if (!value(v) || !ParseNumber(v, o.frames) || o.frames < 0) return fail("--frames needs a number");
        } else if (arg == "--capture-at") {
            size_t colon;
            uint64_t frame;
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
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    int exitCode = 0;
    std::optional<Options> parsed = ParseOptions(argc, argv, exitCode);
    if (!parsed) return exitCode;
    const Options& o = *parsed;

    std::optional<engine::InputScript> script;
    if (!o.inputFile.empty()) {
        std::ifstream in(o.inputFile);
        if (!in) {
            std::fprintf(stderr, "volley: cannot read the input file %s\n", o.inputFile.c_str());
            return 2;
        }
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        script = engine::InputScript::Parse(text.str(), error);
        if (!script) {
            std::fprintf(stderr, "volley: %s: %s\n", o.inputFile.c_str(), error.c_str());
            return 2;
        }
    }

    RegisterScenes();
    if (!engine::Scenes::Exists(o.scene)) {
        std::fprintf(stderr, "volley: no scene named '%s'\n", o.scene.c_str());
        return 2;
    }

    engine::Device::SetPlatform(o.platform);
    engine::EngineOptions options;
    options.video = o.headless ? engine::EngineOptions::Video::Headless : engine::EngineOptions::Video::Window;
    options.frameTime = o.headless ? 1.0 / 60.0 : 0.0;
    options.audioDevice = !o.headless;
    options.seed = o.seed;
    options.dataDir = o.dataDir;
    options.renderer = o.renderer;

    engine::Engine e(options);
    if (o.headless) {
        // Without a window there is nothing to close: stop after a bounded run by default.
        if (o.frames < 0 && o.captures.empty() && !script) engine::Log::Info("Headless run without --frames: stop with Ctrl+C");
    } else if (!e.renderer()) {
        std::fprintf(stderr, "volley: no window could be opened (is a display available? try --headless)\n");
        return 1;
    }
    // The program's first use of G: loads the settings and creates the kept managers. On failure
    // the "G.Init Error!" alert has been shown and stderr says why.
    if (!G::StartProgram()) return 1;
    for (auto& [frame, path] : o.captures) e.CaptureAt(frame, path);
    if (script) {
        script->Inject(1, e);
        e.SetFrameHook([&](uint64_t frame) { script->Inject(frame + 1, e); });
    }

    engine::Scenes::BuildNow(o.scene);
    e.Run(o.frames);
    return 0;
}
