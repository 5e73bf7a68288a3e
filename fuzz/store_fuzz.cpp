// The scrambled local store: a value planted under a key the program reads, either as raw
// preference text (damaged, from another device, hand-edited) or through the store itself, then
// the readers that start from it: the client's language and flag, the options and the last
// play, the offline player values and wallet, the key list and the account reset.
#include <cstdlib>
#include <memory>
#include <string>

#include "app/std.hpp"
#include "engine/prefs.hpp"
#include "net/net_socket.hpp"
#include "net/net_st.hpp"
#include "support/fuzz_env.hpp"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

const char* const kKeys[] = {
    "SELECT_LANG",          "SELECT_FLAG",          "OPTION_BGM",          "OPTION_FX",          "OPTION_NOTI",
    "PLAYING_STAGE",        "PLAYING_RANK",         "PLAYING_POINT",       "PRIVATE_UP_LIST",    "PRIVATE_VALUE_nick",
    "PRIVATE_VALUE_gem",    "PRIVATE_VALUE_gold",   "PRIVATE_VALUE_heart", "PRIVATE_VALUE_heart2",
    Net_ST::kSaveKeyListKey, "BIG_BANNER_OFFLIST",  "BIG_BANNER_OFFTIME",  "MAINMENU_POLICY",    "Q_LOGIN_MSG",
    "LOGIN_UID",            "LOGIN_PASS",           "userData",            "Stage",
};
constexpr int kKeyCount = int(sizeof kKeys / sizeof kKeys[0]);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Engine();
    fuzz::Input in(data, size);
    const std::string key = kKeys[in.Byte() % kKeyCount];
    const uint8_t mode = in.Byte();
    const std::string value = in.Rest();

    engine::Prefs::DeleteAll();
    Net_ST::Reset();
    STD::Reset();
    if (mode & 1) {
        engine::Prefs::SetString(Net_ST::Invers_233(key), value);
    } else {
        Net_ST::I().SAVETEXT(key, value);
        // Text that is already well-formed reads back unchanged (the key list is also written
        // by every save, its own included).
        if (key != Net_ST::kSaveKeyListKey && value.find('\0') == std::string::npos && net::DecodeUtf8(value) == value)
            Check(Net_ST::I().LOADTEXT(key, "\x01") == value);
    }
    Net_ST::Reset();

    Net_ST& net = Net_ST::I();
    // No address and no network: the client stays offline and reads its own copy.
    net.Socket()->Configure({"", 0, 0x5A17u, 0, [] { return false; }});
    STD::I();
    net.LOADTEXT(key, "");
    net.OFF_Set_Quick_Login();
    net.INVEN_HEART_SEC();
    net.INVEN_HEART2_SEC();
    auto values = std::make_shared<PrivateValues>(
        PrivateValues{{"nick", ""}, {"gem", "0"}, {"gold", "0"}, {"heart", "5"}, {"heart2", "5"}});
    bool done = false;
    net.Socket()->StartTask(net.OFF_Load(values, [&done] { done = true; }, true));
    for (int i = 0; i < 3 && !done; ++i) fuzz::Frame();
    Check(done);
    net.SAVETEXT_keys(Net_ST::Invers_233("FUZZ_KEY"));
    net.ACCOUNT_Init();
    Net_ST::Reset();
    STD::Reset();
    return 0;
}
