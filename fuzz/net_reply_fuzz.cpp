// The reply dispatch of the game-server client, without a socket: a request is queued as a
// builder queues it, and the input is handed to Receive_Parse as the line that answers it (with
// its check value made right, so the handlers behind the check are reached), or as a push.
#include <memory>
#include <string>

#include "engine/object.hpp"
#include "engine/prefs.hpp"
#include "net/msg_paser.hpp"
#include "net/net_socket.hpp"
#include "net/net_st.hpp"
#include "support/fuzz_env.hpp"

namespace {

// A receiver that reads every field it is given, as the screens do.
class Reader : public MSG_Event {
public:
    void Event(MSG_TYPE, MSG_paser* m) override {
        if (!m) return;
        for (int i = 0; i < 1000 && m->seek_old != -1; ++i) {
            m->NextToken();
            m->GetText();
        }
    }
};

struct Request {
    MSG_TYPE type;
    const char* line;
};

// The requests whose answers have their own handling, and a few plain ones.
const Request kRequests[] = {
    {MSG_TYPE::LOGIN, "login||id|pw|en|and"},
    {MSG_TYPE::LOGIN_SOCIAL, "login_s||fb|id|token|en|and"},
    {MSG_TYPE::LOGIN_LOSTPASS, "login_p||id|token|en|and"},
    {MSG_TYPE::INVEN_DB, "inven||db|"},
    {MSG_TYPE::INVEN_NOW, "inven||now"},
    {MSG_TYPE::INVEN_MONEY, "inven||money"},
    {MSG_TYPE::INVEN_BUY, "inven||buy|1:1"},
    {MSG_TYPE::INVEN_ADD, "inven||add|1:1"},
    {MSG_TYPE::INVEN_USE, "inven||use|1:1"},
    {MSG_TYPE::INVEN_SELL, "inven||sell|1:1"},
    {MSG_TYPE::INVEN_DEL, "inven||del|1:1"},
    {MSG_TYPE::JOIN, "jo||id|pw|||||0|google|"},
    {MSG_TYPE::VALUE_GET, "ge||gem|gold|heart"},
    {MSG_TYPE::VALUE_SET, "se||gem|1"},
    {MSG_TYPE::MAIL_LIST, "m_l||0|20"},
    {MSG_TYPE::RANK_MY, "rank_my||week|0|20"},
    {MSG_TYPE::LOGOUT, "logout||"},
    {MSG_TYPE::NONE, ""},  // nothing queued
};
constexpr int kRequestCount = int(sizeof kRequests / sizeof kRequests[0]);

const MSG_TYPE kPushes[] = {MSG_TYPE::SERVER_ALERT, MSG_TYPE::CHAT_MSG, MSG_TYPE::PVP_MSG, MSG_TYPE::SERVER_CONNECT};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Engine();
    fuzz::Input in(data, size);
    const uint8_t choice = in.Byte();
    const uint8_t mode = in.Byte();
    const std::string rest = in.Rest();

    Net_ST& net = Net_ST::I();
    NetSocket* socket = net.Socket();
    // No address: a connect attempt ends at once and nothing goes out.
    socket->Configure({"", 0, 0x5A17u, 0, [] { return false; }});
    auto reader = std::make_shared<Reader>();
    net.Regist_AlertForm(reader.get());
    net.Regist_AlertForm_PVP(reader.get());
    net.Regist_AlertForm_CHAT(reader.get());

    if (mode & 0x80) {
        net.SYSTEM_MESSAGE(kPushes[mode % 4], rest);
    } else {
        const Request& r = kRequests[choice % kRequestCount];
        if (r.type != MSG_TYPE::NONE) net.Send(reader, r.type, r.line);
        std::string line = rest;
        if (mode & 1) {
            // The command word of the request, the right check value, then the input.
            const std::string line0 = r.line;
            const std::string word = line0.substr(0, line0.find('|'));
            line = word + "|" + std::to_string(socket->Chunk8(rest)) + "|" + rest;
        }
        net.Receive_Parse(line);
    }
    Net_ST::Reset();
    // Each input starts from an empty store.
    engine::Prefs::DeleteAll();
    return 0;
}
