#pragma once
// The loopback server's shop: the price table and the inventory ("inven" db, now, money, buy,
// sell), the packages ("pakage" db, buy), the gacha ("gacha_msg", "gacha") and "log_add". The
// wallet is the logged-in account's private values "gem", "gold" and "heart", so "ad||gem|15"
// and "se" meet the same stars. Buying charges by the price rule; selling pays the sell prices.
// Tests set the state before the client asks; every member is thread-safe.
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/loopback_server.hpp"

namespace testing_support {

class LoopbackShop {
public:
    struct Prize {
        std::string items;  // id:count pairs joined by ','
        std::string weight;
    };

    // Installs the handlers on the server (they refer to this object: keep it alive as long).
    explicit LoopbackShop(LoopbackServer& server);

    void SetPriceTable(nlohmann::json entries, std::string version = "1");
    void SetPackages(nlohmann::json records);
    // The inventory entries (id, count) in order, and the capacity.
    void SetInventory(std::vector<std::pair<int, int>> entries, int max = 20);
    std::vector<std::pair<int, int>> inventory() const;
    void SetGacha(const std::string& type, std::vector<Prize> prizes, std::string result);
    // The raw payload of the next "gacha" reply, or of the next "gacha_msg" one.
    void SetGachaReply(std::string payload);
    void SetGachaListReply(std::string payload);

    // A price entry with every member (sell prices and flags given or defaults).
    static nlohmann::json Entry(int uid, int gem, int gold, int heart, bool isBuy = true, bool isSell = true,
                                int sellGem = 0, int sellGold = 0, int sellHeart = 0);

private:
    LoopbackServer::Response Inven(const LoopbackServer::Request& r);
    LoopbackServer::Response Pakage(const LoopbackServer::Request& r);
    LoopbackServer::Response GachaMsg(const LoopbackServer::Request& r);
    LoopbackServer::Response Gacha(const LoopbackServer::Request& r);
    // "gem|gold|hearts|inventory" of the account on the connection.
    std::string Wallet(int connection);
    nlohmann::json InventoryJson() const;
    // Charges the entry's price by the rule; false when the wallet is short or there is none.
    bool Charge(int connection, const nlohmann::json& entry, int units);
    void AddItems(int id, int count);

    LoopbackServer& server_;
    mutable std::mutex mutex_;
    nlohmann::json prices_ = nlohmann::json::array();
    std::string version_ = "1";
    nlohmann::json packages_ = nlohmann::json::array();
    std::vector<std::pair<int, int>> inventory_;
    int max_ = 20;
    std::map<std::string, std::pair<std::vector<Prize>, std::string>> gacha_;
    std::string gachaReply_, gachaListReply_;
};

}  // namespace testing_support
