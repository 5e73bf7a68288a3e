/*
 * Plays native ads through load, impression, click and dispose. Each LoadAd takes a script, which
 * decides whether, when and how the ad answers and supplies its texts and links. An ad becomes
 * valid when a loaded answer arrives and stops being so at Dispose; impressions and clicks outside
 * that span are ignored. Scripts, counters and the log are shared by all ads through one State.
 */
#include "plugins/audience_network.hpp"

namespace plugins {
namespace {

struct State {
    std::vector<AudienceNetwork::Script> scripts;
    AudienceNetwork::Script defaults;
    CallLog log;
    int requests = 0;
    int alive = 0;
    int nextId = 0;
};

State& S() {
    static State s;
    return s;
}

// Takes queued scripts in order and never uses up the default: with two queued, the third load
// gets the default.
AudienceNetwork::Script NextScript() {
    State& s = S();
    if (s.scripts.empty()) return s.defaults;
    AudienceNetwork::Script next = s.scripts.front();
    s.scripts.erase(s.scripts.begin());
    return next;
}

}  // namespace

AudienceNetwork::NativeAd::NativeAd(std::string placementId) : placement_(std::move(placementId)) {
    id_ = "fb-" + std::to_string(++S().nextId);
    ++S().alive;
    S().log.Add("create " + id_ + " " + placement_);
}

// Counts objects, not disposals: a disposed ad is still alive here until it is destroyed.
AudienceNetwork::NativeAd::~NativeAd() { --S().alive; }

void AudienceNetwork::NativeAd::LoadAd() {
    ++S().requests;
    // Set before the answer arrives, so the texts can be read at once, while the link getters stay
    // empty until loaded_ is true.
    script_ = NextScript();
    S().log.Add("load " + id_);
    if (script_.answer == Script::Answer::Never) return;
    std::weak_ptr<char> life = life_;
    auto answer = [this, life] {
        // The closure holds a bare this, so the expired test must come first: life_ dies with the
        // ad, and only then is reading disposed_ ruled out.
        if (life.expired() || disposed_) return;
        if (script_.answer == Script::Answer::Loaded) {
            loaded_ = true;
            if (NativeAdDidLoad) NativeAdDidLoad();
        } else if (NativeAdDidFailWithError) {
            NativeAdDidFailWithError(script_.error);
        }
    };
    // Seconds win over frames: with delaySeconds 0.5 and delayFrames 1 the answer takes half a
    // second.
    if (script_.delaySeconds > 0) DeliverAfterSeconds(script_.delaySeconds, answer);
    else Deliver(script_.delayFrames, answer);
}

void AudienceNetwork::NativeAd::LogImpression() {
    // Reports at most one impression per ad object, even after another load. Clicks have no such
    // limit.
    if (!IsValid() || impressionLogged_) return;
    impressionLogged_ = true;
    S().log.Add("impression " + id_);
    if (NativeAdWillLogImpression) NativeAdWillLogImpression();
}

void AudienceNetwork::NativeAd::PerformClick() {
    if (!IsValid()) return;
    S().log.Add("click " + id_);
    if (NativeAdDidClick) NativeAdDidClick();
}

void AudienceNetwork::NativeAd::Dispose() {
    if (disposed_) return;
    disposed_ = true;
    S().log.Add("dispose " + id_);
}

void AudienceNetwork::AddTestDevice(const std::string& deviceId) { S().log.Add("test device " + deviceId); }
std::vector<AudienceNetwork::Script>& AudienceNetwork::scripts() { return S().scripts; }
AudienceNetwork::Script& AudienceNetwork::defaultScript() { return S().defaults; }

void AudienceNetwork::SetImageBase(const std::string& base) {
    // Changes only the default script; queued scripts keep their own links. Reset clears these
    // links, so the base must be set again after it.
    Script& d = S().defaults;
    d.iconUrl = base.empty() ? "" : base + "/native/icon.png";
    d.coverUrl = base.empty() ? "" : base + "/native/cover.png";
    d.adChoicesImageUrl = base.empty() ? "" : base + "/native/adchoices.png";
}

int AudienceNetwork::requests() { return S().requests; }
int AudienceNetwork::alive() { return S().alive; }
CallLog& AudienceNetwork::log() { return S().log; }

void AudienceNetwork::Reset() {
    State& s = S();
    // The alive count is kept because surviving ads still lower it in their destructors.
    s.scripts.clear();
    s.defaults = {};
    s.log.Clear();
    s.requests = 0;
}

}  // namespace plugins
