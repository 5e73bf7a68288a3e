// Sound: clip loading, the silent backend's log and timing, and the device fallback.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/audio.hpp"
#include "engine/log.hpp"
#include "engine/resources.hpp"
#include "engine/time.hpp"
#include "support/frame_driver.hpp"
#include "support/wav.hpp"

using namespace engine;

namespace {

using testing_support::MakeWav;

// Makes a mono 16-bit clip at 8000 frames a second, so 0.5 s is 4000 frames. The low rate keeps
// the test data small.
std::shared_ptr<AudioClip> Clip(const std::string& name, float seconds) {
    return AudioClip::FromBytes(MakeWav(8000, 1, 16, int(seconds * 8000)), name);
}

class AudioTest : public ::testing::Test {
protected:
    // Plays nothing by itself unless asked, so that the play log holds just the sounds a test
    // starts. playOnAwake is set before any frame runs, because the first frame acts on it.
    AudioSource* MakeSource(std::shared_ptr<AudioClip> clip, bool playOnAwake = false) {
        auto* s = SceneObject::Create("Speaker")->AddComponent<AudioSource>();
        s->playOnAwake = playOnAwake;
        s->clip = std::move(clip);
        return s;
    }
    // Made anew for each test, and by default without an audio device, which gives the silent
    // backend.
    testing_support::FrameDriver driver_;
};

// Length is frames divided by rate: 11025 frames at 22050 Hz last 0.5 s. Channels and sample size
// change the byte count but must not change the length, so the cases mix them.
TEST_F(AudioTest, WavClipLengthFollowsRateChannelsAndSampleSize) {
    struct Case {
        int rate, channels, bits, frames;
        float seconds;
    };
    const Case cases[] = {{8000, 1, 16, 4000, 0.5f}, {44100, 2, 16, 44100, 1.f}, {22050, 1, 8, 11025, 0.5f},
                          {48000, 2, 16, 12000, 0.25f}};
    ASSERT_EQ(Audio::backend(), AudioBackend::Silent);
    for (const Case& c : cases) {
        auto clip = AudioClip::FromBytes(MakeWav(c.rate, c.channels, c.bits, c.frames), "tone");
        ASSERT_TRUE(clip) << c.rate << " Hz";
        EXPECT_NEAR(clip->length(), c.seconds, 1e-4) << c.rate << " Hz, " << c.channels << " ch, " << c.bits << " bit";
        EXPECT_EQ(clip->name(), "tone");
    }
}

TEST_F(AudioTest, UnreadableBytesGiveNoClipAndAnError) {
    LogCapture log;
    std::vector<uint8_t> junk(64, 7);
    EXPECT_EQ(AudioClip::FromBytes(junk, "junk"), nullptr);
    std::vector<uint8_t> cut = MakeWav(8000, 1, 16, 800);
    // Twenty bytes can't hold even the 44-byte header of a plain PCM file, so the start looks
    // right but there is no sound data.
    cut.resize(20);
    EXPECT_EQ(AudioClip::FromBytes(cut, "cut"), nullptr);
    EXPECT_TRUE(log.Contains("junk"));
    EXPECT_TRUE(log.Contains("cut"));
}

TEST_F(AudioTest, PlayIsLoggedAndEndsAfterTheClipsLength) {
    AudioSource* s = MakeSource(Clip("hit", 0.5f));
    s->volume = 0.25f;
    driver_.Frame();
    s->Play();
    ASSERT_EQ(Audio::PlayLog().size(), 1u);
    // Checked before the next Play adds another entry to the log.
    const AudioPlayRecord& r = Audio::PlayLog()[0];
    EXPECT_EQ(r.clip, "hit");
    EXPECT_EQ(r.source, "Speaker");
    EXPECT_FLOAT_EQ(r.volume, 0.25f);
    EXPECT_FALSE(r.loop);
    EXPECT_FALSE(r.oneShot);
    // The record carries the unscaled clock, the same one that decides when the sound ends.
    EXPECT_DOUBLE_EQ(r.time, Time::unscaledTime());

    // The two steps land on either side of the clip's 0.5 s, at 0.45 and 0.55, so the exact frame
    // on which it ends does not matter.
    driver_.Seconds(0.45);
    EXPECT_TRUE(s->isPlaying());
    driver_.Seconds(0.1);
    EXPECT_FALSE(s->isPlaying());
    // The clock is unscaled: a stopped game still hears its sounds end.
    Time::SetTimeScale(0);
    s->Play();
    driver_.Seconds(0.55);
    EXPECT_FALSE(s->isPlaying());
    Time::SetTimeScale(1);
}

TEST_F(AudioTest, LoopPlaysUntilStopped) {
    AudioSource* s = MakeSource(Clip("music", 0.5f));
    s->loop = true;
    s->Play();
    // Four times the clip's length, so a sound that did not loop would have ended long before.
    driver_.Seconds(2);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_TRUE(Audio::PlayLog().at(0).loop);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, OneShotsPlayOverTheClipAtAScaledVolume) {
    AudioSource* s = MakeSource(Clip("music", 2));
    s->volume = 0.5f;
    s->Play();
    s->PlayOneShot(Clip("coin", 0.2f), 0.5f);
    ASSERT_EQ(Audio::PlayLog().size(), 2u);
    EXPECT_EQ(Audio::PlayLog()[1].clip, "coin");
    EXPECT_TRUE(Audio::PlayLog()[1].oneShot);
    // The one-shot's scale multiplies the source's volume: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(Audio::PlayLog()[1].volume, 0.25f);

    // Only the one-shot sounds: isPlaying follows it until it ends.
    s->Stop();
    s->PlayOneShot(Clip("coin", 0.2f));
    EXPECT_TRUE(s->isPlaying());
    driver_.Seconds(0.25);
    EXPECT_FALSE(s->isPlaying());

    s->Play();
    s->PlayOneShot(Clip("coin", 5));
    s->Stop();  // stops one-shots too
    EXPECT_FALSE(s->isPlaying());
}

// Pauses 0.2 s into a 0.5 s clip, lets 1 s pass, then resumes. The paused second must not count,
// so the clip is still playing at 0.45 s heard and over at 0.55 s.
TEST_F(AudioTest, PausingFreezesTheClipWhereItWas) {
    struct Case {
        const char* what;
        bool listener;
    };
    for (const Case& c : {Case{"source", false}, Case{"listener", true}}) {
        AudioSource* s = MakeSource(Clip("voice", 0.5f));
        s->Play();
        driver_.Seconds(0.2);
        if (c.listener)
            AudioListener::SetPause(true);
        else
            s->Pause();
        driver_.Seconds(1);
        // The two pauses report differently: pausing the source makes isPlaying false, while
        // pausing the listener leaves it true although the clip's time stands still.
        EXPECT_EQ(s->isPlaying(), c.listener) << c.what << ": a paused source is not playing";
        if (c.listener)
            AudioListener::SetPause(false);
        else
            s->UnPause();
        EXPECT_TRUE(s->isPlaying()) << c.what;
        driver_.Seconds(0.25);
        EXPECT_TRUE(s->isPlaying()) << c.what << ": 0.45 s heard of 0.5";
        driver_.Seconds(0.1);
        EXPECT_FALSE(s->isPlaying()) << c.what;
        // Removes this pass's speaker so that the next case starts with its own.
        SceneObject::Destroy(&s->object());
    }
}

TEST_F(AudioTest, PlayOnAwakePlaysAtTheFirstFrameAndOnEveryReenable) {
    AudioSource* autoPlay = MakeSource(Clip("ambience", 5), true);
    // A second source with the flag off must stay out of the log; the single entry expected below
    // would otherwise be two.
    MakeSource(Clip("quiet", 5), false);
    EXPECT_TRUE(Audio::PlayLog().empty());  // the builder is still setting the source up
    driver_.Frame();
    ASSERT_EQ(Audio::PlayLog().size(), 1u);
    EXPECT_EQ(Audio::PlayLog()[0].clip, "ambience");

    // Disabling the object stops its sound, and enabling it again starts the clip at once, with no
    // frame needed in between.
    autoPlay->object().SetActive(false);
    EXPECT_FALSE(autoPlay->isPlaying());
    autoPlay->object().SetActive(true);
    EXPECT_EQ(Audio::PlayLog().size(), 2u);
    EXPECT_TRUE(autoPlay->isPlaying());
}

TEST_F(AudioTest, ClipsLoadByAssetPathNamedAfterTheFile) {
    Paths::SetAssetsDir(driver_.tempDir());
    std::filesystem::create_directories(driver_.tempDir() + "/Sounds");
    std::vector<uint8_t> wav = MakeWav(8000, 1, 16, 2000);
    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before it is loaded.
    std::ofstream(driver_.tempDir() + "/Sounds/click.wav", std::ios::binary).write((const char*)wav.data(), long(wav.size()));
    auto clip = AudioClip::Load("Sounds/click");
    // Reset before the assertion, since a failing ASSERT_TRUE returns at once and would leave the
    // folder set for later tests.
    Paths::SetAssetsDir("");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "click");
    EXPECT_NEAR(clip->length(), 0.25f, 1e-4);
}

TEST_F(AudioTest, AClipInUseIsSharedAndASmallFileIsReadOnce) {
    const std::string dir = driver_.tempDir() + "/shared";
    Paths::SetAssetsDir(dir);
    std::filesystem::create_directories(dir + "/Sounds");
    const std::string file = dir + "/Sounds/click.wav";
    std::vector<uint8_t> wav = MakeWav(8000, 1, 16, 2000);
    std::ofstream(file, std::ios::binary).write((const char*)wav.data(), long(wav.size()));
    auto first = AudioClip::Load("Sounds/click");
    ASSERT_TRUE(first);
    // While a user still holds the clip, a second load must return the same object, not an equal
    // copy.
    EXPECT_EQ(AudioClip::Load("Sounds/click"), first);
    // Gone from the disk and from every user, it is made again from the bytes kept.
    std::filesystem::remove(file);
    // Both steps are needed: with the last pointer held here released, the clip can't simply be
    // shared, and with the file removed it can't be read again. Only kept bytes can supply it.
    first.reset();
    auto again = AudioClip::Load("Sounds/click");
    ASSERT_TRUE(again);
    EXPECT_NEAR(again->length(), 0.25f, 1e-4);
    // Another asset folder never sees them.
    Paths::SetAssetsDir(driver_.tempDir() + "/elsewhere");
    EXPECT_FALSE(AudioClip::Load("Sounds/click"));
    Paths::SetAssetsDir("");
}

// Uses no fixture, since each case needs its own driver with the audio device switched on after
// the environment has been set. SDL's "dummy" driver opens without hardware, while the made-up
// name can't open and must lead to the silent backend.
TEST(AudioDevice, MixerOpensOnFirstUseOnADeviceAndFallsBackToSilentWithout) {
    struct Case {
        const char* driver;
        AudioBackend backend;
    };
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // Copied at once, because a later setenv may invalidate the pointer that getenv returned.
    std::string saved = old ? old : "";
    for (const Case& c : {Case{"dummy", AudioBackend::Mixer}, Case{"no-such-driver", AudioBackend::Silent}}) {
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        LogCapture log;
        EngineOptions o;
        o.audioDevice = true;
        testing_support::FrameDriver driver(o);
        driver.Frames(2);
        // Two frames without sound must leave SDL audio unopened; creating the clip below is the
        // first use.
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << c.driver << ": opened before anything sounds";
        auto clip = Clip("beep", 0.5f);
        ASSERT_TRUE(clip) << c.driver;
        EXPECT_EQ(Audio::backend(), c.backend) << c.driver;
        // The warning must appear when the device can't be opened and must be absent when it can.
        EXPECT_EQ(log.Contains("sound is silent"), c.backend == AudioBackend::Silent) << c.driver;
        // Length and the play state must hold on both backends, so game code need not know which
        // one is running.
        EXPECT_NEAR(clip->length(), 0.5f, 1e-3) << c.driver;
        auto* s = SceneObject::Create("Speaker")->AddComponent<AudioSource>();
        s->clip = clip;
        s->Play();
        EXPECT_TRUE(s->isPlaying()) << c.driver;
        s->Stop();
        EXPECT_FALSE(s->isPlaying()) << c.driver;
    }
    // Restores the variable for later tests; one that was not set before is removed, not left as
    // an empty text.
    if (old)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
