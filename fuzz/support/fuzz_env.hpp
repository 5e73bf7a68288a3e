#pragma once
// What the fuzz targets share: one engine for the whole run (no video, no audio) over a fresh
// data folder, quiet logs, and a reader that takes a target's input apart.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {
class Engine;
}

namespace fuzz {

// Made on first use and kept until the process ends. The data folder is on /dev/shm where it
// exists, so the store's durable writes do not wait for a disk; VOLLEY_FUZZ_DATA_DIR names a
// folder to use and keep instead. Log lines are dropped unless VOLLEY_FUZZ_LOG is set.
engine::Engine& Engine();
const std::string& DataDir();

// G started (settings, managers) on the engine; once.
void StartG();

// Runs one frame of the engine.
void Frame();

// Takes an input apart from the front: a few choice bytes, then the rest as text.
class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    // 0 once the input is used up.
    uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    bool Bit() { return Byte() & 1; }
    std::string Rest() {
        std::string out(reinterpret_cast<const char*>(data_ + pos_), size_ - pos_);
        pos_ = size_;
        return out;
    }
    std::string_view All() const { return {reinterpret_cast<const char*>(data_), size_}; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

}  // namespace fuzz
