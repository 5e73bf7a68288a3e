#pragma once
// The kept manager "_NetworkObject" and its single-call runner: ProcessCall lets the caller issue
// one request with a fresh sender, waits for that request's result and hands it over, one call
// at a time in the order the calls began.
#include <cstdint>
#include <deque>
#include <functional>

#include "engine/object.hpp"
#include "engine/task.hpp"
#include "net/msg_event.hpp"
#include "net/net_st.hpp"

class NetworkObject : public engine::Component, public MSG_Event {
public:
    // Either may be empty: without callAction no request is made (the wait times out).
    engine::Task ProcessCall(std::function<void(MSG_Event*)> callAction,
                             std::function<void(const Net_ST::QueueObj&)> resultAction);
    void Event(MSG_TYPE, MSG_paser*) override {}

    int callCount() const { return _callCount; }

private:
    int _callCount = 0;
    bool running_ = false;
    uint64_t nextTicket_ = 0;
    std::deque<uint64_t> line_;
};
