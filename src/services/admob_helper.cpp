/*
 * Reads the list of test-device ids, compares this device's own id with it and adds the listed ids
 * to ad requests. TestDeviceIds is the shared state: load it before CheckAdmobTestDevice or
 * CheckRequest, which read it as it stands.
 */
#include "services/admob_helper.hpp"

#include <openssl/evp.h>

#include <cctype>

#include "app/settings.hpp"
#include "engine/resources.hpp"
#include "engine/strings.hpp"
#include "plugins/android_bridge.hpp"

std::vector<std::string> AdmobHelper::TestDeviceIds;


void AdmobHelper::LoadTestDeviceIds() {
    TestDeviceIds.clear();
    if (auto text = engine::Resources::LoadText("ClientSettings/AdmobTestDeviceIds")) ParseTestDeviceIds(*text);
}

void AdmobHelper::ParseTestDeviceIds(const std::string& text) {
    TestDeviceIds.clear();
    size_t start = 0;
    bool header = true;
    while (start <= text.size()) {
        // Only CR LF ends a line. With a header line and then "a,b,ID", the first pass skips the
        // header and the second stores ID.
        size_t end = text.find("\r\n", start);
        const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // One past the size ends the loop after a last line without a line end; the plain size
        // would run it once more.
        start = end == std::string::npos ? text.size() + 1 : end + 2;
        if (header) {
            header = false;
            continue;
        }
        const std::vector<std::string> fields = engine::Split(line, ',');
        if (fields.size() >= 3) TestDeviceIds.push_back(fields[2]);
    }
}

bool AdmobHelper::CheckAdmobTestDevice() {
    if (BuildSettings::Build() == BuildType::Public) return true;
    const std::string id = GetAdmobDeviceId();
    for (const auto& listed : TestDeviceIds)
        if (listed == id) return true;
    return false;
}

std::string AdmobHelper::GetAdmobDeviceId() {
    std::string id = Md5Sum(plugins::AndroidBridge::androidId());
    // The comparison with the list is exact, so listed ids must be in upper case to match.
    for (char& c : id) c = char(std::toupper(static_cast<unsigned char>(c)));
    return id;
}

plugins::Admob::AdRequestBuilder& AdmobHelper::CheckRequest(plugins::Admob::AdRequestBuilder& builder) {
    for (const auto& id : TestDeviceIds) builder.AddTestDevice(id);
    return builder;
}

std::string AdmobHelper::Md5Sum(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: byte 0x3A gives 3, then a.
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 15];
    }
    return out;
}
