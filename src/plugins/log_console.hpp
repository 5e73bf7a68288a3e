#pragma once
// The log console of Test builds: keeps the newest log lines on its object so that a tester can
// read them; it has no drawing of its own yet.
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/log.hpp"
#include "engine/object.hpp"

namespace plugins {

class LogConsole : public engine::Component {
public:
    static constexpr size_t kMaxLines = 500;

    void Awake() override;
    void OnDestroy() override;

    std::vector<std::string> lines() const;

private:
    // Lines may be logged from worker threads, and after this component is gone.
    struct Buffer {
        std::mutex mutex;
        std::deque<std::string> lines;
    };
    int sink_ = -1;
    std::shared_ptr<Buffer> buffer_ = std::make_shared<Buffer>();
};

}  // namespace plugins
