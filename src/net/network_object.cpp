/*
 * Runs calls as coroutines through a line of tickets: a call waits a frame at a time until its
 * ticket is at the front and no other call is running, then sends, waits and reports.
 */
#include "net/network_object.hpp"

#include <algorithm>
#include <memory>

#include "net/script_net.hpp"

engine::Task NetworkObject::ProcessCall(std::function<void(MSG_Event*)> callAction,
                                        std::function<void(const Net_ST::QueueObj&)> resultAction) {
    const uint64_t ticket = nextTicket_++;
    ++_callCount;
    line_.push_back(ticket);
    // However the call ends, stopped in line or mid-call included, it leaves the line free for
    // the next one.
    struct Leave {
        NetworkObject& self;
        uint64_t ticket;
        bool running = false;
        ~Leave() {
            std::erase(self.line_, ticket);
            // A call stopped while still in line never held the running flag, so clearing it
            // regardless would let the next ticket start beside the call in progress.
            if (running) self.running_ = false;
            --self._callCount;
        }
    } leave{*this, ticket};
    while (running_ || line_.front() != ticket) co_await engine::NextFrame();
    line_.pop_front();
    running_ = leave.running = true;

    auto result = std::make_shared<Net_ST::QueueObj>();
    auto sender = std::make_shared<ScriptNet>();
    if (callAction) callAction(sender.get());
    const engine::TaskId wait = StartTask(Net_ST::I().Receive_Coroutine(sender, result));
    if (IsTaskRunning(wait)) co_await engine::WaitTask(wait);

    if (resultAction) resultAction(*result);
}
