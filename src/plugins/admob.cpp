#include "plugins/admob.hpp"

#include <thread>

namespace plugins {
namespace {

struct State {
    std::mutex mutex;
    Admob::Script script;
    std::vector<Admob::BannerView*> banners;
    std::vector<std::thread> threads;
    CallLog log;

    ~State() {
        for (auto& t : threads)
            if (t.joinable()) t.join();
    }
};

State& S() {
    static State s;
    return s;
}

void Record(std::string call) {
    std::lock_guard lock(S().mutex);
    S().log.Add(std::move(call));
}

}  // namespace

Admob::BannerView::BannerView(std::string adUnitId, AdSize size, Position position)
    : unit_(std::move(adUnitId)), size_(size), position_(position) {
    Record("BannerView " + unit_ + " " + std::to_string(size.width) + "x" + std::to_string(size.height) +
           (position == Position::Bottom ? " bottom" : " top"));
    std::lock_guard lock(S().mutex);
    S().banners.push_back(this);
}

Admob::BannerView::~BannerView() {
    std::lock_guard lock(S().mutex);
    std::erase(S().banners, this);
}

void Admob::BannerView::LoadAd(const AdRequest& request) {
    Record("LoadAd " + unit_);
    Outcome outcome;
    {
        std::lock_guard lock(S().mutex);
        outcome = S().script.bannerLoad;
    }
    if (outcome == Outcome::Never) return;
    // The callbacks are copied: the view may be destroyed before the thread runs.
    auto loaded = OnAdLoaded;
    auto failed = OnAdFailedToLoad;
    std::thread t([outcome, loaded, failed] {
        if (outcome == Outcome::Success) {
            if (loaded) loaded();
        } else if (failed) {
            failed("No fill (local stand-in)");
        }
    });
    std::lock_guard lock(S().mutex);
    S().threads.push_back(std::move(t));
}

void Admob::BannerView::Show() {
    Record("Show " + unit_);
    if (!destroyed_) visible_ = true;
}

void Admob::BannerView::Hide() {
    Record("Hide " + unit_);
    visible_ = false;
}

void Admob::BannerView::Destroy() {
    Record("Destroy " + unit_);
    visible_ = false;
    destroyed_ = true;
}

void Admob::Initialize(const std::string& appId) { Record("Initialize " + appId); }

void Admob::SetScript(Script script) {
    std::lock_guard lock(S().mutex);
    S().script = script;
}

int Admob::liveBanners() {
    std::lock_guard lock(S().mutex);
    int n = 0;
    for (auto* b : S().banners) n += b->destroyed_ ? 0 : 1;
    return n;
}

bool Admob::bannerVisible() {
    std::lock_guard lock(S().mutex);
    for (auto* b : S().banners)
        if (b->visible_) return true;
    return false;
}

void Admob::JoinCallbacks() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(S().mutex);
        threads.swap(S().threads);
    }
    for (auto& t : threads) t.join();
}

CallLog& Admob::log() { return S().log; }

void Admob::Reset() {
    JoinCallbacks();
    std::lock_guard lock(S().mutex);
    S().script = {};
    S().log.Clear();
}

}  // namespace plugins
