#pragma once
// Sound over SDL2_mixer, or a silent backend (no device: headless, CI) that keeps a log of
// what was played and times playback with the engine's unscaled clock.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/object.hpp"

struct Mix_Chunk;

namespace engine {

class AudioClip {
public:
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // WAV or Ogg Vorbis file bytes; null (logged) when they cannot be read.
    static std::shared_ptr<AudioClip> FromBytes(std::span<const uint8_t> bytes, std::string name);
    // An asset path relative to Paths::AssetsDir(), with or without its extension.
    static std::shared_ptr<AudioClip> Load(const std::string& resourcePath);

    const std::string& name() const { return name_; }
    float length() const { return length_; }  // seconds
    Mix_Chunk* chunk() const { return chunk_; }  // null in the silent backend

private:
    AudioClip() = default;
    std::string name_;
    float length_ = 0;
    Mix_Chunk* chunk_ = nullptr;
};

enum class AudioBackend { Silent, Mixer };

// One entry of the silent backend's log.
struct AudioPlayRecord {
    std::string clip;
    std::string source;  // the AudioSource's object name
    float volume = 1;    // the source's volume times the one-shot's scale
    bool loop = false;
    bool oneShot = false;
    bool mute = false;
    double time = 0;     // unscaled seconds
    uint64_t frame = 0;
};

class Audio {
public:
    // useDevice opens SDL_mixer when a clip is first loaded (or the backend first asked for); on
    // failure (or without it) the silent backend runs.
    static void Init(bool useDevice);
    static void Shutdown();
    static AudioBackend backend();
    static const std::vector<AudioPlayRecord>& PlayLog();
    static void ClearPlayLog();

private:
    static void OpenDevice();
};

// The listener's global settings; a component so that scenes can place one as usual.
class AudioListener : public Component {
public:
    static float volume();
    static void SetVolume(float volume);  // 0..1
    static bool pause();
    static void SetPause(bool paused);
};

class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip;
    float volume = 1;  // 0..1
    bool loop = false;
    bool mute = false;
    // Plays clip at the first frame (after the builder set it) and whenever re-enabled.
    bool playOnAwake = true;

    // Plays clip from its start, replacing what this source's clip was playing.
    void Play();
    // Stops the clip and every one-shot.
    void Stop();
    void Pause();
    void UnPause();
    // Plays another clip over the current one, at volume * volumeScale.
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1);
    // The clip or a one-shot is sounding (false while paused).
    bool isPlaying() const;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    friend class AudioListener;
    struct Voice {
        std::shared_ptr<AudioClip> clip;
        float scale = 1;
        bool loop = false;
        double start = 0;      // silent backend: audio clock at the start
        double pausedAt = -1;  // silent backend: audio clock when paused
        int channel = -1;      // mixer backend
        uint64_t token = 0;    // claims the channel until another voice takes it
    };

    void StartVoice(Voice& v, bool oneShot);
    void ApplyVolume(const Voice& v) const;
    bool Sounding(const Voice& v) const;
    void StopVoice(Voice& v);
    void PauseVoice(Voice& v, bool pause);
    void ListenerPaused(bool paused);

    Voice main_;
    bool paused_ = false;
    bool started_ = false;
    std::vector<Voice> oneShots_;
    float appliedVolume_ = 1;
    bool appliedMute_ = false;
};

}  // namespace engine
