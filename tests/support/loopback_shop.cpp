/*
 * Answers shop, package and gacha requests from state held in memory. The constructor registers
 * one handler per command word, and those that touch the state hold the mutex until their reply is
 * built. The setters take the same mutex, because tests call them while the server's own thread
 * runs the handlers. Money lives in the private values of the logged-in account, whereas the
 * inventory is one list in this object, shared by every connection. A successful purchase passes
 * through Charge, then AddItems, and ends with Wallet, so the reply shows the state after the
 * change.
 */
#include "support/loopback_shop.hpp"

#include <optional>

#include "engine/parse.hpp"
#include "engine/strings.hpp"
#include "net/msg_paser.hpp"

using json = nlohmann::json;

namespace testing_support {

namespace {

using Response = LoopbackServer::Response;

std::vector<std::string> Fields(const std::string& rest) {
    std::vector<std::string> out;
    MSG_paser p(rest, 0);
    while (p.seek_old >= 0) out.push_back(p.NextToken());
    return out;
}

int Value(const std::map<std::string, std::string>& v, const std::string& key, int fallback) {
    // A missing, empty or unparsable value gives the fallback, so an account that has never stored
    // a currency still has a defined balance.
    auto it = v.find(key);
    if (it == v.end() || it->second.empty()) return fallback;
    return engine::ParseInt<int>(it->second).value_or(fallback);
}

// id:count
std::optional<std::pair<int, int>> IdCount(const std::string& text) {
    const auto parts = engine::Split(text, ':');
    // Exactly two parts are required and the count must lie in 1 to 1000000: "7:3" gives {7, 3},
    // while "7", "7:3:1" and "7:0" give nothing.
    if (parts.size() != 2) return std::nullopt;
    const auto id = engine::ParseInt<int>(parts[0]);
    const auto n = engine::ParseInt<int>(parts[1], 1, 1000000);
    if (!id || !n) return std::nullopt;
    return std::make_pair(*id, *n);
}

}  // namespace

LoopbackShop::LoopbackShop(LoopbackServer& server) : server_(server) {
    server.On("inven", [this](const LoopbackServer::Request& r) { return Inven(r); });
    server.On("pakage", [this](const LoopbackServer::Request& r) { return Pakage(r); });
    server.On("gacha_msg", [this](const LoopbackServer::Request& r) { return GachaMsg(r); });
    server.On("gacha", [this](const LoopbackServer::Request& r) { return Gacha(r); });
    server.On("log_add", [](const LoopbackServer::Request&) { return Response::Reply("ok"); });
}

json LoopbackShop::Entry(int uid, int gem, int gold, int heart, bool isBuy, bool isSell, int sellGem, int sellGold,
                         int sellHeart) {
    // A buy price of 0 means the item is not sold for that currency: Entry(7, 0, 30, 0) costs 30
    // gold and nothing else.
    return {{"uid", uid},          {"buy_gem", gem},       {"buy_gold", gold},         {"buy_heart", heart},
            {"sell_gem", sellGem}, {"sell_gold", sellGold}, {"sell_heart", sellHeart}, {"is_buy", isBuy},
            {"is_sell", isSell}};
}

void LoopbackShop::SetPriceTable(json entries, std::string version) {
    std::lock_guard lock(mutex_);
    // Each element must be a JSON object, because Inven calls value() on it and that throws on any
    // other type.
    prices_ = std::move(entries);
    version_ = std::move(version);
}
void LoopbackShop::SetPackages(json records) {
    std::lock_guard lock(mutex_);
    packages_ = std::move(records);
}
void LoopbackShop::SetInventory(std::vector<std::pair<int, int>> entries, int max) {
    std::lock_guard lock(mutex_);
    inventory_ = std::move(entries);
    max_ = max;
}
std::vector<std::pair<int, int>> LoopbackShop::inventory() const {
    std::lock_guard lock(mutex_);
    return inventory_;
}
void LoopbackShop::SetGacha(const std::string& type, std::vector<Prize> prizes, std::string result) {
    std::lock_guard lock(mutex_);
    // Setting a type again replaces both its prize list and its result.
    gacha_[type] = {std::move(prizes), std::move(result)};
}
void LoopbackShop::SetGachaReply(std::string payload) {
    std::lock_guard lock(mutex_);
    gachaReply_ = std::move(payload);
}
void LoopbackShop::SetGachaListReply(std::string payload) {
    std::lock_guard lock(mutex_);
    gachaListReply_ = std::move(payload);
}

// Takes no lock itself: the caller must hold mutex_, which is not recursive, so locking here would
// deadlock the handlers.
json LoopbackShop::InventoryJson() const {
    json list = json::array();
    for (const auto& [id, count] : inventory_) list.push_back({{"id", id}, {"count", count}});
    return {{"max", max_}, {"item_list", list}};
}

// Call with mutex_ held. That fixes the lock order as mutex_ first, then the server's lock inside
// WithValues; code running under WithValues must therefore not call back into the shop. With no
// account logged in the lambda does not run and the starting values 0, 0 and 5 are reported.
std::string LoopbackShop::Wallet(int connection) {
    int gem = 0, gold = 0, heart = 5;
    server_.WithValues(connection, [&](std::map<std::string, std::string>& v) {
        gem = Value(v, "gem", 0);
        gold = Value(v, "gold", 0);
        heart = Value(v, "heart", 5);
    });
    return std::to_string(gem) + "|" + std::to_string(gold) + "|" + std::to_string(heart) + ":0:5:5:0:5|" +
           net::CPC(InventoryJson().dump());
}

// Charges a single currency: the first of gem, gold and heart with a price of at least 1 decides,
// and later ones are ignored even if the wallet is short. At 30 gold for 3 units the cost is 90,
// so 100 gold becomes 10 and 80 gold is refused unchanged. An entry without a price cannot be
// bought.
bool LoopbackShop::Charge(int connection, const json& entry, int units) {
    static const std::pair<const char*, const char*> kRule[] = {
        {"buy_gem", "gem"}, {"buy_gold", "gold"}, {"buy_heart", "heart"}};
    for (const auto& [member, wallet] : kRule) {
        const int price = entry.value(member, 0);
        if (price < 1) continue;
        bool paid = false;
        server_.WithValues(connection, [&](std::map<std::string, std::string>& v) {
            // The heart default of 5 must match the one in Wallet, or a new account would be shown
            // a balance it cannot spend.
            const int64_t have = Value(v, wallet, std::string(wallet) == "heart" ? 5 : 0);
            // Widened before multiplying, since a price times up to 1000000 units can exceed an
            // int.
            const int64_t cost = int64_t(price) * units;
            if (have < cost) return;
            v[wallet] = std::to_string(have - cost);
            paid = true;
        });
        // Stays false when no account is logged in, because the lambda that sets it never ran.
        return paid;
    }
    return false;
}

void LoopbackShop::AddItems(int id, int count) {
    // Adds to the first entry with this id and appends a new one only when there is none, so
    // existing entries keep their order.
    for (auto& [have, n] : inventory_)
        if (have == id) {
            n += count;
            return;
        }
    inventory_.emplace_back(id, count);
}

Response LoopbackShop::Inven(const LoopbackServer::Request& r) {
    const auto f = Fields(r.rest);
    const std::string sub = f.empty() ? "" : f[0];
    std::lock_guard lock(mutex_);
    if (sub == "db") return Response::Reply("db|" + net::CPC(prices_.dump()) + "|" + version_);
    if (sub == "now" || sub == "money") return Response::Reply(sub + "|" + Wallet(r.connection));
    if (sub == "buy" || sub == "sell") {
        const auto order = f.size() > 1 ? IdCount(f[1]) : std::nullopt;
        if (!order) return Response::Reply(sub + "|fail");
        const auto [id, units] = *order;
        // Points into prices_, which stays valid because mutex_ is held until the reply is
        // returned. With duplicate uids the last entry wins.
        const json* entry = nullptr;
        for (const json& e : prices_)
            if (e.value("uid", -1) == id) entry = &e;
        if (!entry) return Response::Reply(sub + "|fail");
        if (sub == "buy") {
            // The flag is tested before Charge, so an item that is not for sale costs nothing.
            if (!entry->value("is_buy", false) || !Charge(r.connection, *entry, units)) return Response::Reply("buy|fail");
            AddItems(id, units);
            return Response::Reply("buy|ok|" + Wallet(r.connection));
        }
        // An id may fill several entries, so ownership is the sum over all of them.
        int owned = 0;
        for (const auto& [have, n] : inventory_)
            if (have == id) owned += n;
        if (owned < units || !entry->value("is_sell", false)) return Response::Reply("sell|fail");
        int left = units;
        // Takes units from the front and erases emptied entries: selling 4 from {7,2},{7,5}
        // removes the first entry and leaves {7,3}.
        for (auto it = inventory_.begin(); it != inventory_.end() && left > 0;) {
            if (it->first != id) {
                ++it;
                continue;
            }
            const int take = std::min(left, it->second);
            it->second -= take;
            left -= take;
            it = it->second == 0 ? inventory_.erase(it) : it + 1;
        }
        server_.WithValues(r.connection, [&](std::map<std::string, std::string>& v) {
            // Unlike buying, selling pays all three currencies at once: with sell_gold 10, 3 units
            // raise 5 gold to 35.
            v["gem"] = std::to_string(Value(v, "gem", 0) + entry->value("sell_gem", 0) * units);
            v["gold"] = std::to_string(Value(v, "gold", 0) + entry->value("sell_gold", 0) * units);
            v["heart"] = std::to_string(Value(v, "heart", 5) + entry->value("sell_heart", 0) * units);
        });
        return Response::Reply("sell|ok|" + Wallet(r.connection));
    }
    return Response::Reply(sub + "|fail");
}

Response LoopbackShop::Pakage(const LoopbackServer::Request& r) {
    const auto f = Fields(r.rest);
    const std::string sub = f.empty() ? "" : f[0];
    std::lock_guard lock(mutex_);
    if (sub == "db") return Response::Reply("db|" + net::CPC(packages_.dump()));
    if (sub == "buy") {
        const std::string pid = f.size() > 1 ? f[1] : "";
        for (const json& p : packages_) {
            // The pid is compared with the request's text, so a record whose pid is a JSON number
            // never matches. The first matching record settles the request.
            if (!p.contains("pid") || p["pid"] != pid) continue;
            if (!Charge(r.connection, p, 1)) return Response::Reply("buy|fail");
            std::string data = p.value("data", std::string());
            // The contents are id:count pairs, so "7:2,9:1" adds two items; a piece that does not
            // parse is skipped and the rest still arrive.
            for (const std::string& piece : engine::Split(data, ','))
                if (const auto ic = IdCount(piece)) AddItems(ic->first, ic->second);
            return Response::Reply("buy|ok|" + Wallet(r.connection));
        }
        return Response::Reply("buy|fail");
    }
    return Response::Reply(sub + "|fail");
}

Response LoopbackShop::GachaMsg(const LoopbackServer::Request& r) {
    std::lock_guard lock(mutex_);
    // The exchange empties the override, so it serves one request and the next goes back to the
    // table. An empty payload counts as no override.
    if (!gachaListReply_.empty()) return Response::Reply(std::exchange(gachaListReply_, {}));
    auto it = gacha_.find(r.rest);
    if (it == gacha_.end()) return Response::Reply("0");
    // The prize count comes first, then items and weight for each prize, so two prizes give five
    // fields.
    std::string out = std::to_string(it->second.first.size());
    for (const Prize& p : it->second.first) out += "|" + net::CPC(p.items) + "|" + p.weight;
    return Response::Reply(out);
}

Response LoopbackShop::Gacha(const LoopbackServer::Request& r) {
    std::lock_guard lock(mutex_);
    if (!gachaReply_.empty()) return Response::Reply(std::exchange(gachaReply_, {}));
    // The whole text after the check field is the type. Nothing is drawn at random and the
    // inventory is not changed: the reply is the result given to SetGacha.
    auto it = gacha_.find(r.rest);
    if (it == gacha_.end()) return Response::Err(12);
    return Response::Reply(net::CPC(it->second.second));
}

}  // namespace testing_support
