#include "net/net_st.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <exception>
#include <string_view>
#include <vector>

#include "app/device_services.hpp"
#include "app/wall_clock.hpp"
#include "engine/engine.hpp"
#include "engine/world.hpp"
#include "app/settings.hpp"
#include "app/std.hpp"
#include "engine/device.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/strings.hpp"

namespace {

// The store's two constants. Changing either makes every value saved before read as its
// default, and the hash seed also derives the account password and marks the e-mail link, so
// both stay the same in every build.
//
// The scramble swaps bit 5 with bit 2 and bit 4 with bit 0 of each code unit's low six bits.
// Both pairs hold equal bits in ',' (0x2C), so the comma maps to itself and no other character
// (a key's letters, digits and '_' included) can become the comma that joins the key list.
constexpr uint32_t kHashSeed = 0x2D5A9E3Bu;

// The scramble of a code unit's low six bits, by value.
constexpr std::array<uint8_t, 64> kScrambled6 = [] {
    std::array<uint8_t, 64> table{};
    for (unsigned low = 0; low < 64; ++low) {
        const unsigned b5 = (low >> 5) & 1, b4 = (low >> 4) & 1, b2 = (low >> 2) & 1, b0 = low & 1;
        table[low] = uint8_t((low & 0b001010) | (b2 << 5) | (b0 << 4) | (b5 << 2) | b4);
    }
    return table;
}();

// U+FFFD, what a byte that starts no well-formed sequence reads as. Its low six bits (0x3D) hold
// equal bits in both swapped pairs, so the scramble leaves it as it is.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The length of the well-formed UTF-8 sequence at s[i], or 0 when the byte starts none: overlong
// forms, encoded surrogates and code points beyond U+10FFFF start none.
size_t SequenceLength(std::string_view s, size_t i) {
    const auto at = [&](size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u; };
    const unsigned b = at(0);
    const auto cont = [&](size_t k) { return (at(k) & 0xC0) == 0x80; };
    if (b < 0x80) return 1;
    if (b >= 0xC2 && b <= 0xDF) return cont(1) ? 2 : 0;
    if (b >= 0xE0 && b <= 0xEF) {
        // E0 needs a second byte from A0 (not overlong), ED one below A0 (no surrogates).
        const unsigned b1 = at(1);
        const bool fits = b == 0xE0 ? b1 >= 0xA0 : b == 0xED ? b1 < 0xA0 : true;
        return cont(1) && cont(2) && fits ? 3 : 0;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        // F0 needs a second byte from 90 (not overlong), F4 one below 90 (up to U+10FFFF).
        const unsigned b1 = at(1);
        const bool fits = b == 0xF0 ? b1 >= 0x90 : b == 0xF4 ? b1 < 0x90 : true;
        return cont(1) && cont(2) && cont(3) && fits ? 4 : 0;
    }
    return 0;
}

// Appends the scramble of s: the bytes of decoding it to UTF-16 (a byte that starts no
// well-formed sequence as U+FFFD), scrambling every code unit and encoding the units again, with
// no UTF-16 text between. The scramble keeps a unit's upper ten bits, so every code point keeps
// its encoded length and only payload bits move: a basic-plane code point's low six (its last
// byte's), and for one beyond it the low six of each half of its surrogate pair, bits 0-5 and
// 10-15 of the code point.
void AppendScrambled(std::string& out, std::string_view s) {
    size_t w = out.size();
    out.resize(w + s.size());  // exact unless a byte is replaced
    char* p = out.data();
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            p[w++] = static_cast<char>((b & 0xC0) | kScrambled6[b & 0x3F]);
            ++i;
            continue;
        }
        const size_t len = SequenceLength(s, i);
        if (len == 0) {
            out.resize(out.size() + kReplacement.size() - 1);
            p = out.data();
            for (char c : kReplacement) p[w++] = c;
            ++i;
        } else if (len < 4) {
            for (size_t k = 0; k + 1 < len; ++k) p[w++] = s[i + k];
            p[w++] = static_cast<char>(0x80 | kScrambled6[static_cast<unsigned char>(s[i + len - 1]) & 0x3F]);
            i += len;
        } else {
            uint32_t cp = (b & 0x07u) << 18;
            for (size_t k = 1; k < 4; ++k) cp |= uint32_t(static_cast<unsigned char>(s[i + k]) & 0x3F) << (18 - 6 * k);
            cp = (cp & ~0xFC3Fu) | (uint32_t(kScrambled6[(cp >> 10) & 0x3F]) << 10) | kScrambled6[cp & 0x3F];
            p[w++] = static_cast<char>(0xF0 | (cp >> 18));
            p[w++] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            p[w++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            p[w++] = static_cast<char>(0x80 | (cp & 0x3F));
            i += 4;
        }
    }
}

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64Encode(std::string_view bytes) {
    std::string out((bytes.size() + 2) / 3 * 4, '=');
    char* p = out.data();
    const auto byte = [&](size_t k) { return uint32_t(uint8_t(bytes[k])); };
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3, p += 4) {
        const uint32_t v = (byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2);
        p[0] = kBase64Alphabet[(v >> 18) & 63];
        p[1] = kBase64Alphabet[(v >> 12) & 63];
        p[2] = kBase64Alphabet[(v >> 6) & 63];
        p[3] = kBase64Alphabet[v & 63];
    }
    if (i < bytes.size()) {
        const uint32_t v = (byte(i) << 16) | (i + 1 < bytes.size() ? byte(i + 1) << 8 : 0);
        p[0] = kBase64Alphabet[(v >> 18) & 63];
        p[1] = kBase64Alphabet[(v >> 12) & 63];
        if (i + 1 < bytes.size()) p[2] = kBase64Alphabet[(v >> 6) & 63];
    }
    return out;
}

// Strict RFC 4648 with padding, so one text per byte string; nullopt for anything else.
std::optional<std::string> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        const int pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=' && text[i + 3] == '=') : 0;
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + k];
            int d = 0;
            if (k >= 4 - pad) {
                if (c != '=') return std::nullopt;
            } else if ((d = value(c)) < 0) {
                return std::nullopt;
            }
            v = (v << 6) | uint32_t(d);
        }
        // Only the canonical text of the bytes: bits beyond the last byte must be zero.
        if ((pad == 1 && (v & 0xFF) != 0) || (pad == 2 && (v & 0xFFFF) != 0)) return std::nullopt;
        out.push_back(static_cast<char>((v >> 16) & 0xFF));
        if (pad < 2) out.push_back(static_cast<char>((v >> 8) & 0xFF));
        if (pad < 1) out.push_back(static_cast<char>(v & 0xFF));
    }
    return out;
}

std::string LowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// A value as it will read back: text, so malformed UTF-8 is mended (each byte that starts no
// well-formed sequence becomes U+FFFD) before it is checked. Zero bytes leave GetHash unchanged,
// so a NUL could be slipped into a stored value unnoticed; values hold none (each becomes U+FFFD)
// and an entry with one is refused. The value itself when it needs no mending, else its mended
// copy, kept in mended.
std::string_view AsText(std::string_view value, std::string& mended) {
    // The length of the text at i; 0 for a NUL and for a byte that starts no sequence.
    const auto length = [&](size_t i) { return value[i] == '\0' ? 0 : SequenceLength(value, i); };
    size_t i = 0;
    for (size_t len; i < value.size() && (len = length(i)) != 0;) i += len;
    if (i == value.size()) return value;
    mended.assign(value.substr(0, i));
    while (i < value.size()) {
        const size_t len = length(i);
        if (len == 0) {
            mended += kReplacement;
            ++i;
        } else {
            mended.append(value.substr(i, len));
            i += len;
        }
    }
    return mended;
}

// GetHash of a followed by b, without joining them.
int HashOfJoined(std::string_view a, std::string_view b) {
    if (a.empty() && b.empty()) return 0;
    uint32_t first = kHashSeed, second = kHashSeed;
    for (std::string_view part : {b, a})
        for (size_t i = part.size(); i-- > 0;) {
            const uint32_t byte = static_cast<unsigned char>(part[i]);
            second += byte;
            first ^= byte << (second & 31);
        }
    const auto signedFirst = static_cast<int32_t>(first);
    const auto mixed = static_cast<int32_t>((first << 1) ^ static_cast<uint32_t>(signedFirst >> 1));
    // INT_MIN has no positive counterpart and stays as it is.
    return mixed < 0 && mixed != INT_MIN ? -mixed : mixed;
}

// The check of a value: GetHash of the device's identifier followed by the value. The engine's
// identifier is kept in the data folder, so it stays the same across restarts.
std::string CheckOf(std::string_view value) {
    return std::to_string(HashOfJoined(engine::Device::deviceUniqueIdentifier(), value));
}

}  // namespace

std::unique_ptr<Net_ST>& Net_ST::Instance() {
    static std::unique_ptr<Net_ST> instance;
    return instance;
}

Net_ST& Net_ST::I() {
    auto& instance = Instance();
    if (!instance) instance.reset(new Net_ST());
    return *instance;
}

void Net_ST::Reset() { Instance().reset(); }

Net_ST::~Net_ST() {
    if (NetSocket* socket = m_netSocket.get()) socket->SetClient(nullptr);
}

NetSocket* Net_ST::Socket() {
    if (!m_netSocket && engine::Engine::Exists() && engine::World::HasCurrent()) {
        NetSocket* socket = NetSocket::FindOrCreate();
        socket->SetClient(this);
        m_netSocket = socket;
    }
    return m_netSocket.get();
}

Net_ST::Net_ST() {
    Device::LogStartupTime("NetST.InitStart");
    m_Time_Heart_Charge = m_Time_Heart2_Charge = WallClock::Now();
    // The store reads no state of this object, so it may be used while the object is being made.
    m_LANG = LowerAscii(LOADTEXT("SELECT_LANG", ""));
    m_FLAG = LowerAscii(LOADTEXT("SELECT_FLAG", "none"));
    LANG_TABLE = {
        {"Korean", "ko"},         {"Portuguese", "pt"},    {"Spanish", "es"},
        {"German", "de"},         {"Russian", "ru"},       {"Arabic", "ar"},
        {"French", "fr"},         {"Indonesian", "id"},    {"Italian", "it"},
        {"Chinese", "zh_cn"},     {"ChineseSimplified", "zh_cn"}, {"ChineseTraditional", "zh_tw"},
        {"Japanese", "ja"},       {"Vietnamese", "vi"},    {"Thai", "th"},
        {"Afrikaans", "af"},      {"Basque", "eu"},        {"Belarusian", "be"},
        {"Bulgarian", "bg"},      {"Catalan", "ca"},       {"Czech", "cs"},
        {"Danish", "da"},         {"Dutch", "nl"},         {"Estonian", "et"},
        {"Faroese", "fo"},        {"Finnish", "fi"},       {"Greek", "el"},
        {"Hebrew", "he"},         {"Icelandic", "is"},     {"Latvian", "lv"},
        {"Lithuanian", "lt"},     {"Norwegian", "no"},     {"Polish", "pl"},
        {"Romanian", "ro"},       {"SerboCroatian", "hr"}, {"Slovak", "sk"},
        {"Slovenian", "sl"},      {"Swedish", "sv"},       {"Turkish", "tr"},
        {"Ukrainian", "uk"},      {"Hungarian", "hu"},     {"Unknown", "en"},
        {"English", "en"},
    };
    if (m_LANG.empty()) {
        const auto it = LANG_TABLE.find(std::string(engine::ToString(engine::Device::systemLanguage())));
        m_LANG = it != LANG_TABLE.end() ? it->second : "en";
    }
    // "Net Socket" is made by the first call that needs the transport: the store alone (read by
    // the managers at start-up) does not open the connection's object.
    Device::LogStartupTime("NetST.InitEnd");
}

std::string Net_ST::Invers_233(const std::string& result) {
    std::string out;
    AppendScrambled(out, result);
    return out;
}

int Net_ST::GetHash(const std::string& text) { return HashOfJoined(text, {}); }

std::string Net_ST::LOADTEXT(const std::string& _key, const std::string& _default) {
    // Stored entries are Base64, so a text outside its alphabet marks a missing key in one read.
    static const std::string kMissing = "?";
    const std::string raw = engine::Prefs::GetString(Invers_233(_key), kMissing);
    if (raw == kMissing) return _default;
    const std::optional<std::string> bytes = Base64Decode(raw);
    const std::string text = bytes ? Invers_233(*bytes) : std::string();
    const size_t comma = text.find(',');
    if (!bytes || comma == std::string::npos || text.find('\0') != std::string::npos) {
        if (BuildSettings::Build() == BuildType::Test) engine::Log::Warning("Error LOADTEXT");
        return _default;
    }
    std::string value = text.substr(comma + 1);
    return text.compare(0, comma, CheckOf(value)) == 0 ? value : _default;
}

namespace {

const std::string& SavedKeyListName() {
    static const std::string name = Net_ST::Invers_233(Net_ST::kSaveKeyListKey);
    return name;
}

}  // namespace

const std::vector<std::string>& Net_ST::SavedKeyNames() {
    static const std::string kMissing = "?";
    std::string raw = engine::Prefs::GetString(SavedKeyListName(), kMissing);
    if (raw != savedKeysRaw_) {
        savedKeys_ = engine::Split(LOADTEXT(kSaveKeyListKey, ""), ',');
        savedKeysRaw_ = std::move(raw);
    }
    return savedKeys_;
}

void Net_ST::SAVETEXT(const std::string& _key, const std::optional<std::string>& _val) {
    const std::string name = Invers_233(_key);
    std::string mended;
    const std::string_view value = AsText(_val ? std::string_view(*_val) : std::string_view(), mended);
    // The value and the key list it joins are one commit.
    engine::Prefs::Transaction transaction;
    // The check and the value are both whole text and the comma maps to itself, so scrambling
    // them one by one gives the bytes of scrambling them joined.
    std::string scrambled = Invers_233(CheckOf(value));
    scrambled.reserve(scrambled.size() + 1 + value.size());
    scrambled.push_back(',');
    AppendScrambled(scrambled, value);
    std::string entry = Base64Encode(scrambled);
    engine::Prefs::SetString(name, entry);
    if (name == SavedKeyListName()) {
        savedKeys_ = engine::Split(value, ',');
        savedKeysRaw_ = std::move(entry);
    }
    SAVETEXT_keys(name);
}

void Net_ST::SAVETEXT_keys(const std::string& _key) {
    const std::vector<std::string>& listed = SavedKeyNames();
    if (_key.empty() || std::find(listed.begin(), listed.end(), _key) != listed.end()) return;
    std::vector<std::string> names = listed;
    names.push_back(_key);
    for (auto it = names.begin(); it != names.end(); ++it) {
        if (it->empty()) {
            names.erase(it);
            break;
        }
    }
    std::string joined;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i) joined.push_back(',');
        joined += names[i];
    }
    SAVETEXT(kSaveKeyListKey, joined);
}

void Net_ST::ACCOUNT_Init() {
    engine::Prefs::Transaction transaction;
    const bool policy = STD::I().MAINMENU_POLICY();
    const std::string offList = LOADTEXT("BIG_BANNER_OFFLIST", "");
    const std::string offTime = LOADTEXT("BIG_BANNER_OFFTIME", "0");
    for (const std::string& name : engine::Split(LOADTEXT(kSaveKeyListKey, ""), ',')) {
        if (name.empty()) continue;
        try {
            engine::Prefs::DeleteKey(name);
        } catch (const std::exception& e) {
            // The name is scrambled; still, only debug builds write it.
            if (BuildSettings::Build() == BuildType::Test)
                engine::Log::Error("ACCOUNT_Init [" + name + "]변수 삭제불가 에러:" + e.what());
        }
    }
    STD::I().SetMAINMENU_POLICY(policy);
    SAVETEXT("BIG_BANNER_OFFLIST", offList);
    SAVETEXT("BIG_BANNER_OFFTIME", offTime);
}
