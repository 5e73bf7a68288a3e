/*
 * Plays banners, interstitials and a rewarded video locally, with user callbacks arriving on a
 * separate SDK thread. A load takes a scripted outcome and, if filled, sets loaded_; Show uses
 * that up, opens a card and hands over a list of steps that open, click, reward and close. Steps
 * change the ad's own state and then pass a copy of the callback to Fire, which queues it for the
 * SDK thread. Scripts, the banner list and the log sit in one State whose mutex must not be held
 * when calling Record. Steps check the ad's life_ token first, since the ad may be gone by then.
 */
#include "plugins/admob.hpp"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <thread>

#include "plugins/ad_card.hpp"

namespace plugins {
namespace {

// The SDK's own callback thread: callbacks run one after another in the order handed over. It
// lives as long as the process and is never joined: at exit it sleeps on its queue, while the
// statics its callbacks reach (the main-thread queue) may already be gone.
class SdkThread {
public:
    void Post(std::function<void()> fn) {
        {
            std::lock_guard lock(mutex_);
            // The thread starts with the first callback; checking under the lock keeps it to a
            // single thread.
            if (!started_) {
                started_ = true;
                std::thread([this] { Loop(); }).detach();
            }
            queue_.push_back(std::move(fn));
        }
        wake_.notify_all();
    }
    // Returns false if the limit passes first. Called from a callback it can't succeed, because
    // busy_ stays true until that callback returns.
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
            // The callback has left the queue but has not run yet; without this flag WaitIdle
            // would take the empty queue for idle.
            busy_ = true;
            // Runs the callback unlocked, so it can post further callbacks without a deadlock.
            lock.unlock();
            if (fn) fn();
            lock.lock();
            busy_ = false;
            if (queue_.empty()) idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> queue_;
    bool busy_ = false;
    bool started_ = false;
};

struct State {
    // Not recursive: Record locks it, so code that holds it must not call Record. The SDK thread's
    // queue has its own mutex.
    std::mutex mutex;
    Admob::Script script;
    AdScriptQueue interstitialScripts;
    AdScriptQueue rewardScripts;
    std::vector<Admob::BannerView*> banners;
    CallLog log;
    SdkThread sdk;
};

// Never destroyed: the SDK's thread may still hold it when the process ends.
State& S() {
    static State* s = new State;
    return *s;
}

void Record(std::string call) {
    std::lock_guard lock(S().mutex);
    S().log.Add(std::move(call));
}

// Hands a copy of the callback, as it is now, to the SDK's thread.
template <class F, class... Args> void Fire(const F& callback, Args... args) {
    if (!callback) return;
    // The arguments are captured by value because the thread may run this after the caller has
    // returned.
    S().sdk.Post([callback, args...] { callback(args...); });
}

}  // namespace

// The answer to a load: loaded, or failed with the SDK's message.
template <class Ad> void Admob::AnswerLoad(Ad& ad, const AdScript& script) {
    // No callback comes at all, and loaded_ stays false as LoadAd left it.
    if (script.fill == AdScript::Fill::Never) return;
    std::weak_ptr<char> life = ad.life_;
    DeliverAfter(script, [&ad, life, fill = script.fill] {
        // Must come before any use of ad, which is held by reference and may have been destroyed
        // during the pause.
        if (life.expired()) return;
        if (fill == AdScript::Fill::Filled) {
            // Set before the callback is queued, so a handler that goes on to show the ad finds it
            // loaded.
            ad.loaded_ = true;
            Fire(ad.OnAdLoaded);
        } else {
            Fire(ad.OnAdFailedToLoad, std::string(fill == AdScript::Fill::NoFill ? "No fill" : "Internal error"));
        }
    });
}

// ---------------------------------------------------------------- banner

Admob::BannerView::BannerView(std::string adUnitId, AdSize size, Position position)
    : unit_(std::move(adUnitId)), size_(size), position_(position) {
    Record("BannerView " + unit_ + " " + std::to_string(size.width) + "x" + std::to_string(size.height) +
           (position == Position::Bottom ? " bottom" : " top"));
    // Locked only after Record has released the mutex; the other order would deadlock.
    std::lock_guard lock(S().mutex);
    // The list holds plain pointers, so the destructor has to take this one out again.
    S().banners.push_back(this);
}

// The strip and the card are the engine's objects: they go with it, never from a destructor that
// may run while the engine itself is being torn down.
Admob::BannerView::~BannerView() {
    std::lock_guard lock(S().mutex);
    std::erase(S().banners, this);
}

// Banners use one fixed outcome for all loads until SetScript changes it, with no queue and no
// scripted pause. Loading opens no strip; Show does that.
void Admob::BannerView::LoadAd(const AdRequest&) {
    Record("LoadAd " + unit_);
    Outcome outcome;
    {
        std::lock_guard lock(S().mutex);
        outcome = S().script.bannerLoad;
    }
    if (outcome == Outcome::Never) return;
    // The callbacks are copied: the view may be destroyed before the thread runs them.
    if (outcome == Outcome::Success) Fire(OnAdLoaded);
    else Fire(OnAdFailedToLoad, std::string("No fill (local stand-in)"));
}

void Admob::BannerView::Show() {
    Record("Show " + unit_);
    if (destroyed_) return;
    visible_ = true;
    // Without a UI root strip_ stays null while visible_ is true, so a later Show tries again.
    // With a strip already open, Show adds no second one.
    if (!strip_) strip_ = AdCard::OpenStrip(unit_, size_.width, size_.height, position_ == Position::Bottom);
}

void Admob::BannerView::Hide() {
    Record("Hide " + unit_);
    visible_ = false;
    AdCard::Close(strip_.get());
    strip_ = nullptr;
}

// Final, unlike Hide: Show does nothing from here on. The view stays in the banner list until its
// destructor runs, which is why liveBanners tests destroyed_.
void Admob::BannerView::Destroy() {
    Record("Destroy " + unit_);
    visible_ = false;
    destroyed_ = true;
    AdCard::Close(strip_.get());
    strip_ = nullptr;
}

// ---------------------------------------------------------------- interstitial

Admob::InterstitialAd::InterstitialAd(std::string adUnitId) : unit_(std::move(adUnitId)) {
    Record("InterstitialAd " + unit_);
}

Admob::InterstitialAd::~InterstitialAd() = default;

void Admob::InterstitialAd::LoadAd(const AdRequest&) {
    Record("InterstitialAd.LoadAd " + unit_);
    loaded_ = false;
    {
        std::lock_guard lock(S().mutex);
        // One script per load; it decides both the answer to this load and how the next Show plays
        // out.
        script_ = S().interstitialScripts.Next();
    }
    AnswerLoad(*this, script_);
}

void Admob::InterstitialAd::Show() {
    Record("InterstitialAd.Show " + unit_);
    if (!loaded_) return;
    // Cleared before the play mode is checked: one load allows one Show, even if the ad never
    // opens.
    loaded_ = false;
    const AdScript script = script_;
    if (script.play == AdScript::Play::NeverOpens) return;
    std::weak_ptr<char> life = life_;
    // The card's button and the scripted step hold copies of close; this shared flag makes
    // OnAdClosed fire once.
    auto closed = std::make_shared<bool>(false);
    auto close = [this, life, closed] {
        if (life.expired() || *closed) return;
        *closed = true;
        AdCard::Close(card_.get());
        Fire(OnAdClosed);
    };
    AdCard::Close(card_.get());
    card_ = AdCard::Open({"AdMob", "Interstitial", unit_, false, close, {}});
    std::vector<std::function<void()>> steps;
    steps.push_back([this, life] {
        if (!life.expired()) Fire(OnAdOpening);
    });
    if (script.click)
        steps.push_back([this, life] {
            if (!life.expired()) Fire(OnAdLeavingApplication);
        });
    // An interactive ad waits for its close button, and NeverCloses leaves the card up; other
    // modes close by themselves.
    if (!script.interactive && script.play != AdScript::Play::NeverCloses) steps.push_back(close);
    DeliverSteps(script, std::move(steps));
}

void Admob::InterstitialAd::Destroy() {
    Record("InterstitialAd.Destroy " + unit_);
    loaded_ = false;
    // Closes the card directly, so this call fires no OnAdClosed.
    AdCard::Close(card_.get());
}

// ---------------------------------------------------------------- rewarded video

Admob::RewardBasedVideoAd& Admob::RewardBasedVideoAd::Instance() {
    // One ad object serves the whole process, so the ad unit comes with each LoadAd instead of a
    // constructor.
    static RewardBasedVideoAd ad;
    return ad;
}

void Admob::RewardBasedVideoAd::LoadAd(const AdRequest&, const std::string& adUnitId) {
    Record("RewardBasedVideoAd.LoadAd " + adUnitId);
    unit_ = adUnitId;
    loaded_ = false;
    {
        std::lock_guard lock(S().mutex);
        script_ = S().rewardScripts.Next();
    }
    AnswerLoad(*this, script_);
}

void Admob::RewardBasedVideoAd::Show() {
    Record("RewardBasedVideoAd.Show " + unit_);
    if (!loaded_) return;
    loaded_ = false;
    const AdScript script = script_;
    if (script.play == AdScript::Play::NeverOpens) return;
    std::weak_ptr<char> life = life_;
    auto closed = std::make_shared<bool>(false);
    auto close = [this, life, closed] {
        if (life.expired() || *closed) return;
        *closed = true;
        AdCard::Close(card_.get());
        Fire(OnAdClosed);
    };
    // Checks only that the ad still exists, not whether it was closed, because CloseBeforeReward
    // pays out after the close.
    auto reward = [this, life] {
        if (!life.expired()) Fire(OnAdRewarded, std::string("coins"), 1.0);
    };
    auto granted = [reward, close] {
        reward();
        // Leaves the card up for a second after the reward; if the player closes it before that,
        // the shared flag makes this close a no-op.
        DeliverAfterSeconds(1, close);
    };
    AdCard::Close(card_.get());
    card_ = AdCard::Open({"AdMob", "Rewarded video", unit_, script.interactive, close, granted});
    std::vector<std::function<void()>> steps;
    steps.push_back([this, life] {
        if (life.expired()) return;
        // Queued one after the other on the same thread, so OnAdOpening runs before OnAdStarted.
        Fire(OnAdOpening);
        Fire(OnAdStarted);
    });
    if (script.click)
        steps.push_back([this, life] {
            if (!life.expired()) Fire(OnAdLeavingApplication);
        });
    // Without a card (plain tests) a person's countdown still runs, on the same clock.
    if (script.interactive && !card_) steps.push_back([granted] { DeliverAfterSeconds(AdCard::kCountdownSeconds, granted); });
    if (!script.interactive) {
        // Completes gives reward then close, ClosesEarly gives a close and no reward, and
        // CloseBeforeReward gives close then reward. Other modes add nothing, so the ad stays
        // open.
        switch (script.play) {
            case AdScript::Play::Completes:
                steps.push_back(reward);
                steps.push_back(close);
                break;
            case AdScript::Play::ClosesEarly: steps.push_back(close); break;
            case AdScript::Play::CloseBeforeReward:
                steps.push_back(close);
                steps.push_back(reward);
                break;
            default: break;
        }
    }
    DeliverSteps(script, std::move(steps));
}

// ---------------------------------------------------------------- the SDK

void Admob::Initialize(const std::string& appId) { Record("Initialize " + appId); }

void Admob::SetScript(Script script) {
    std::lock_guard lock(S().mutex);
    S().script = script;
}

AdScriptQueue& Admob::interstitialScripts() { return S().interstitialScripts; }
AdScriptQueue& Admob::rewardScripts() { return S().rewardScripts; }

// Counts views that exist and were not destroyed: of three views with one destroyed, the result is
// 2.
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

// False means callbacks were still queued or running after five seconds.
bool Admob::JoinCallbacks() { return S().sdk.WaitIdle(std::chrono::seconds(5)); }

CallLog& Admob::log() { return S().log; }

void Admob::Reset() {
    // Done before locking: a callback that calls back into these classes needs the mutex, and
    // waiting with it held would stall both until the time limit.
    JoinCallbacks();
    std::lock_guard lock(S().mutex);
    S().script = {};
    S().interstitialScripts.Clear();
    S().rewardScripts.Clear();
    S().log.Clear();
    RewardBasedVideoAd& shared = RewardBasedVideoAd::Instance();
    // Assigned in place, so references from Instance stay valid. Banner views belong to their
    // creators and stay in the list.
    shared = RewardBasedVideoAd();
}

}  // namespace plugins
