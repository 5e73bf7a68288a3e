/*
 * Plays an ad network locally: Configure records zones, RequestInterstitialAd takes one script and
 * answers with an ad or a failure, and ShowAd turns that ad's script into a list of timed events.
 * All of it works on one shared State, where adScripts links a filled ad to its script until the
 * ad is shown. Events are raised later, not inside the call, and handlers are looked up at that
 * moment. Each delayed event holds a weak reference to the State's life token, so Reset silences
 * what is still pending.
 */
#include "plugins/adcolony.hpp"

#include <map>

#include "plugins/ad_card.hpp"

namespace plugins {
namespace {

struct State {
    AdColony::Events events;
    AdScriptQueue scripts;
    AdColony::AppOptions options;
    std::vector<std::string> zoneOrder;
    std::map<std::string, AdColony::Zone> zones;
    // Keyed by the ad's address; an entry means the ad has been filled and not yet shown.
    std::map<const AdColony::InterstitialAd*, AdScript> adScripts;
    int nextAd = 0;
    CallLog log;
    // Events of a run before the last Reset are dropped.
    std::shared_ptr<char> life = std::make_shared<char>();
    engine::Ref<engine::SceneObject> card;
};

State& S() {
    static State s;
    return s;
}

// Delivers an event later unless the SDK was reset meanwhile.
void Later(const AdScript& script, std::function<void()> fn) {
    // The State holds the only strong reference to the token, so replacing the State makes this
    // weak one expire.
    DeliverAfter(script, [life = std::weak_ptr<char>(S().life), fn] {
        if (!life.expired()) fn();
    });
}

template <class F, class... Args> void Raise(const F& handler, const Args&... args) {
    if (handler) handler(args...);
}

}  // namespace

AdColony::Events& AdColony::events() { return S().events; }

void AdColony::Configure(const std::string& appId, const AppOptions& options, const std::vector<std::string>& zoneIds) {
    std::string zones;
    for (const auto& z : zoneIds) zones += (zones.empty() ? "" : ",") + z;
    S().log.Add("Configure " + appId + " user=" + options.UserId + " zones=" + zones);
    S().options = options;
    S().zoneOrder = zoneIds;
    // An empty id gets no zone record but keeps its place in zoneOrder: with {"", "B"}, B is still
    // the second zone, which ShowAd treats as rewarded.
    for (size_t i = 0; i < zoneIds.size(); ++i)
        if (!zoneIds[i].empty()) S().zones[zoneIds[i]] = Zone{zoneIds[i], AdZoneType::Interstitial, true};
    // The list is built at delivery, so a zone switched off in the meantime is reported as
    // disabled.
    Later(AdScript{}, [] {
        std::vector<Zone> list;
        for (const auto& id : S().zoneOrder)
            if (S().zones.count(id)) list.push_back(S().zones[id]);
        Raise(S().events.OnConfigurationCompleted, list);
    });
}

std::optional<AdColony::Zone> AdColony::GetZone(const std::string& zoneId) {
    auto it = S().zones.find(zoneId);
    if (it == S().zones.end()) return std::nullopt;
    return it->second;
}

void AdColony::RequestInterstitialAd(const std::string& zoneId, const AdOptions* options) {
    S().log.Add("RequestInterstitialAd " + zoneId +
                (options ? std::string(" prePopup=") + (options->ShowPrePopup ? "1" : "0") +
                               " postPopup=" + (options->ShowPostPopup ? "1" : "0")
                         : std::string()));
    // Taken before the zone is checked, so a request for an unknown or disabled zone uses up a
    // script too.
    const AdScript script = S().scripts.Next();
    if (script.fill == AdScript::Fill::Never) return;
    // A script that says Filled still fails when the zone is unknown or disabled at the time of
    // the request.
    if (script.fill != AdScript::Fill::Filled || !GetZone(zoneId) || !GetZone(zoneId)->Enabled) {
        Later(script, [zoneId] { Raise(S().events.OnRequestInterstitialFailedWithZone, zoneId); });
        return;
    }
    auto ad = std::make_shared<InterstitialAd>(InterstitialAd{zoneId, "ad-" + std::to_string(++S().nextAd)});
    S().adScripts[ad.get()] = script;
    Later(script, [ad, script] {
        Raise(S().events.OnRequestInterstitial, ad);
        // The second delay starts when the ad is delivered, so OnExpiring comes a further scripted
        // pause after OnRequestInterstitial.
        if (script.expires)
            Later(script, [ad] {
                ad->Expired = true;
                Raise(S().events.OnExpiring, ad);
            });
    });
}

void AdColony::ShowAd(const Ad& ad) {
    S().log.Add("ShowAd " + (ad ? ad->ZoneId + " " + ad->Id : std::string("none")));
    if (!ad) return;
    auto it = S().adScripts.find(ad.get());
    if (it == S().adScripts.end()) return;  // shown once already
    const AdScript script = it->second;
    // Erased before the play mode is looked at, so an ad that never opens is used up as well.
    S().adScripts.erase(it);
    if (script.play == AdScript::Play::NeverOpens) return;

    const bool rewarded = S().zoneOrder.size() > 1 && ad->ZoneId == S().zoneOrder[1];
    // Shared by every copy of close (button, countdown, scripted step), so OnClosed is raised once
    // whichever comes first.
    auto closed = std::make_shared<bool>(false);
    auto close = [ad, closed] {
        if (*closed) return;
        *closed = true;
        AdCard::Close(S().card.get());
        Raise(S().events.OnClosed, ad);
    };
    auto reward = [ad, success = script.rewardSuccess] {
        Raise(S().events.OnRewardGranted, ad->ZoneId, success, std::string("coins"), 1);
    };
    auto granted = [reward, close, life = std::weak_ptr<char>(S().life)] {
        reward();
        // The card stays up one second after the reward; if the player closes it in that second,
        // this later close does nothing.
        DeliverAfterSeconds(1, [close, life] {
            if (!life.expired()) close();
        });
    };
    AdCard::Close(S().card.get());
    S().card = AdCard::Open({"AdColony", rewarded ? "Rewarded video" : "Interstitial", ad->ZoneId,
                             rewarded && script.interactive, close, granted});

    std::vector<std::function<void()>> steps;
    auto guarded = [life = std::weak_ptr<char>(S().life)](std::function<void()> fn) {
        return [life, fn] {
            if (!life.expired()) fn();
        };
    };
    steps.push_back(guarded([ad] { Raise(S().events.OnOpened, ad); }));
    if (script.click) steps.push_back(guarded([ad] { Raise(S().events.OnClicked, ad); }));
    // With no card there is no countdown component, so a timer of the same length grants the
    // reward.
    if (script.interactive && rewarded && !S().card)
        steps.push_back(guarded([granted] { DeliverAfterSeconds(AdCard::kCountdownSeconds, granted); }));
    // An interactive ad gets no scripted ending: its close button or countdown ends it.
    if (!script.interactive) {
        switch (script.play) {
            case AdScript::Play::Completes:
                if (rewarded) steps.push_back(guarded(reward));
                steps.push_back(guarded(close));
                break;
            case AdScript::Play::ClosesEarly: steps.push_back(guarded(close)); break;
            case AdScript::Play::CloseBeforeReward:
                steps.push_back(guarded(close));
                if (rewarded) steps.push_back(guarded(reward));
                break;
            // Other play modes add no step, so neither a close nor a reward is scripted.
            default: break;
        }
    }
    DeliverSteps(script, std::move(steps));
}

AdScriptQueue& AdColony::scripts() { return S().scripts; }

void AdColony::SetZoneEnabled(const std::string& zoneId, bool enabled) {
    auto it = S().zones.find(zoneId);
    if (it != S().zones.end()) it->second.Enabled = enabled;
}

const AdColony::AppOptions& AdColony::lastOptions() { return S().options; }
CallLog& AdColony::log() { return S().log; }
// The new State also has empty events, so handlers must be subscribed again.
void AdColony::Reset() { S() = State{}; }

}  // namespace plugins
