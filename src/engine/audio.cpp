/*
 * Plays clips through SDL_mixer or, on the silent backend, logs each start and works out from the
 * clip's length and a clock whether it would still sound. Init only notes that a device is wanted;
 * the first clip load or backend query opens it, and a failure leaves the silent backend. A source
 * has one main voice and a list of one-shots. The mixer reuses channels, so a voice proves that a
 * channel is still its own by a token. Source and listener pause separately, and a voice resumes
 * only when neither holds it.
 */
#include "engine/audio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>

#include "engine/log.hpp"
#include "engine/resources.hpp"
#include "engine/time.hpp"

namespace engine {
namespace {

constexpr int kChannels = 32;

struct AudioState {
    AudioBackend backend = AudioBackend::Silent;
    bool deviceWanted = false;  // the device opens on first use (most start-ups play nothing at once)
    std::vector<AudioPlayRecord> log;
    float listenerVolume = 1;
    bool listenerPaused = false;
    // Silent backend clock: unscaled time less the time the listener was paused.
    double pauseBegan = 0, pausedTotal = 0;
    std::vector<uint64_t> channelOwner;  // mixer: the token of the voice on each channel
    // Starts at 1 because 0 in channelOwner marks a channel that no voice has taken. Init does not
    // reset it, so tokens from before a restart cannot match new ones.
    uint64_t nextToken = 1;
    // Live sources, entered by the constructor and removed by the destructor, so that a listener
    // pause can reach their voices.
    std::vector<AudioSource*> sources;
};

AudioState& S() {
    static AudioState s;
    return s;
}

// Stands still while the listener is paused. Paused at 10 s and resumed at 14 s, pausedTotal
// becomes 4, so at 15 s the clock reads 11.
double Clock() {
    const AudioState& s = S();
    return (s.listenerPaused ? s.pauseBegan : Time::unscaledTime()) - s.pausedTotal;
}

// Maps 0 to 1 onto the mixer's 0 to 128, so 0.5 gives 64; values outside the range are clamped.
int MixVolume(float v) { return int(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME)); }

uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// Length of an Ogg Vorbis stream: the last page's granule position (samples per channel) over
// the rate in the identification header.
std::optional<double> OggVorbisLength(std::span<const uint8_t> b) {
    std::optional<uint32_t> rate;
    int64_t lastGranule = -1;
    size_t i = 0;
    // Steps from page to page: a 27-byte header, a table of segment sizes, then the payload whose
    // length is their sum. With segments of 255 and 45 bytes the body begins at i + 29 and the
    // next page at i + 329. Each size is checked against the buffer before the bytes it covers are
    // used.
    while (i + 27 <= b.size()) {
        if (std::memcmp(&b[i], "OggS", 4) != 0) return std::nullopt;
        size_t segments = b[i + 26];
        if (i + 27 + segments > b.size()) return std::nullopt;
        size_t payload = 0;
        for (size_t k = 0; k < segments; ++k) payload += b[i + 27 + k];
        size_t body = i + 27 + segments;
        if (body + payload > b.size()) return std::nullopt;
        if (!rate) {
            // The first packet must be the identification header: type byte 1, "vorbis", a 4-byte
            // version, a channel byte, then the rate at offset 12, which makes 16 bytes the least
            // that will do.
            if (payload < 16 || b[body] != 1 || std::memcmp(&b[body + 1], "vorbis", 6) != 0) return std::nullopt;
            rate = Le32(&b[body + 12]);
        }
        int64_t granule = int64_t(uint64_t(Le32(&b[i + 6])) | uint64_t(Le32(&b[i + 10])) << 32);
        // A granule position of -1 marks a page on which no packet ends, so the last real position
        // is kept.
        if (granule >= 0) lastGranule = granule;
        i = body + payload;
    }
    if (!rate || *rate == 0 || lastGranule < 0) return std::nullopt;
    return double(lastGranule) / double(*rate);
}

std::optional<double> WavLength(std::span<const uint8_t> b) {
    SDL_RWops* rw = SDL_RWFromConstMem(b.data(), int(b.size()));
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The argument 1 makes SDL close rw on failure as well. The samples are decoded just to learn
    // their byte count.
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length)) return std::nullopt;
    SDL_FreeWAV(buffer);
    // Bytes for one sample on all channels: 16-bit stereo has 4, so 176400 bytes at 44100 Hz last
    // 1 second.
    double frameBytes = double(SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels);
    if (frameBytes <= 0 || spec.freq <= 0) return std::nullopt;
    return double(length) / frameBytes / double(spec.freq);
}

// Clips made from assets. One in use is shared (every block and item of a field plays the same
// click); the bytes of a small file stay for the process, so that a clip made again after its last
// user let it go reads no file. Keyed by the backend and the asset folders as well.
struct ClipCache {
    // Weak pointers let a clip die with its last user; an expired entry is replaced by the next
    // successful Load.
    std::map<std::string, std::weak_ptr<AudioClip>> alive;
    std::map<std::string, std::shared_ptr<const std::vector<uint8_t>>> bytes;
};
constexpr size_t kKeptFileBytes = 512 * 1024;

ClipCache& Clips() {
    static ClipCache cache;
    return cache;
}

}  // namespace

// ---------------------------------------------------------------- AudioClip

AudioClip::~AudioClip() {
    if (chunk_) Mix_FreeChunk(chunk_);
}

// Returns null, after logging, when the bytes cannot be read. On the mixer the clip holds decoded
// samples; on the silent backend it has a length but no chunk.
std::shared_ptr<AudioClip> AudioClip::FromBytes(std::span<const uint8_t> bytes, std::string name) {
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = std::move(name);
    if (Audio::backend() == AudioBackend::Mixer) {
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
        clip->chunk_ = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (!clip->chunk_) {
            Log::Error("AudioClip '" + clip->name_ + "' cannot be read: " + Mix_GetError());
            return nullptr;
        }
        int freq = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&freq, &format, &channels);
        double frameBytes = double(SDL_AUDIO_BITSIZE(format) / 8 * channels);
        // The mixer has converted the chunk to the device's format, so its length follows from the
        // device's rate and frame size, not from those in the file.
        clip->length_ = frameBytes > 0 && freq > 0 ? float(double(clip->chunk_->alen) / frameBytes / freq) : 0.f;
        return clip;
    }
    // Silent: only the length is needed.
    std::optional<double> length;
    if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 && std::memcmp(bytes.data() + 8, "WAVE", 4) == 0)
        length = WavLength(bytes);
    else if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0)
        length = OggVorbisLength(bytes);
    if (!length) {
        Log::Error("AudioClip '" + clip->name_ + "' is not a readable WAV or Ogg Vorbis file");
        return nullptr;
    }
    clip->length_ = float(*length);
    return clip;
}

// Tries a clip still in use, then kept bytes, then the file. A failed decode stores no clip, so
// the next call tries again.
std::shared_ptr<AudioClip> AudioClip::Load(const std::string& resourcePath) {
    ClipCache& cache = Clips();
    // Asking for the backend may open the device, so this comes before the lookup. The backend
    // belongs in the key because a clip made on the silent one has no chunk to play on the mixer.
    const std::string key = std::to_string(int(Audio::backend())) + '\n' + Paths::AssetsDir() + '\n' +
                            Paths::GeneratedAssetsDir() + '\n' + resourcePath;
    if (auto it = cache.alive.find(key); it != cache.alive.end())
        if (auto clip = it->second.lock()) return clip;
    std::shared_ptr<const std::vector<uint8_t>> bytes;
    if (auto it = cache.bytes.find(key); it != cache.bytes.end()) {
        bytes = it->second;
    } else if (auto read = Resources::LoadBytes(resourcePath)) {
        bytes = std::make_shared<const std::vector<uint8_t>>(std::move(*read));
        if (bytes->size() <= kKeptFileBytes) cache.bytes[key] = bytes;
    } else {
        Log::Error("AudioClip: no asset '" + resourcePath + "'");
        return nullptr;
    }
    // Without a slash, npos + 1 wraps to 0 and the whole path is the name. "sfx/click.ogg" becomes
    // "click", while a name whose only dot comes first, such as ".ogg", stays whole.
    std::string name = resourcePath.substr(resourcePath.find_last_of('/') + 1);
    if (auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.resize(dot);
    auto clip = FromBytes(*bytes, std::move(name));
    if (clip) cache.alive[key] = clip;
    return clip;
}

// ---------------------------------------------------------------- Audio

void Audio::Init(bool useDevice) {
    // Shutdown comes first because it closes any open device and clears deviceWanted, which is set
    // again below.
    Shutdown();
    AudioState& s = S();
    s.log.clear();
    s.listenerVolume = 1;
    s.listenerPaused = false;
    s.pauseBegan = s.pausedTotal = 0;
    s.deviceWanted = useDevice;
}

// Every voice plays a clip, and every clip is made after this: only the clip loader and the
// backend query need to open the device.
void Audio::OpenDevice() {
    AudioState& s = S();
    if (!s.deviceWanted) return;
    // Cleared before the attempt, so a device that fails to open is not tried again until the next
    // Init.
    s.deviceWanted = false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("Audio: no audio device (") + SDL_GetError() + "); sound is silent");
        return;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Warning(std::string("Audio: the audio device does not open (") + Mix_GetError() + "); sound is silent");
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(kChannels);
    // Applies a listener volume that was set before the device opened.
    Mix_MasterVolume(MixVolume(s.listenerVolume));
    s.channelOwner.assign(kChannels, 0);
    // Set last, so an early return above leaves the silent backend in force.
    s.backend = AudioBackend::Mixer;
}

void Audio::Shutdown() {
    AudioState& s = S();
    s.deviceWanted = false;
    if (s.backend != AudioBackend::Mixer) return;
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // With no owners left, voices that still remember a channel no longer count as sounding on the
    // mixer.
    s.channelOwner.clear();
    s.backend = AudioBackend::Silent;
}

AudioBackend Audio::backend() {
    OpenDevice();
    return S().backend;
}
const std::vector<AudioPlayRecord>& Audio::PlayLog() { return S().log; }
void Audio::ClearPlayLog() { S().log.clear(); }

// ---------------------------------------------------------------- AudioListener

float AudioListener::volume() { return S().listenerVolume; }

void AudioListener::SetVolume(float v) {
    S().listenerVolume = std::clamp(v, 0.f, 1.f);
    // Reads the field rather than Audio::backend(), so setting a volume does not open the device;
    // OpenDevice applies the value later.
    if (S().backend == AudioBackend::Mixer) Mix_MasterVolume(MixVolume(S().listenerVolume));
}

bool AudioListener::pause() { return S().listenerPaused; }

void AudioListener::SetPause(bool paused) {
    AudioState& s = S();
    // A repeated pause must not move pauseBegan, or the time already spent paused would be lost
    // from the clock.
    if (s.listenerPaused == paused) return;
    if (paused)
        s.pauseBegan = Time::unscaledTime();
    else
        s.pausedTotal += Time::unscaledTime() - s.pauseBegan;
    // Must change before the loop, because PauseVoice resumes a channel only when the listener is
    // no longer paused. The silent backend needs no loop, as Clock itself stands still.
    s.listenerPaused = paused;
    if (s.backend == AudioBackend::Mixer)
        for (AudioSource* src : s.sources) src->ListenerPaused(paused);
}

// ---------------------------------------------------------------- AudioSource

AudioSource::AudioSource() { S().sources.push_back(this); }

AudioSource::~AudioSource() {
    // Halts the voices while the source is still whole; leaving the list afterwards keeps SetPause
    // from calling a dead source.
    Stop();
    std::erase(S().sources, this);
}

void AudioSource::StartVoice(Voice& v, bool oneShot) {
    AudioState& s = S();
    v.token = s.nextToken++;
    v.start = Clock();
    v.pausedAt = -1;
    v.channel = -1;
    if (s.backend == AudioBackend::Silent) {
        s.log.push_back({v.clip->name(), object().name(), volume * v.scale, v.loop, oneShot, mute, Time::unscaledTime(),
                         Time::frameCount()});
        return;
    }
    if (!v.clip->chunk()) {
        Log::Warning("AudioClip '" + v.clip->name() + "' was loaded without a device and cannot sound");
        return;
    }
    // The first -1 asks for any free channel; the loop count is -1 for endless and 0 for a single
    // play.
    int ch = Mix_PlayChannel(-1, v.clip->chunk(), v.loop ? -1 : 0);
    if (ch < 0) return;  // every channel busy: the sound is dropped
    if (size_t(ch) >= s.channelOwner.size()) s.channelOwner.resize(size_t(ch) + 1, 0);
    s.channelOwner[size_t(ch)] = v.token;
    v.channel = ch;
    // Comes after the owner and channel are recorded, since ApplyVolume ignores a voice that
    // Sounding does not recognise. A channel otherwise keeps the volume of its previous sound.
    ApplyVolume(v);
    // A sound begun while the listener is paused waits at its start until the listener resumes.
    if (s.listenerPaused) Mix_Pause(ch);
}

// On the silent backend a 2-second clip started at 5 sounds until the clock reaches 7, or stays as
// it was when paused. On the mixer the token must still match, and Mix_Playing also counts paused
// channels, so paused one-shots are not swept away as finished.
bool AudioSource::Sounding(const Voice& v) const {
    if (!v.clip) return false;
    const AudioState& s = S();
    if (s.backend == AudioBackend::Silent) {
        if (v.loop) return true;
        double now = v.pausedAt >= 0 ? v.pausedAt : Clock();
        return now - v.start < double(v.clip->length());
    }
    return v.channel >= 0 && size_t(v.channel) < s.channelOwner.size() && s.channelOwner[size_t(v.channel)] == v.token &&
           Mix_Playing(v.channel);
}

void AudioSource::ApplyVolume(const Voice& v) const {
    if (S().backend == AudioBackend::Mixer && Sounding(v)) Mix_Volume(v.channel, mute ? 0 : MixVolume(volume * v.scale));
}

void AudioSource::StopVoice(Voice& v) {
    // The Sounding test prevents halting another voice that has since been given the same channel.
    if (S().backend == AudioBackend::Mixer && Sounding(v)) Mix_HaltChannel(v.channel);
    v = {};
}

void AudioSource::PauseVoice(Voice& v, bool pause) {
    if (!v.clip) return;
    if (S().backend == AudioBackend::Silent) {
        if (pause && v.pausedAt < 0) v.pausedAt = Clock();
        if (!pause && v.pausedAt >= 0) {
            // Moves the start by the length of the pause: started at 5, paused at 6 and resumed at
            // 9, it becomes 8, with 1 second played.
            v.start += Clock() - v.pausedAt;
            v.pausedAt = -1;
        }
        return;
    }
    if (!Sounding(v)) return;
    if (pause)
        Mix_Pause(v.channel);
    else if (!S().listenerPaused)
        Mix_Resume(v.channel);
}

void AudioSource::ListenerPaused(bool paused) {
    // Sources paused on their own stay paused when the listener resumes.
    if (paused_) return;
    PauseVoice(main_, paused);
    for (Voice& v : oneShots_) PauseVoice(v, paused);
}

// Restarts the main voice from the beginning and leaves the one-shots playing. Clip and loop are
// copied into the voice, so changing those fields later takes effect at the next Play.
void AudioSource::Play() {
    StopVoice(main_);
    paused_ = false;
    if (!clip) return;
    main_.clip = clip;
    main_.loop = loop;
    main_.scale = 1;
    StartVoice(main_, false);
}

void AudioSource::Stop() {
    StopVoice(main_);
    for (Voice& v : oneShots_) StopVoice(v);
    oneShots_.clear();
    paused_ = false;
}

void AudioSource::Pause() {
    if (paused_) return;
    paused_ = true;
    PauseVoice(main_, true);
    for (Voice& v : oneShots_) PauseVoice(v, true);
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    PauseVoice(main_, false);
    for (Voice& v : oneShots_) PauseVoice(v, false);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!oneShot) {
        Log::Warning("PlayOneShot on '" + object().name() + "' was called without a clip");
        return;
    }
    // Finished voices go first, so many calls within one frame do not pile up. A sound dropped for
    // want of a channel also leaves here or in LateUpdate.
    std::erase_if(oneShots_, [this](const Voice& v) { return !Sounding(v); });
    Voice& v = oneShots_.emplace_back();
    v.clip = std::move(oneShot);
    v.scale = volumeScale;
    StartVoice(v, true);
}

bool AudioSource::isPlaying() const {
    if (paused_) return false;
    if (Sounding(main_)) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(), [this](const Voice& v) { return Sounding(v); });
}

void AudioSource::Start() {
    started_ = true;
    if (playOnAwake && clip) Play();
}

void AudioSource::OnEnable() {
    // Does nothing until Start has run, so enabling does not start the clip ahead of Start; later
    // enables play it again, since OnDisable stopped it.
    if (started_ && playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::LateUpdate() {
    std::erase_if(oneShots_, [this](const Voice& v) { return !Sounding(v); });
    // Volume and mute are plain fields, so a change is noticed here and passed to the voices
    // already playing; new voices get theirs in StartVoice.
    if (volume == appliedVolume_ && mute == appliedMute_) return;
    appliedVolume_ = volume;
    appliedMute_ = mute;
    ApplyVolume(main_);
    for (const Voice& v : oneShots_) ApplyVolume(v);
}

}  // namespace engine
