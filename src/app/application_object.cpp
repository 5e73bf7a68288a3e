/*
 * Drains a process-wide queue of actions once a frame and then polls reachability, raising an
 * event when the value changes. Push topics are rebuilt when a token arrives or the push option
 * changes; a language change rebuilds the language topics alone. Each token also starts an upload
 * that repeats until it succeeds or a newer token replaces it. The time zone table read here
 * supplies the offset topics to leave before the current one is joined.
 */
#include "app/application_object.hpp"

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <span>
#include <sstream>

#include "app/core_links.hpp"
#include "app/g.hpp"
#include "app/settings.hpp"
#include "engine/log.hpp"
#include "engine/parse.hpp"
#include "engine/strings.hpp"
#include "engine/time.hpp"
#include "plugins/push_messaging.hpp"

namespace {

// The mutex guards the deque while actions are added, taken or cleared, not while one runs.
struct MainThreadQueue {
    std::mutex mutex;
    std::deque<std::function<void()>> actions;
};

MainThreadQueue& Queue() {
    // Built on first use, so code that runs before main can already queue work.
    static MainThreadQueue q;
    return q;
}

// "-9:30", "5:45:30", "0" -> seconds.
bool ParseOffset(const std::string& text, int& seconds) {
    if (text.empty()) return false;
    const bool negative = text[0] == '-';
    // The sign is cut off here and applied to the total at the end: "-9:30" gives 9 * 3600 + 30 *
    // 60 = 34200, then -34200.
    const std::vector<std::string> pieces = engine::Split(std::string_view(text).substr(negative ? 1 : 0), ':');
    // Hours, then minutes and seconds of at most 59.
    static constexpr int kMax[3] = {99, 59, 59}, kUnit[3] = {3600, 60, 1};
    if (pieces.size() > 3) return false;
    seconds = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        // Digits only, so a second sign or a blank inside a piece fails the whole text.
        if (pieces[i].empty() || pieces[i].find_first_not_of("0123456789") != std::string::npos) return false;
        const std::optional<int> v = engine::ParseInt<int>(pieces[i], 0, kMax[i]);
        if (!v) return false;
        seconds += *v * kUnit[i];
    }
    if (negative) seconds = -seconds;
    return true;
}

}  // namespace

void ApplicationObject::ExecuteOnMainThread(std::function<void()> action) {
    // An empty function is refused here because calling it in Update would throw.
    if (!action) return;
    std::lock_guard lock(Queue().mutex);
    Queue().actions.push_back(std::move(action));
}

void ApplicationObject::ExecuteOnMainThread(engine::Ref<engine::Component> owner, std::function<void()> action) {
    ExecuteOnMainThread([owner, action = std::move(action)] {
        // Tested when the action is run, not when it is queued; an owner already being destroyed
        // counts as gone.
        if (owner && !owner->isDestroying()) action();
    });
}

void ApplicationObject::ExecuteOnMainThread(std::weak_ptr<void> owner, std::function<void()> action) {
    ExecuteOnMainThread([owner = std::move(owner), action = std::move(action)] {
        // This only asks whether the owner still exists; it does not keep it alive while the
        // action runs.
        if (!owner.expired()) action();
    });
}

void ApplicationObject::ClearMainThreadQueue() {
    std::lock_guard lock(Queue().mutex);
    Queue().actions.clear();
}

void ApplicationObject::Awake() {
    // The lowest double makes the first poll due whatever the clock reads.
    _lastNetworkReachabilityCheckTime = std::numeric_limits<double>::lowest();
    // The callbacks hold a reference they can test, because this class never removes them and they
    // may be called after the component is gone.
    engine::Ref<ApplicationObject> self(this);
    plugins::PushMessaging::AddTokenReceived([self](const std::string& token) {
        if (self) self->OnTokenReceived(token);
    });
    plugins::PushMessaging::AddMessageReceived([self](const plugins::PushMessage& message) {
        if (!self || BuildSettings::Build() != BuildType::Test) return;
        std::string json = "{\"From\":\"" + message.from + "\",\"Data\":{";
        bool first = true;
        for (const auto& [k, v] : message.data) {
            json += (first ? "\"" : ",\"") + k + "\":\"" + v + "\"";
            first = false;
        }
        engine::Log::Info("Received a new message from: " + json + "}}");
    });
}

const std::vector<TimeZoneInfo>& ApplicationObject::timeZones() const {
    // A flag rather than a test for an empty list, so a table that could not be read is not tried
    // again on each call.
    if (!_timeZonesLoaded) {
        _timeZoneInfos = LoadTimeZones();
        _timeZonesLoaded = true;
    }
    return _timeZoneInfos;
}

void ApplicationObject::OnEnable() {
    G::EventSystem().RegisterListener<::OnPushStateChanged>(this, &ApplicationObject::OnPushStateChanged);
    G::EventSystem().RegisterListener<::OnLanguageChanged>(this, &ApplicationObject::OnLanguageChanged);
}

void ApplicationObject::OnDisable() {
    if (G::HasEventSystem()) G::EventSystem().UnregisterListenerAll(this);
}

void ApplicationObject::Update() {
    for (;;) {
        std::function<void()> action;
        {
            // The lock ends with this block, before the action runs, so an action may queue more
            // work without deadlock. Work queued that way runs in this same loop, so an action
            // that always queued itself again would keep the frame from ending.
            std::lock_guard lock(Queue().mutex);
            if (Queue().actions.empty()) break;
            action = std::move(Queue().actions.front());
            // Removed before it runs, so an action that throws is not repeated.
            Queue().actions.pop_front();
        }
        try {
            action();
        } catch (const std::exception& e) {
            // The rest waits for the next frame, and so does this frame's poll.
            engine::Log::Error(std::string("ApplicationObject: a main-thread action failed: ") + e.what());
            return;
        }
    }
    PollReachability();
}

engine::NetworkReachability ApplicationObject::LastNetworkReachability() {
    PollReachability();
    return _lastNetworkReachability;
}

void ApplicationObject::PollReachability() {
    const double now = engine::Time::unscaledTime();
    // The field holds the time the next poll is due: after a poll at 10.0 a call at 10.2 returns
    // here, and one at 10.5 polls again.
    if (_lastNetworkReachabilityCheckTime > now) return;
    const engine::NetworkReachability value = engine::Device::internetReachability();
    _lastNetworkReachabilityCheckTime = now + 0.5;
    if (value == _lastNetworkReachability) return;
    // The value and the next due time are both stored before the event, so a listener that asks
    // for the reachability gets the new value without a nested poll. The starting value is
    // NotReachable, so a first poll that finds the same raises no event.
    _lastNetworkReachability = value;
    G::EventSystem().Trigger(::OnInternetReachabilityChanged{static_cast<int>(value)});
}

std::string ApplicationObject::OffsetText(int offsetSeconds) {
    // Split as a magnitude because division and remainder of a negative number would put a sign in
    // each part. 20700 gives 5 hours, 345 % 60 = 45 minutes and 0 seconds: "05_45_00".
    const int magnitude = offsetSeconds < 0 ? -offsetSeconds : offsetSeconds;
    char text[32];
    std::snprintf(text, sizeof text, "%s%02d_%02d_%02d", offsetSeconds < 0 ? "-" : "", magnitude / 3600,
                  magnitude / 60 % 60, magnitude % 60);
    return text;
}

std::vector<TimeZoneInfo> ApplicationObject::LoadTimeZones(const std::string& tzdataPath) {
    // tzdata.zi: "Z name STDOFF RULES FORMAT [UNTIL]" then continuation lines "STDOFF RULES FORMAT
    // [UNTIL]"; the zone's last line (no UNTIL) holds its base offset today.
    std::ifstream in(tzdataPath);
    // If the file cannot be opened the loop never runs and the result is an empty list.
    std::vector<TimeZoneInfo> zones;
    std::set<int> seen;
    std::string name, line;
    std::vector<std::string> words;
    bool inZone = false;
    while (std::getline(in, line)) {
        // Rule and link lines are most of the file: they end a zone without being split.
        if (line.size() > 1 && (line[0] == 'R' || line[0] == 'L') && (line[1] == ' ' || line[1] == '\t')) {
            inZone = false;
            continue;
        }
        // Split on blanks into f, whose strings keep their storage from line to line.
        size_t count = 0;
        for (size_t at = 0; at < line.size();) {
            at = line.find_first_not_of(" \t\r", at);
            if (at == std::string::npos) break;
            // With no blank after the word the search gives npos, which min turns into the end of
            // the line.
            const size_t end = std::min(line.find_first_of(" \t\r", at), line.size());
            if (count == words.size()) words.emplace_back();
            words[count++].assign(line, at, end - at);
            at = end;
        }
        // Only the first count words belong to this line; those after them may be left from a
        // longer one.
        const std::span<const std::string> f(words.data(), count);
        if (f.empty() || f[0][0] == '#') continue;
        // Index of the STDOFF word: 0 on a continuation line, 2 after "Z name".
        size_t first = 0;
        if (f[0] == "Z" && f.size() > 1) {
            name = f[1];
            first = 2;
        } else if (f[0] == "R" || f[0] == "L" || !inZone) {
            inZone = false;
            continue;
        }
        int offset;
        // A line that is too short or has a bad offset drops the whole zone, since its later
        // continuation lines are then skipped.
        if (f.size() < first + 3 || !ParseOffset(f[first], offset)) {
            inZone = false;
            continue;
        }
        inZone = f.size() > first + 3;  // an UNTIL: the zone goes on in the next line
        // "Z A/B 9 - FMT" has 5 words, 2 + 3, so no UNTIL: it adds A/B with 32400. A later zone
        // with the same offset is left out, so the first name in the file stands for it.
        if (!inZone && seen.insert(offset).second) zones.push_back({name, offset});
    }
    std::stable_sort(zones.begin(), zones.end(),
                     [](const TimeZoneInfo& a, const TimeZoneInfo& b) { return a.baseUtcOffsetSeconds < b.baseUtcOffsetSeconds; });
    return zones;
}

int ApplicationObject::LocalUtcOffsetSeconds() {
    const time_t now = time(nullptr);
    tm local{};
    // Fills the caller's own struct, unlike localtime, whose result is shared between calls.
    localtime_r(&now, &local);
    return static_cast<int>(local.tm_gmtoff);
}

namespace {
std::string PlatformTopic() {
    switch (engine::Device::platform()) {
        case engine::RuntimePlatform::Android: return "platform.android";
        case engine::RuntimePlatform::IPhonePlayer: return "platform.ios";
        // Empty means there is no platform topic, and the caller tests for it.
        default: return "";
    }
}
}  // namespace

void ApplicationObject::RefreshPushTopics() {
    const std::string platform = PlatformTopic();
    // Everything is left before anything is joined; the other order would undo the new
    // subscriptions. With the push option off, leaving is all that happens.
    plugins::PushMessaging::Unsubscribe("all");
    if (!platform.empty()) plugins::PushMessaging::Unsubscribe(platform);
    // Which offset was joined earlier is not recorded, so the topic of each offset in the table is
    // left.
    for (const TimeZoneInfo& zone : timeZones())
        plugins::PushMessaging::Unsubscribe("timezone." + OffsetText(zone.baseUtcOffsetSeconds));
    if (CoreLinks::I().pushOptionOn()) {
        plugins::PushMessaging::Subscribe("all");
        if (!platform.empty()) plugins::PushMessaging::Subscribe(platform);
        const int offset = LocalUtcOffsetSeconds();
        engine::Log::Info("UtcOffset: " + OffsetText(offset));
        plugins::PushMessaging::Subscribe("timezone." + OffsetText(offset));
    }
    RefreshLanguageTopic();
}

void ApplicationObject::RefreshLanguageTopic() {
    std::vector<std::string> codes = CoreLinks::I().languageCodes();
    // unique drops only neighbouring repeats, so the codes are sorted first.
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    for (const auto& code : codes) plugins::PushMessaging::Unsubscribe("language." + code);
    if (!CoreLinks::I().pushOptionOn()) return;
    // Until the server client knows the language there is no language topic to join.
    const std::string language = CoreLinks::I().currentLanguage();
    if (!language.empty()) plugins::PushMessaging::Subscribe("language." + language);
}

void ApplicationObject::OnPushStateChanged() { RefreshPushTopics(); }
void ApplicationObject::OnLanguageChanged() { RefreshLanguageTopic(); }

void ApplicationObject::OnTokenReceived(const std::string& token) {
    if (BuildSettings::Build() == BuildType::Test) engine::Log::Info("Received Registration Token: ");
    RefreshPushTopics();
    // The counter is raised before it is passed, so this upload holds the newest number and
    // earlier ones stop matching.
    StartTask(UploadToken(token, ++_tokenGeneration));
}

engine::Task ApplicationObject::UploadToken(std::string token, uint64_t generation) {
    // Callbacks are named std::function locals: GCC 12 destroys lambda temporaries converted to
    // std::function inside a coroutine body twice.
    const std::function<bool()> current = [this, generation] { return generation == _tokenGeneration; };
    // Also true for an outdated upload, so that it wakes and ends instead of waiting for a
    // connection; hence the second test of current after the wait.
    const std::function<bool()> mayUpload = [current] {
        return !current() || (CoreLinks::I().isConnected() && CoreLinks::I().isLoggedIn());
    };
    auto result = std::make_shared<int>(-1);  // -1 waiting, 0 ok, 1 error
    const std::function<void(bool)> onResult = [result](bool isError) { *result = isError ? 1 : 0; };
    const std::function<bool()> answered = [result] { return *result >= 0; };
    while (current()) {
        co_await engine::WaitUntil(mayUpload);
        if (!current()) co_return;
        *result = -1;
        // The result is set back to -1 before this call because the answer can come inside it, as
        // when there is no socket.
        CoreLinks::I().uploadPushToken(token, onResult);
        co_await engine::WaitUntil(answered);
        if (*result == 0) co_return;
        // A failed upload pauses five seconds before the loop tests again whether its token is
        // still the newest.
        co_await engine::WaitRealtime(5.0);
    }
}
