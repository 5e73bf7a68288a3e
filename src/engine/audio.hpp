#pragma once
// Sound over SDL2_mixer, or a silent backend that records what was played. (Being filled in.)
namespace engine {
class Audio {
public:
    static void Init(bool useDevice);
    static void Shutdown();
};
}  // namespace engine
