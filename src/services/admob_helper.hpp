#pragma once
// The AdMob test-device gate: in Test builds only devices on the shipped list may load ads.
#include <string>
#include <vector>

#include "plugins/admob.hpp"

class AdmobHelper {
public:
    static std::vector<std::string> TestDeviceIds;

    // From "ClientSettings/AdmobTestDeviceIds": CSV lines, a header first; the third field of
    // each further line is an id. A missing or empty resource leaves the list empty.
    static void LoadTestDeviceIds();
    static void ParseTestDeviceIds(const std::string& text);
    static bool CheckAdmobTestDevice();
    static std::string GetAdmobDeviceId();
    static plugins::Admob::AdRequestBuilder& CheckRequest(plugins::Admob::AdRequestBuilder& builder);
    // Lower-case hex MD5 of the UTF-8 bytes.
    static std::string Md5Sum(const std::string& text);
};
