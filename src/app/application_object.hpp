#pragma once
// The first kept manager: runs work handed over from other threads on the main thread, polls
// network reachability, keeps the device's push topics in line with the push option and uploads
// the push registration token to the game server.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/event_system.hpp"
#include "engine/device.hpp"
#include "engine/object.hpp"

struct TimeZoneInfo {
    std::string id;
    int baseUtcOffsetSeconds = 0;
};

class ApplicationObject : public engine::Component {
public:
    // Any thread. The action runs during a later frame's step, in queue order.
    static void ExecuteOnMainThread(std::function<void()> action);
    // The same, but the action is dropped if owner has been destroyed by then.
    static void ExecuteOnMainThread(engine::Ref<engine::Component> owner, std::function<void()> action);
    static void ExecuteOnMainThread(std::weak_ptr<void> owner, std::function<void()> action);
    // Drops every queued action (tests: a fresh engine).
    static void ClearMainThreadQueue();

    // Polls when due, then answers the last polled value.
    engine::NetworkReachability LastNetworkReachability();

    // "timezone." topic text of an offset: "09_00_00", "-09_30_00".
    static std::string OffsetText(int offsetSeconds);
    // One zone per distinct base offset, sorted west to east, from the system's zone table.
    static std::vector<TimeZoneInfo> LoadTimeZones(const std::string& tzdataPath = "/usr/share/zoneinfo/tzdata.zi");
    // The local offset now, daylight saving included.
    static int LocalUtcOffsetSeconds();

    // Read from the system's table on first use: most runs never ask.
    const std::vector<TimeZoneInfo>& timeZones() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void RefreshPushTopics();
    void RefreshLanguageTopic();

private:
    void OnPushStateChanged();
    void OnLanguageChanged();
    void PollReachability();
    void OnTokenReceived(const std::string& token);
    engine::Task UploadToken(std::string token, uint64_t generation);

    engine::NetworkReachability _lastNetworkReachability = engine::NetworkReachability::NotReachable;
    double _lastNetworkReachabilityCheckTime = 0;
    mutable std::vector<TimeZoneInfo> _timeZoneInfos;
    mutable bool _timeZonesLoaded = false;
    // Only the newest token is uploaded: an older upload stops when a newer token arrives.
    uint64_t _tokenGeneration = 0;
};
