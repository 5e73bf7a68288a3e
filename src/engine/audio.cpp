#include "engine/audio.hpp"
namespace engine {
void Audio::Init(bool) {}
void Audio::Shutdown() {}
}  // namespace engine
