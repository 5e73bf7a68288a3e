/*
 * Turns a paid star pack into a higher stored "gem" count. CreditKey looks the key up in the pack
 * table and pushes its stars on one process-wide queue; a single task, started on the store's
 * object when none is running, drains that queue front to back. For an entry the task loads the
 * count, adds the stars and saves the sum, so two credits do not start from the same old count.
 */
#include "shop/pack_credit.hpp"

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>

#include "app/g.hpp"
#include "engine/log.hpp"
#include "engine/parse.hpp"
#include "net/net_st.hpp"
#include "shop/store_manager.hpp"

namespace shop {

namespace {

std::deque<int>& Queue() {
    static std::deque<int> queue;
    return queue;
}
engine::Ref<engine::Component> g_host;
engine::TaskId g_task{};

bool Running() { return g_host && g_host->IsTaskRunning(g_task); }

engine::Task RunCredits() {
    Net_ST& net = Net_ST::I();
    while (!Queue().empty()) {
        const int stars = Queue().front();
        auto values = std::make_shared<PrivateValues>(PrivateValues{{"gem", std::to_string(int(net.INVEN_GEM))}});
        // Named tasks and callbacks: g++ 12 frees temporaries with shared captures inside co_await twice.
        engine::Task load = net.OFF_Load(values, nullptr, false);
        co_await load;
        // A text that does not parse falls back to the local count, and a negative count is raised
        // to 0 before the stars are added. The sum is formed in 64 bits and then capped:
        // 2147483600 + 100 gives 2147483647 instead of overflowing.
        const int64_t now = engine::ParseInt<int>((*values)[0].second).value_or(int(net.INVEN_GEM));
        const int64_t sum = std::clamp<int64_t>(std::max<int64_t>(now, 0) + stars, 0, INT32_MAX);
        auto save = std::make_shared<PrivateValues>(PrivateValues{{"gem", std::to_string(sum)}});
        Queue().pop_front();
        const std::function<void()> logSaved = [save] {
            std::string line = "[SET]";
            for (const auto& [key, value] : *save) line += "  [" + key + ":" + value + "]";
            engine::Log::Warning(line);
        };
        engine::Task store = net.OFF_Save(save, logSaved, false);
        co_await store;
    }
}

}  // namespace

int PackStars(const std::string& productKey) {
    for (const StarPack& p : kStarPacks)
        if (productKey == p.key) return p.stars;
    return 0;
}

void PackCredit::Install() {
    StoreManager& store = G::Store();
    if (store.OnUnclaimedPayment) return;
    store.OnUnclaimedPayment = [](const std::string& key) { CreditKey(key); };
}

bool PackCredit::Credit(const PaymentResult& result, const std::string& packKey) {
    if (!result.IsSuccess || result.IsAlreadyPurchased) return false;
    return CreditKey(packKey);
}

bool PackCredit::CreditKey(const std::string& productKey) {
    const int stars = PackStars(productKey);
    if (stars <= 0) return false;
    Queue().push_back(stars);
    // A running task meets the new entry in its own loop, so another is started only when none
    // runs.
    if (!Running()) {
        StoreManager& store = G::Store();
        g_host = &store;
        g_task = store.StartTask(RunCredits());
    }
    return true;
}

int PackCredit::Pending() { return int(Queue().size()); }

void PackCredit::Reset() {
    Queue().clear();
    // Without a host Running() is false, so the next CreditKey starts a new task.
    g_host = nullptr;
}

}  // namespace shop
