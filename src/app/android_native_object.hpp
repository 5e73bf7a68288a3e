#pragma once
// The bridge to the maker's Android library for the install referrer, and the attribution
// switch.
#include <functional>
#include <string>
#include <vector>

#include "engine/object.hpp"

class AndroidNativeObject : public engine::Component {
public:
    // The library may never answer; a request then ends with an empty referrer.
    static constexpr double kReferrerTimeoutSeconds = 5.0;

    // Off Android: releases any waiting request and ends at once without calling back.
    engine::Task ProcessRequestInstallReferrerString(std::function<void(const std::string&)> callbackAction);
    // The library's answer (an engine message); every waiting request gets it.
    void ReceiveInstallReferrerString(const std::string& referrerString);

    size_t waitingRequests() const { return _onReceiveInstallReferrerAction.size(); }

    void Awake() override;

private:
    std::vector<std::function<void(const std::string&)>> _onReceiveInstallReferrerAction;
};

class AppsFlyerManager : public engine::Component {
public:
    bool IsInitialized() const { return _isInitialized; }
    // Marks attribution on for the publishers that use it.
    void Init();
    // Accepted and ignored: nothing is reported to any service. revenue is in US dollars.
    void LogPurchase(const std::string& storeType, const std::string& sku, const std::string& paymentId,
                     const std::string& revenue) {}

private:
    bool _isInitialized = false;
};
