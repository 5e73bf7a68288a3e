#pragma once
// MSG_Event: what every scene, popup, widget or task that talks to the game server implements.
// The client holds receivers through EventRef, which reads as none once the receiver is gone
// (or its component is being destroyed), so a closed popup is never called.
#include <memory>

#include "net/msg_type.hpp"

class MSG_paser;

class MSG_Event {
public:
    MSG_Event() : msgEventLife_(std::make_shared<char>()) {}
    MSG_Event(const MSG_Event&) : MSG_Event() {}
    MSG_Event& operator=(const MSG_Event&) { return *this; }
    virtual ~MSG_Event() = default;

    // _msg: the reply cursor after the command and check fields, a cursor over a push text, or
    // nullptr for the transport-state reports. The cursor is shared: every read moves it.
    virtual void Event(MSG_TYPE _msg_type, MSG_paser* _msg) = 0;

    std::weak_ptr<char> MsgEventLife() const { return msgEventLife_; }

private:
    std::shared_ptr<char> msgEventLife_;
};

// A weak handle on a receiver. Identity survives the receiver: a handle of a gone receiver is
// never the same as the handle of a receiver made later at the same address.
class EventRef {
public:
    EventRef() = default;
    EventRef(std::nullptr_t) {}
    EventRef(MSG_Event* e) : ptr_(e) {
        if (e) life_ = e->MsgEventLife();
    }
    template <class T>
    EventRef(const std::shared_ptr<T>& e) : EventRef(static_cast<MSG_Event*>(e.get())) {}

    // The receiver, or nullptr when none was given or it is gone.
    MSG_Event* get() const;
    explicit operator bool() const { return get() != nullptr; }
    // No receiver was given at all.
    bool IsNone() const { return ptr_ == nullptr; }
    bool Same(const EventRef& o) const {
        if (IsNone() || o.IsNone()) return IsNone() && o.IsNone();
        return !life_.owner_before(o.life_) && !o.life_.owner_before(life_);
    }

private:
    MSG_Event* ptr_ = nullptr;
    std::weak_ptr<char> life_;
};
