#pragma once
// ScriptNet: a receiver that does nothing. A task that waits for one result makes a new one as
// the sender of its request, so that the recent results, searched by sender, give that wait its
// own result and no other.
#include "net/msg_event.hpp"

class ScriptNet : public MSG_Event {
public:
    void Event(MSG_TYPE, MSG_paser*) override {}
};
