/*
 * Answers native ad loads from scripts: LoadAd takes the next script, builds the ad with its
 * textures on the calling thread, then posts the outcome to a single background thread that calls
 * the handlers. Scripts, counters and the call log sit in one process-wide State, while the
 * thread's queue has a lock of its own, so waiting for callbacks never requires holding the
 * state's lock. Ads and loaders count themselves in and out of that state. A caller that wants to
 * see what the callbacks did calls JoinCallbacks first.
 */
#include "plugins/admob_native.hpp"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/render/texture.hpp"

namespace plugins {
namespace {

// The SDK's callback thread; lives with the process and is never joined (see admob.cpp).
class SdkThread {
public:
    // The first Post starts the thread, under the lock so that two early callers cannot start two.
    // With a single thread draining the queue, callbacks run one at a time in posting order.
    void Post(std::function<void()> fn) {
        {
            std::lock_guard lock(mutex_);
            if (!started_) {
                started_ = true;
                std::thread([this] { Loop(); }).detach();
            }
            queue_.push_back(std::move(fn));
        }
        wake_.notify_all();
    }
    // An empty queue is not enough: a callback already taken from it may still be running, which
    // busy_ shows. Called from inside a callback, this would wait for itself until the limit and
    // return false.
    bool WaitIdle(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        return idle_.wait_for(lock, limit, [this] { return queue_.empty() && !busy_; });
    }

private:
    void Loop() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return !queue_.empty(); });
            std::function<void()> fn = std::move(queue_.front());
            queue_.pop_front();
            busy_ = true;
            lock.unlock();
            // Runs unlocked so that the callback may post more work without deadlocking on mutex_.
            if (fn) fn();
            lock.lock();
            busy_ = false;
            if (queue_.empty()) idle_.notify_all();
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> queue_;
    bool busy_ = false, started_ = false;
};

struct State {
    std::mutex mutex;
    std::vector<AdmobNative::Script> scripts;
    AdmobNative::Script defaults;
    CallLog log;
    int alive = 0, loaders = 0, nextId = 0;
    SdkThread sdk;
};

State& S() {
    // Allocated and never freed, because the detached thread goes on using it while the process's
    // static objects are being destroyed.
    static State* s = new State;
    return *s;
}

// Takes the state's mutex itself, so it must not be called with that mutex held.
void Record(std::string call) {
    std::lock_guard lock(S().mutex);
    S().log.Add(std::move(call));
}

std::shared_ptr<engine::Texture> Picture(int w, int h, engine::Color c) {
    if (w <= 0 || h <= 0) return nullptr;
    return engine::Texture::Create(w, h, c);
}

}  // namespace

AdmobNative::NativeAd::NativeAd(const Script& script) : script_(script) {
    {
        std::lock_guard lock(S().mutex);
        id_ = "admob-native-" + std::to_string(++S().nextId);
        ++S().alive;
    }
    // A size of 0 yields a null picture, which is left out here: GetImageTextures is then empty
    // rather than holding a null entry. The icon and logo getters do return null.
    if (auto main = Picture(script.mainWidth, script.mainHeight, engine::Color::FromHex(0x3D7BD9FF))) images_.push_back(main);
    icon_ = Picture(script.iconSize, script.iconSize, engine::Color::FromHex(0xF2A541FF));
    adChoices_ = Picture(script.adChoicesSize, script.adChoicesSize, engine::Color::FromHex(0x8AB4F8FF));
}

AdmobNative::NativeAd::~NativeAd() { Destroy(); }

void AdmobNative::NativeAd::Destroy() {
    // An explicit Destroy followed by the destructor lowers the alive count and logs only once.
    if (destroyed_) return;
    destroyed_ = true;
    std::lock_guard lock(S().mutex);
    --S().alive;
    S().log.Add("destroy " + id_);
}

void AdmobNative::NativeAd::RegisterImageGameObjects(const std::vector<engine::SceneObject*>& objects) {
    Record("register images " + id_ + " " + std::to_string(objects.size()));
}

// The result depends on the asset name alone. With "icon" in failingRegistrations, registering it
// on the first ad logs "register icon admob-native-1 failed" and returns false.
bool AdmobNative::NativeAd::Register(const std::string& asset, engine::SceneObject*) {
    const bool fails = std::find(script_.failingRegistrations.begin(), script_.failingRegistrations.end(), asset) !=
                       script_.failingRegistrations.end();
    Record("register " + asset + " " + id_ + (fails ? " failed" : ""));
    return !fails;
}

AdmobNative::AdLoader::AdLoader(std::string adUnitId) : unit_(std::move(adUnitId)) {
    std::lock_guard lock(S().mutex);
    ++S().loaders;
    S().log.Add("loader " + unit_);
}

AdmobNative::AdLoader::~AdLoader() {
    std::lock_guard lock(S().mutex);
    --S().loaders;
}

void AdmobNative::AdLoader::LoadAd(const Admob::AdRequest&) {
    Script script;
    {
        std::lock_guard lock(S().mutex);
        if (S().scripts.empty()) script = S().defaults;
        else {
            script = S().scripts.front();
            S().scripts.erase(S().scripts.begin());
        }
        S().log.Add("load " + unit_);
    }
    // The script is used up and the load logged, but no ad is made and neither handler is called.
    if (script.fill == AdScript::Fill::Never) return;
    // The textures are made here, on the main thread; the answer comes from the SDK's thread.
    std::shared_ptr<NativeAd> ad = script.fill == AdScript::Fill::Filled ? std::make_shared<NativeAd>(script) : nullptr;
    // The handlers are copied now, so the callback does not touch the loader, which may be gone by
    // then. Handlers set after LoadAd do not affect this request.
    auto loaded = OnUnifiedNativeAdLoaded;
    auto failed = OnAdFailedToLoad;
    const std::string message = script.fill == AdScript::Fill::NoFill ? "No fill" : "Internal error";
    S().sdk.Post([ad, loaded, failed, message] {
        if (ad) {
            if (loaded) loaded(ad);
        } else if (failed) {
            failed(message);
        }
    });
}

std::vector<AdmobNative::Script>& AdmobNative::scripts() { return S().scripts; }
AdmobNative::Script& AdmobNative::defaultScript() { return S().defaults; }

int AdmobNative::alive() {
    std::lock_guard lock(S().mutex);
    return S().alive;
}

int AdmobNative::loaders() {
    std::lock_guard lock(S().mutex);
    return S().loaders;
}

CallLog& AdmobNative::log() { return S().log; }
bool AdmobNative::JoinCallbacks() { return S().sdk.WaitIdle(std::chrono::seconds(5)); }

void AdmobNative::Reset() {
    // Must come before the lock: a callback that releases the last pointer to an ad needs the same
    // mutex in Destroy.
    JoinCallbacks();
    std::lock_guard lock(S().mutex);
    // The alive and loader counts stay, since objects that still exist will count themselves out
    // later. Ids keep rising too.
    S().scripts.clear();
    S().defaults = {};
    S().log.Clear();
}

}  // namespace plugins
