#include "support/fuzz_env.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/g.hpp"
#include "engine/device.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"

namespace fuzz {
namespace {

struct Env {
    std::string dataDir;
    std::unique_ptr<engine::Engine> engine;
    bool gStarted = false;
    bool keep = false;

    Env() {
        const std::filesystem::path shm = "/dev/shm";
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::is_directory(shm, ec) ? shm : std::filesystem::temp_directory_path();
        if (const char* own = std::getenv("VOLLEY_FUZZ_DATA_DIR")) {
            // A folder to look into afterwards (or to take seeds from); kept.
            dataDir = own;
            keep = true;
            std::filesystem::create_directories(dataDir, ec);
        } else {
            std::string tmpl = (base / "volley-fuzz-XXXXXX").string();
            if (!mkdtemp(tmpl.data())) std::abort();
            dataDir = tmpl;
        }
        // One device for every run, so that seeds made of stored values and encrypted files
        // read back on the next run.
        std::ofstream(dataDir + "/device_id") << "f0e1d2c3b4a5968778695a4b3c2d1e0f";
        if (!std::getenv("VOLLEY_FUZZ_LOG")) engine::Log::SetConsoleLevel(static_cast<engine::LogLevel>(3));
        engine::EngineOptions options;
        options.video = engine::EngineOptions::Video::None;
        options.dataDir = dataDir;
        engine = std::make_unique<engine::Engine>(std::move(options));
        // Nothing a target runs reaches the network.
        engine::Device::SetReachabilityOverride(engine::NetworkReachability::NotReachable);
    }
};

// The engine is never destroyed: objects made by the targets hold statics of the toolkit that
// end before any static made earlier would, so the engine lives to the end (reachable, so no
// leak) and only its data folder is removed.
Env& TheEnv() {
    static Env* env = [] {
        auto* e = new Env;
        if (!e->keep) std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(TheEnv().dataDir, ec);
        });
        return e;
    }();
    return *env;
}

}  // namespace

engine::Engine& Engine() { return *TheEnv().engine; }

const std::string& DataDir() { return TheEnv().dataDir; }

void StartG() {
    Env& env = TheEnv();
    if (env.gStarted) return;
    env.gStarted = true;
    G::Init();
}

void Frame() { Engine().Step(); }

}  // namespace fuzz
