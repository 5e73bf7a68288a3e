/*
 * Keeps a stored list of other games up to date and shows games as a self-scrolling row of
 * pictures. Refresh asks the server for a version, fetches the list when that differs from the
 * stored one, and hands over the stored text. RowList holds one object per name; LoadPicture fills
 * and reveals a row, and Scroll centres the visible ones in turn. The remaining functions build
 * links, convert time stamps and credit a reward in stars.
 */
#include "ui/more_games.hpp"

#include <algorithm>
#include <cctype>
#include <ctime>

#include "app/g.hpp"
#include "app/settings.hpp"
#include "engine/device.hpp"
#include "engine/log.hpp"
#include "engine/parse.hpp"
#include "engine/prefs.hpp"
#include "engine/strings.hpp"
#include "net/msg_paser.hpp"
#include "net/net_st.hpp"
#include "net/net_socket.hpp"
#include "net/script_net.hpp"
#include "ui/popup_layout.hpp"
#include "ui/stm.hpp"
#include "widgets/center_on_child.hpp"
#include "widgets/scroll_view.hpp"
#include "widgets/sprite.hpp"
#include "widgets/table.hpp"
#include "widgets/widget.hpp"

namespace ui::more_games {

using engine::SceneObject;
using Clock = std::chrono::system_clock;

namespace {

constexpr int kRowFields = 5;

auto Hold(double seconds, ScrollClock clock) {
    return clock == ScrollClock::Game ? engine::WaitSeconds(seconds) : engine::WaitRealtime(seconds);
}

bool ContainsNoCase(std::string_view text, std::string_view word) {
    auto lower = [](std::string_view s) {
        std::string out(s);
        // The cast matters because std::tolower is undefined for negative values, which bytes of
        // non-ASCII text can be where char is signed.
        for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
        return out;
    };
    return lower(text).find(lower(word)) != std::string::npos;
}

}  // namespace

// Reads a count, then five fields per row, of which the second and fourth are kept. A count that
// is no number gives an empty list. Text that ends early gives the rows completed so far: a count
// of 3 with 12 fields yields two rows.
std::vector<Row> ParseList(const std::string& text) {
    MSG_paser p(text, 0);
    const std::string countField = p.NextToken();
    std::string trimmed = countField;
    auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!trimmed.empty() && blank(trimmed.back())) trimmed.pop_back();
    trimmed.erase(trimmed.begin(), std::find_if_not(trimmed.begin(), trimmed.end(), blank));
    const int count = engine::ParseInt<int>(trimmed).value_or(0);
    std::vector<Row> rows;
    for (int i = 0; i < count; ++i) {
        // A row is complete when all five of its fields are there.
        std::string fields[kRowFields];
        for (auto& f : fields) {
            // Tested before the read, so a parser that reaches its end on the fifth field still
            // gives a complete row.
            if (p.seek_old == -1) return rows;
            f = p.NextToken();
        }
        rows.push_back({fields[1], fields[3]});
    }
    return rows;
}

// Puts the suffix before the file extension: "img/a.png" with "_s" becomes "img/a_s.png". An
// address without an extension gives nullopt.
std::optional<std::string> Variant(const std::string& address, std::string_view suffix) {
    // The host ends at the first '/' after "://" (or is the whole text before any '/').
    size_t pathStart = 0;
    if (size_t scheme = address.find("://"); scheme != std::string::npos) {
        pathStart = address.find('/', scheme + 3);
        // With a scheme but no path there is only a host, and its dots must not pass for an
        // extension.
        if (pathStart == std::string::npos) return std::nullopt;
    }
    const size_t dot = address.rfind('.');
    if (dot == std::string::npos || dot < pathStart) return std::nullopt;
    // A dot in an earlier path segment is no file extension.
    if (address.find('/', dot) != std::string::npos) return std::nullopt;
    return address.substr(0, dot) + std::string(suffix) + address.substr(dot);
}

std::string PlatformWord() {
    switch (engine::Device::platform()) {
        case engine::RuntimePlatform::IPhonePlayer: return "apple";
        case engine::RuntimePlatform::Android: return "google";
        default: return "";
    }
}

bool IsComingSoon(std::string_view product) { return ContainsNoCase(product, "comingsoon"); }

bool IsWebLink(std::string_view product) {
    if (product.size() < 4) return false;
    return ContainsNoCase(product.substr(0, 4), "http");
}

std::optional<std::string> GameLink(const std::string& product) {
    // Tested before the web link, so a web address containing "comingsoon" gives no link either.
    if (product.empty() || IsComingSoon(product)) return std::nullopt;
    if (IsWebLink(product)) return product;
    if (engine::Device::platform() == engine::RuntimePlatform::IPhonePlayer)
        return "https://apps.apple.com/app/id" + engine::PercentEscape(product);
    // Every platform other than iPhone gets this form.
    return "market://details?id=" + engine::PercentEscape(product) + "&referrer=ow_" +
           G::BuildSettings().UrlEncodedProductName();
}

std::string CompanyLink() {
    const BuildSettings& s = G::BuildSettings();
    return s.LinkUrl_OUR_COMPANY + "?referrer=ow_" + s.UrlEncodedProductName();
}

// On success, or when offline, *list receives the stored text, which is empty if none was ever
// saved. After a failed list request it is left untouched, so the caller can tell the two apart.
// The keep parameter is not used for anything else: held by value in the coroutine's frame, it
// keeps its object alive across the waits.
engine::Task Refresh(EventRef sender, std::shared_ptr<void> keep, Ask ask, engine::Component* owner,
                     std::shared_ptr<std::optional<std::string>> list) {
    Net_ST& net = Net_ST::I();
    const bool online = ask == Ask::WhenConnected ? net.IsConnect() : net.Get_State() != SOCKET_STATE::DISCONNECT;
    // The owner may be destroyed during a wait, so it is held as a Ref and tested before use.
    engine::Ref<engine::Component> owned(owner);
    if (online) {
        auto result = std::make_shared<Net_ST::QueueObj>();
        net.OfferWall_ver(sender);
        co_await net.Receive_Coroutine(sender, result);
        // A time-out or an error reads as an empty version.
        std::string version;
        if (result->m_msg_receive) {
            result->m_msg_receive->Skip(1);
            version = result->m_msg_receive->NextToken();
        }
        // An empty version equals the default, so with nothing stored no list is requested; with a
        // version stored it differs, and the list is requested.
        if (version != net.LOADTEXT(kVersionKey, "")) {
            net.OfferWall_list(sender, PlatformWord());
            co_await net.Receive_Coroutine(sender, result);
            if (result->IsError != Net_ST::QueueObj::ERR_TYPE::NONE || !result->m_msg_receive) {
                // A time-out's record has no line: the one sent is logged.
                engine::Log::Error("네트워크 에러 Check_List_0: " + ToString(result->m_netType) +
                                   "[offerwall||list|" + PlatformWord() + "]");
                if (owned)
                    STM::I().Default_Event(owned.get(), &owned->transform(), result->m_netType,
                                           result->m_msg_receive.get());
                co_return;
            }
            MSG_paser& reply = *result->m_msg_receive;
            reply.Skip(1);
            // Version and list belong together: a new version stored beside the old list would
            // make the next refresh skip the download.
            engine::Prefs::Transaction transaction;
            net.SAVETEXT(kVersionKey, version);
            net.SAVETEXT(kListKey, reply.GetText());
        }
    } else if (engine::Device::isDebugBuild()) {
        STM::I().ShowToast("[오프라인] 기존의 리스트 불러오기", "");
    }
    (void)keep;
    *list = net.LOADTEXT(kListKey, "");
}

void RowList::Bind(SceneObject* tableObject, SceneObject* panelObject, SceneObject* templ) {
    table = tableObject;
    panel = panelObject;
    rowTemplate = templ;
    rows.clear();
    if (templ) {
        // The template is itself the first row, so Ensure with its name returns it instead of
        // building another. It stays hidden until its picture arrives.
        rows.emplace_back(templ->name(), templ);
        templ->SetActive(false);
    }
}

void RowList::Reset() {
    // The template is spared because it is listed again below and later rows take their size,
    // scale and layer from it.
    for (auto& [name, row] : rows)
        if (row && row.get() != rowTemplate.get()) SceneObject::Destroy(row.get());
    rows.clear();
    if (rowTemplate) rows.emplace_back(rowTemplate->name(), rowTemplate);
}

SceneObject* RowList::Find(const std::string& name) const {
    for (const auto& [n, row] : rows)
        if (n == name) return row.get();
    return nullptr;
}

// Returns the row of that name, building it if needed; made tells the caller which happened. The
// result is null when a row has to be built and the table or template is gone.
SceneObject* RowList::Ensure(const std::string& name, bool& made) {
    made = false;
    for (const auto& [n, row] : rows)
        if (n == name) return row.get();
    if (!table || !rowTemplate) return nullptr;
    int w = 100, h = 100;
    if (auto* widget = rowTemplate->GetComponent<widgets::UIWidget>()) w = widget->width(), h = widget->height();
    SceneObject* row = layout::PictureRow(table.get(), name, w, h);
    row->transform().SetLocalScale(table->transform().localScale());
    row->SetLayer(rowTemplate->layer());
    // Hidden until LoadPicture has a texture, so Scroll passes over it meanwhile.
    row->SetActive(false);
    rows.emplace_back(name, row);
    made = true;
    return row;
}

void RowList::Relayout() {
    if (auto* t = table ? table->GetComponent<widgets::UITable>() : nullptr) t->Reposition();
    if (auto* v = panel ? panel->GetComponent<widgets::UIScrollView>() : nullptr) v->ResetPosition();
}

engine::Task RowList::LoadPicture(engine::Ref<SceneObject> row, std::string address, std::shared_ptr<bool> arrived) {
    // Shared with the callback, which therefore has a valid place to write even if this coroutine
    // has ended by then.
    auto got = std::make_shared<std::shared_ptr<engine::Texture>>();
    // Named: GCC 12 destroys a lambda temporary converted to std::function in a coroutine twice.
    const std::function<void(STM::Texture2DResult)> onLoaded = [got](STM::Texture2DResult r) { *got = r.m_texture; };
    co_await STM::I().Load_Texture(address, onLoaded);
    co_await engine::NextFrame();
    *arrived = bool(*got);
    // The row may have been destroyed during the waits. The outcome is already in *arrived by
    // then, so the caller learns it either way.
    if (!row) co_return;
    if (*got) {
        if (engine::Transform* poster = row->transform().Find("poster"))
            if (auto* picture = poster->object().GetComponent<widgets::UITexture>()) picture->SetTexture(*got);
        row->SetActive(true);
    } else {
        row->SetActive(false);
    }
}

// Goes round the rows without end once started, and returns at once when there are fewer than two
// rows or nothing to centre with. The string behind centred has to outlive the task, and rows must
// not become empty while it runs, because the index is taken modulo its size.
engine::Task RowList::Scroll(double seconds, ScrollClock clock, std::string* centred) {
    if (rows.size() <= 1) co_return;
    auto* centre = table ? table->GetComponent<widgets::UICenterOnChild>() : nullptr;
    if (!centre) co_return;
    for (size_t i = 0;; ++i) {
        // The size is read anew on each pass, so rows added meanwhile join the round. The
        // reference is used only before the waits, since a vector that grows during one could
        // leave it dangling.
        const auto& row = rows[i % rows.size()].second;
        if (!row || !row->activeSelf()) {
            // A whole round of hidden rows still waits, so the loop never spins.
            if (i % rows.size() == rows.size() - 1) co_await Hold(seconds, clock);
            continue;
        }
        centre->SetEnabled(true);
        centre->CenterOn(&row->transform());
        if (centred) *centred = row->name();
        co_await engine::NextFrame();
        centre->SetEnabled(false);
        co_await Hold(seconds, clock);
    }
}

// Writes local time as digits from year down to second; ParseStamp reads its text as local time
// too.
std::string FormatStamp(Clock::time_point t) {
    const std::time_t seconds = Clock::to_time_t(t);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &local);
    return text;
}

std::optional<Clock::time_point> ParseStamp(const std::string& text) {
    std::optional<std::tm> local = engine::ParseStampDigits(text, 1900);
    if (!local) return std::nullopt;
    // Saved first because mktime corrects the fields in place: 31 April becomes 1 May, and 31
    // against 1 exposes it.
    const int day = local->tm_mday;
    const std::time_t t = std::mktime(&*local);
    // mktime moves a day past the month's end into the next month: no such date.
    if (t == std::time_t(-1) || local->tm_mday != day) return std::nullopt;
    return Clock::from_time_t(t);
}

// Negative time shows as 0:00:00. Hours are not folded into days: 90061 seconds give 25:01:01.
std::string FormatLeft(std::chrono::seconds left) {
    if (left.count() < 0) left = std::chrono::seconds(0);
    const long long total = left.count();
    char text[48];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
    return text;
}

namespace {

engine::Task Credit(int stars, Clock::time_point next) {
    Net_ST& net = Net_ST::I();
    auto values = std::make_shared<PrivateValues>(PrivateValues{{"gem", "0"}});
    co_await net.OFF_Load(values, nullptr, false);
    const int now = engine::ParseInt<int>(values->at(0).second).value_or(0);
    // The balance travels as text: "120" loaded with 5 stars is saved as "125".
    auto saved = std::make_shared<PrivateValues>(PrivateValues{{"gem", std::to_string(now + stars)}});
    // The day's reward is spent once it is in the wallet, not before.
    net.SAVETEXT(kNextRewardKey, FormatStamp(next));
    co_await net.OFF_Save(saved, nullptr, false);
}

}  // namespace

// The task runs on the socket, not on the component that asked for it. Without a socket nothing is
// credited and the next reward time stays as it was.
void CreditVisitReward(int stars, Clock::time_point next) {
    NetSocket* host = Net_ST::I().Socket();
    if (!host) return;
    host->StartTask(Credit(stars, next));
}

}  // namespace ui::more_games
