// The sound output: the tune's channels, completions and seamless loop, the effects and the
// volume on a recording mixer; the game driving it; and SDL_mixer itself on SDL's dummy driver.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "game/game_root.h"
#include "platform/audio/desktop_sound.h"
#include "platform/audio/mixer_sound.h"
#include "platform/audio/sdl_mixer.h"
#include "tests/support/fake_world.h"
#include "tests/support/player.h"

namespace gt::audio {
namespace {

using Strings = std::vector<std::string>;
using Kind = MixerEvent::Kind;

// Steps until `done` holds; false after ten seconds, which only a hang needs.
template <class Done, class Step>
bool eventually(Done done, Step step) {
    // The steady clock is not moved by changes to the system's time. `done` is asked before the
    // deadline is looked at, so a condition that holds by then counts even when the last step ran
    // late.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The test's sounds tell themselves apart by length: the tune has 5000 samples, effect k has
// 100 + k.
constexpr std::size_t kTuneSamples = 5000;

sound::Pcm samples(std::size_t n) {
    sound::Pcm p;
    p.samples.assign(n, 0.25f);
    return p;
}

// A mixer that makes no sound and writes down what it is asked. No time passes in it: a loop goes
// round only when a test calls pass(), and a voice ends only when it is halted. Events wait in
// `pending` until they are taken, so a test can also put in events of its own.
struct FakeMixer : Mixer {
    bool open = true;
    std::mutex loadMutex;  // loads come from the worker
    std::vector<std::size_t> chunkSizes;
    Strings calls;  // "start tune loop", "start cogSound_mc", "halt tune", "volume 0.50"
    std::map<Voice, ChunkId> sounding;
    std::vector<MixerEvent> pending;
    Voice nextVoice = 1;
    Voice loopVoice = kNoVoice;
    double volume = 1;

    // Tells a chunk by its length: 5000 samples are the tune, 102 are kEffectNames[2], and a
    // length outside both is "?". It takes loadMutex itself, so it must not be called with that
    // lock held.
    std::string nameOf(ChunkId c) {
        const std::lock_guard lock(loadMutex);
        const std::size_t n = chunkSizes.at(static_cast<std::size_t>(c));
        if (n == kTuneSamples) return "tune";
        return n >= 100 && n < 100 + kEffectNames.size() ? std::string(kEffectNames[n - 100]) : "?";
    }
    std::size_t loads() {
        const std::lock_guard lock(loadMutex);
        return chunkSizes.size();
    }

    bool isOpen() const override { return open; }
    ChunkId load(const sound::Pcm& pcm) override {
        const std::lock_guard lock(loadMutex);
        chunkSizes.push_back(pcm.samples.size());
        return static_cast<ChunkId>(chunkSizes.size() - 1);
    }
    Voice start(ChunkId chunk, bool loop) override {
        // One loop at a time: the earlier one is halted first, so `calls` shows its halt before
        // the new start, and its Ended event is queued too.
        if (loop && loopVoice != kNoVoice) halt(loopVoice);
        const Voice v = nextVoice++;
        sounding[v] = chunk;
        if (loop) loopVoice = v;
        calls.push_back("start " + nameOf(chunk) + (loop ? " loop" : ""));
        return v;
    }
    void halt(Voice v) override {
        const auto it = sounding.find(v);
        // A voice that is unknown or already halted leaves neither a call nor an event behind.
        if (it == sounding.end()) return;
        // The name is looked up before the erase, which makes `it` invalid.
        calls.push_back("halt " + nameOf(it->second));
        sounding.erase(it);
        if (v == loopVoice) loopVoice = kNoVoice;
        pending.push_back({Kind::Ended, v});
    }
    void setMasterVolume(double v) override {
        volume = v;
        char text[32];
        std::snprintf(text, sizeof text, "volume %.2f", v);
        calls.emplace_back(text);
    }
    // Taking the events empties the queue, so each is delivered once.
    std::vector<MixerEvent> takeEvents() override { return std::exchange(pending, {}); }

    // The looping voice goes round its loop point.
    void pass() {
        // A failed ASSERT leaves only this helper; the test that called it runs on with the
        // failure recorded.
        ASSERT_NE(loopVoice, kNoVoice);
        pending.push_back({Kind::Looped, loopVoice});
    }
    // The recorded calls that begin with `prefix`, in order. "start tune" also finds "start tune
    // loop".
    Strings only(std::string_view prefix) const {
        Strings out;
        for (const std::string& c : calls) {
            if (c.starts_with(prefix)) out.push_back(c);
        }
        return out;
    }
};

// Plays the tune the way the game does: every completion plays it again.
struct Looper {
    explicit Looper(MixerSound& s) : sound(s) {}
    MixerSound& sound;
    std::vector<Channel> channels;
    int completions = 0;
    void start() {
        const Channel c = sound.play(kTuneName);
        channels.push_back(c);
        // The handler plays again from inside the completion, which is what lets the running loop
        // be taken over. It holds `this`, so the Looper has to stay where it is for as long as a
        // pump may complete one of its channels.
        sound.onComplete(c, [this] {
            ++completions;
            start();
        });
    }
};

class MixerSoundTest : public ::testing::Test {
  protected:
    // Opens the gate before the sound goes: a tune source still waiting there would never return.
    // The sound is then destroyed while the mixer and the data its sources read are still alive.
    ~MixerSoundTest() override {
        release();
        sound.reset();
    }
    // The tune waits for release() when `gated`.
    void make(bool gated = false) {
        SoundSources s;
        s.tune = [this, gated] {
            if (gated) tuneGate.wait();
            // Copied when the source is called, not when make() runs; a test that wants another
            // tune sets tunePcm before make().
            return tunePcm;
        };
        s.effect = [](std::string_view name) {
            for (std::size_t k = 0; k < kEffectNames.size(); ++k) {
                if (kEffectNames[k] == name) return samples(100 + k);
            }
            // A name outside the table gives an empty Pcm.
            return sound::Pcm{};
        };
        sound = std::make_unique<MixerSound>(
            mixer, [this](std::string_view l) { logLines.emplace_back(l); }, std::move(s));
    }
    void makeReady() {
        make();
        untilReady();
    }
    void untilReady() {
        // The loads finish on the worker, so there is nothing to step while waiting. The pump
        // afterwards carries out on this thread whatever was waiting for the sounds.
        ASSERT_TRUE(eventually([&] { return sound->ready(); }, [] {}));
        sound->pump();
    }
    void release() {
        // A promise can be set only once and throws the second time; the flag lets a test release
        // the gate and the destructor call this again.
        if (!released) gateSource.set_value();
        released = true;
    }

    FakeMixer mixer;
    Strings logLines;
    sound::Pcm tunePcm = samples(kTuneSamples);
    std::promise<void> gateSource;
    std::shared_future<void> tuneGate = gateSource.get_future().share();
    bool released = false;
    std::unique_ptr<MixerSound> sound;
};

// A replay from inside the completion gets a new channel but keeps the voice that is already
// looping, so the tune has no gap. One play and three passes make four channels, and the mixer
// still sees a single start.
TEST_F(MixerSoundTest, EachCompletionHandsTheRunningLoopToTheReplay) {
    makeReady();
    Looper game(*sound);
    game.start();
    ASSERT_EQ(mixer.calls, Strings{"start tune loop"});
    const Voice tune = mixer.loopVoice;

    mixer.pass();
    EXPECT_EQ(game.completions, 0) << "completions wait for the pump";
    sound->pump();
    EXPECT_EQ(game.completions, 1);
    mixer.pass();
    mixer.pass();
    // Both passes wait in one batch. The first completion makes a new channel during the pump, and
    // the second pass must complete that one, not the channel before it.
    sound->pump();
    EXPECT_EQ(game.completions, 3) << "one completion per pass, each of the live channel";

    ASSERT_EQ(game.channels.size(), 4u);
    for (std::size_t k = 1; k < game.channels.size(); ++k) {
        EXPECT_GT(game.channels[k], game.channels[k - 1]) << "a new channel for every play";
    }
    EXPECT_EQ(mixer.calls, Strings{"start tune loop"}) << "never restarted, never halted";
    EXPECT_EQ(mixer.loopVoice, tune);
}

TEST_F(MixerSoundTest, StoppedAndOldChannelsNeverComplete) {
    makeReady();
    int first = 0;
    const Channel a = sound->play(kTuneName);
    sound->onComplete(a, [&] { ++first; });
    const Voice aVoice = mixer.loopVoice;
    sound->stop(a);
    EXPECT_EQ(mixer.calls, (Strings{"start tune loop", "halt tune"}));
    // Put in by hand, because pass() needs a looping voice and this one is halted. The pump finds
    // the pass after the voice's Ended event and must drop it.
    mixer.pending.push_back({Kind::Looped, aVoice});  // a pass counted just before the halt
    sound->pump();
    EXPECT_EQ(first, 0);

    Looper game(*sound);
    game.start();
    sound->stop(a);
    sound->onComplete(a, [&] { ++first; });
    EXPECT_EQ(mixer.only("halt").size(), 1u) << "the old channel cannot stop the new one";
    // The old voice's pass stands in the queue before the live one's. Events are matched by voice,
    // so of the two only the second completes anything.
    mixer.pending.push_back({Kind::Looped, aVoice});
    mixer.pass();
    sound->pump();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(game.completions, 1) << "only the live voice's pass completes";
}

// The tune loops in the mixer, so it is the pump that has to end it: when a pass brings no replay,
// the voice is halted.
TEST_F(MixerSoundTest, ATuneNobodyReplaysEndsAtItsLoopPoint) {
    makeReady();
    int runs = 0;
    const Channel c = sound->play(kTuneName);
    sound->onComplete(c, [&] { ++runs; });
    sound->onComplete(c, {});  // unregistered again
    mixer.pass();
    sound->pump();
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(mixer.calls, (Strings{"start tune loop", "halt tune"}));
    EXPECT_TRUE(mixer.sounding.empty());
}

// Unlike a replay from a completion, a play from outside does not take over the running loop: the
// old voice is halted and a new one starts.
TEST_F(MixerSoundTest, APlayOverASoundingTuneStartsItAfresh) {
    makeReady();
    int firstRuns = 0;
    const Channel a = sound->play(kTuneName);
    sound->onComplete(a, [&] { ++firstRuns; });
    const Channel b = sound->play(kTuneName);
    EXPECT_NE(a, b);
    EXPECT_EQ(mixer.calls, (Strings{"start tune loop", "halt tune", "start tune loop"}));
    // Takes the Ended event of the voice pushed out. The pass that follows belongs to channel b,
    // which has no handler, so any run counted would have come from the old one.
    sound->pump();
    mixer.pass();
    sound->pump();
    EXPECT_EQ(firstRuns, 0) << "the channel pushed out falls silent without completing";
}

// The gate holds the tune back, so the play comes before there is a chunk to start. The channel
// and its handler must be kept and take effect once the tune is loaded.
TEST_F(MixerSoundTest, ATuneAskedForBeforeItIsRenderedStartsWhenItIs) {
    make(/*gated=*/true);
    Looper game(*sound);
    game.start();
    sound->pump();
    EXPECT_TRUE(mixer.only("start tune").empty());
    release();
    untilReady();
    EXPECT_EQ(mixer.calls, Strings{"start tune loop"});
    mixer.pass();
    sound->pump();
    EXPECT_EQ(game.completions, 1) << "the handler given before the tune was ready holds";
}

// The stop has to withdraw the waiting play as well; otherwise the tune would start as soon as it
// is loaded, with its channel long given up.
TEST_F(MixerSoundTest, ATuneStoppedBeforeItIsRenderedNeverStarts) {
    make(/*gated=*/true);
    const Channel c = sound->play(kTuneName);
    sound->stop(c);
    release();
    untilReady();
    sound->pump();
    EXPECT_TRUE(mixer.calls.empty());
}

TEST_F(MixerSoundTest, OneVolumeKeptBetweenSilenceAndFull) {
    makeReady();
    // Values outside 0 to 1 are brought to the nearer end: 2.5 becomes 1 and -1 becomes 0. A NaN
    // compares false with everything, so plain bounds checks could let it through; here it must
    // become silence.
    const std::pair<double, double> cases[] = {{0.5, 0.5}, {0.0, 0.0},  {1.0, 1.0},
                                               {2.5, 1.0}, {-1.0, 0.0}, {std::nan(""), 0.0}};
    for (const auto& [asked, set] : cases) {
        sound->setGlobalVolume(asked);
        EXPECT_EQ(mixer.volume, set) << asked;
    }
}

TEST_F(MixerSoundTest, EffectsPlayByNameAndUnknownNamesAreToldOnce) {
    makeReady();
    Strings expected;
    for (std::string_view name : kEffectNames) {
        sound->playEffect(name);
        expected.push_back("start " + std::string(name));
    }
    sound->playEffect("cogSound_mc");
    expected.emplace_back("start cogSound_mc");  // effects overlap freely
    EXPECT_EQ(mixer.calls, expected);

    int runs = 0;
    // Each unknown name is asked for twice, yet the log below has one line for each. An unknown
    // sound still gets a channel above 0, so its caller can register a handler that simply never
    // runs.
    for (int k = 0; k < 2; ++k) {
        sound->playEffect("bellSound_mc");
        const Channel c = sound->play("OtherTune");
        EXPECT_GT(c, 0);
        sound->onComplete(c, [&] { ++runs; });
    }
    sound->pump();
    EXPECT_EQ(mixer.calls, expected) << "nothing plays for an unknown name";
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(logLines, (Strings{"geartrain: no sound named \"bellSound_mc\"; it stays silent",
                                 "geartrain: no sound named \"OtherTune\"; it stays silent"}));
}

TEST_F(MixerSoundTest, ASoundThatDoesNotRenderStaysSilentAndIsTold) {
    // Set before makeReady(), as the worker reads it while rendering. The empty tune must not hold
    // back the effects: the click still plays, and the one log line names the tune alone.
    tunePcm = {};
    makeReady();
    sound->play(kTuneName);
    sound->pump();
    sound->playEffect("clickSound_mc");
    EXPECT_EQ(mixer.calls, Strings{"start clickSound_mc"});
    EXPECT_EQ(logLines,
              Strings{"geartrain: these sounds could not be loaded and stay silent: MainSound"});
}

TEST_F(MixerSoundTest, WithoutADeviceNothingIsRenderedOrAsked) {
    mixer.open = false;
    bool rendered = false;
    // Only the tune is given. An empty std::function throws when called, so asking for an effect
    // here would not pass unnoticed either.
    SoundSources s;
    s.tune = [&] {
        rendered = true;
        return samples(kTuneSamples);
    };
    MixerSound quiet(
        mixer, [&](std::string_view l) { logLines.emplace_back(l); }, s);
    const Channel a = quiet.play(kTuneName);
    const Channel b = quiet.play("OtherTune");
    EXPECT_GT(a, 0);
    EXPECT_NE(a, b);
    quiet.onComplete(a, [] {});
    quiet.setGlobalVolume(0.5);
    quiet.playEffect("clickSound_mc");
    quiet.playEffect("bellSound_mc");
    quiet.pump();
    quiet.stop(a);
    quiet.shutdown();
    // Looked at after shutdown(), when everything the game could ask has been asked. ready() is
    // true although nothing was loaded: without a device there is nothing to wait for.
    EXPECT_FALSE(rendered);
    EXPECT_TRUE(quiet.ready());
    EXPECT_EQ(mixer.loads(), 0u);
    EXPECT_TRUE(mixer.calls.empty());
    EXPECT_TRUE(logLines.empty()) << "the mixer alone says there is no device";
}

// The window's first picture comes before the device is opened; what the game asked for
// meanwhile must hold once it is, or come to nothing at all when there is no device.
TEST_F(MixerSoundTest, WhatTheGameAsksBeforeTheDeviceOpensHoldsOnceItDoes) {
    for (const bool opens : {true, false}) {
        SCOPED_TRACE(opens ? "the device opens" : "there is no device");
        FakeMixer m;
        m.open = false;
        SoundSources s;
        s.tune = [] { return samples(kTuneSamples); };
        // Every effect has 100 samples, so the mixer could not tell them apart by name. That does
        // not matter here, as none is expected to start.
        s.effect = [](std::string_view) { return samples(100); };
        MixerSound later(m, {}, s, MixerSound::DeviceLater{});
        later.setGlobalVolume(0.5);
        Looper game(later);
        game.start();
        // This click is not kept: the calls expected once the device is open hold the volume and
        // the tune, but no effect.
        later.playEffect("clickSound_mc");
        later.pump();
        EXPECT_FALSE(later.ready()) << "nothing is rendered for a device not yet known";
        EXPECT_TRUE(m.calls.empty());

        // The mixer's own state is set before deviceOpened() tells of it, so the two agree when
        // the loading begins.
        m.open = opens;
        later.deviceOpened(opens);
        ASSERT_TRUE(eventually([&] { return later.ready(); }, [] {}));
        later.pump();
        if (!opens) {
            EXPECT_EQ(m.loads(), 0u);
            EXPECT_TRUE(m.calls.empty());
            continue;
        }
        // The volume comes before the start, so the tune does not begin at the wrong loudness.
        EXPECT_EQ(m.calls, (Strings{"volume 0.50", "start tune loop"}));
        m.pass();
        later.pump();
        EXPECT_EQ(game.completions, 1) << "the handler given before the device holds";
    }
}

// Runs the real game against the recording mixer, with the pump called by hand between frames. The
// game's own completion handler takes the place of Looper here.
TEST_F(MixerSoundTest, TheGameStartsLoopsAndSwitchesOffTheMusic) {
    makeReady();
    FakeWorld world;
    Services services = world.services();
    services.sound = sound.get();
    GameRoot g(services);
    Player player(g);
    g.startUp();
    player.frames(1);
    sound->pump();
    EXPECT_EQ(mixer.calls, (Strings{"volume 0.50", "start tune loop"})) << "on the splash";

    const Voice tune = mixer.loopVoice;
    // The game replays the tune from its completion and sets the volume again as it does so. That
    // gives a second "volume 0.50" but no second start, since the running loop is taken over.
    mixer.pass();
    sound->pump();
    EXPECT_EQ(mixer.only("start tune").size(), 1u) << "the loop runs on";
    EXPECT_EQ(mixer.only("volume 0.50").size(), 2u) << "the volume at every start";
    EXPECT_EQ(mixer.loopVoice, tune);

    player.click(g.clips.mainMenu.options_btn);
    player.frames(10);
    player.click(g.clips.options.music_mc);
    player.frames(2);
    sound->pump();
    ASSERT_TRUE(g.audio.musicMute);
    EXPECT_EQ(mixer.only("halt"), Strings{"halt tune"});
    EXPECT_EQ(mixer.loopVoice, kNoVoice);
    EXPECT_FALSE(mixer.only("start clickSound_mc").empty()) << "the buttons click";

    player.click(g.clips.options.music_mc);
    player.frames(2);
    sound->pump();
    // The music was halted in between, so there is no loop left to take over and the mixer sees a
    // real second start.
    EXPECT_EQ(mixer.only("start tune").size(), 2u) << "switched on, it starts from its start";
}

// SDL_mixer for real, on SDL's dummy driver: it plays in real time without a sound card.
class SdlMixerTest : public ::testing::Test {
  protected:
    // Has to be set before a mixer opens its device, and overwrites what is there. It runs before
    // each test, so the driver name one test puts in does not reach the next.
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    LogSink sink() {
        return [this](std::string_view l) { logLines.emplace_back(l); };
    }
    // Collects events until `want` has come; the events collected on the way are kept.
    bool waitFor(SdlMixer& m, MixerEvent want) {
        // Begins as false on every call, so an event collected earlier does not count: each call
        // waits for a new one. A batch is always read to its end, so `events` may also hold what
        // came after `want`.
        bool seen = false;
        return eventually([&] { return seen; },
                          [&] {
                              for (const MixerEvent& e : m.takeEvents()) {
                                  events.push_back(e);
                                  seen = seen || e == want;
                              }
                          });
    }
    int count(MixerEvent e) const {
        return static_cast<int>(std::count(events.begin(), events.end(), e));
    }

    Strings logLines;
    std::vector<MixerEvent> events;
};

TEST_F(SdlMixerTest, AnEffectPlaysAndItsEndArrivesThroughThePump) {
    SdlMixer mixer(sink());
    ASSERT_TRUE(mixer.isOpen()) << (logLines.empty() ? "" : logLines[0]);
    EXPECT_TRUE(logLines.empty());
    const ChunkId click = mixer.load(sound::clickSound());
    ASSERT_NE(click, kNoChunk);
    mixer.setMasterVolume(0.5);
    const Voice v = mixer.start(click, false);
    ASSERT_NE(v, kNoVoice);
    EXPECT_TRUE(waitFor(mixer, {Kind::Ended, v}));
    EXPECT_EQ(count({Kind::Ended, v}), 1);

    // Opened while the first mixer is still alive. It must stay closed and log one line, where the
    // first logged none.
    SdlMixer second(sink());
    EXPECT_FALSE(second.isOpen()) << "one SDL_mixer per process";
    EXPECT_EQ(logLines.size(), 1u);
}

TEST_F(SdlMixerTest, ALoopReportsEachPassUntilHalted) {
    SdlMixer mixer(sink());
    ASSERT_TRUE(mixer.isOpen());
    const ChunkId tick = mixer.load(samples(441));  // 10 ms
    const Voice first = mixer.start(tick, true);
    ASSERT_TRUE(waitFor(mixer, {Kind::Looped, first}));
    // Each step waits for one more pass and may itself take up to ten seconds. One batch can bring
    // several passes, so the count is asked for as at least three.
    ASSERT_TRUE(eventually(
        [&] {
            return count({Kind::Looped, first}) >= 3;
        },
        [&] {
            waitFor(mixer, {Kind::Looped, first});
        }));
    EXPECT_EQ(count({Kind::Ended, first}), 0) << "a loop never ends by itself";

    // Started without halting the first loop: the mixer has to do that itself, and the first
    // voice's Ended event has to show it.
    const Voice second = mixer.start(tick, true);
    ASSERT_TRUE(waitFor(mixer, {Kind::Ended, first})) << "a new loop halts the one before";
    ASSERT_TRUE(eventually(
        [&] {
            return count({Kind::Looped, second}) >= 3;
        },
        [&] {
            waitFor(mixer, {Kind::Looped, second});
        }));
    // Certain to be found, as the wait above has collected it. Counting from there on catches a
    // pass of the old loop reported after its end.
    const auto firstEnd = std::find(events.begin(), events.end(), MixerEvent{Kind::Ended, first});
    EXPECT_EQ(std::count(firstEnd, events.end(), MixerEvent{Kind::Looped, first}), 0)
        << "nothing of the first loop after its end";

    mixer.halt(second);
    // Replaces the collected events instead of adding to them, and does not wait: the end must
    // already be queued when halt() returns.
    events = mixer.takeEvents();
    EXPECT_EQ(count({Kind::Ended, second}), 1) << "a halt tells of its end at once";
}

// A mixer channel is used again once its sound is over, so a voice must stand for one start and
// not for the channel. The old voice is halted late, when its channel may already carry another
// sound, and that sound must go on.
TEST_F(SdlMixerTest, HaltingAnEndedVoiceLeavesItsChannelsNextVoiceAlone) {
    SdlMixer mixer(sink());
    ASSERT_TRUE(mixer.isOpen());
    const ChunkId blip = mixer.load(samples(441));
    // Far longer than the test runs, so an Ended event for this voice can only come from a halt.
    const ChunkId hum = mixer.load(samples(441 * 500));  // 5 s
    const Voice old = mixer.start(blip, false);
    // Ended by now, though nobody has taken the news yet; the next voice gets its channel.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const Voice now = mixer.start(hum, false);
    mixer.halt(old);
    events = mixer.takeEvents();
    EXPECT_EQ(count({Kind::Ended, old}), 1);
    EXPECT_EQ(count({Kind::Ended, now}), 0);
    mixer.halt(now);
    events = mixer.takeEvents();
    EXPECT_EQ(count({Kind::Ended, now}), 1);
}

TEST_F(SdlMixerTest, WithoutADeviceItSaysSoOnceAndStaysSilent) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        // In a scope of its own, so the single log line is counted after the whole life of the
        // sound, its destruction included.
        DesktopSound desktop(sink());
        EXPECT_FALSE(desktop.hasDevice());
        Sound& s = desktop.sound();
        const Channel c = s.play(kTuneName);
        s.onComplete(c, [] {});
        s.setGlobalVolume(0.5);
        s.playEffect("clickSound_mc");
        desktop.pump();
        s.stop(c);
    }
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_TRUE(logLines[0].starts_with("geartrain: no audio device (")) << logLines[0];
    EXPECT_TRUE(logLines[0].ends_with("): playing without sound")) << logLines[0];
    // With nothing between the brackets the two checks above would still pass, so the empty reason
    // is ruled out here.
    EXPECT_NE(logLines[0], "geartrain: no audio device (): playing without sound") << "it says why";

    // The mixer used directly, without the sound over it: loading and starting give the "none"
    // values and no event is queued. The log was counted before this, since this mixer writes to
    // the same lines.
    SdlMixer bare(sink());
    EXPECT_EQ(bare.load(sound::clickSound()), kNoChunk);
    EXPECT_EQ(bare.start(0, false), kNoVoice);
    EXPECT_TRUE(bare.takeEvents().empty());
}

// Closes right after the play, without waiting for the tune to be rendered. Pumping and playing
// after close() must do nothing, the handler must not run, and the early end is no fault to log.
TEST_F(SdlMixerTest, TheDesktopSoundCanGoWhileTheTuneIsStillRendering) {
    auto desktop = std::make_unique<DesktopSound>(sink());
    ASSERT_TRUE(desktop->hasDevice());
    const Channel c = desktop->sound().play(kTuneName);
    desktop->sound().onComplete(c, [] { ADD_FAILURE() << "no completion after the end"; });
    desktop->pump();
    desktop->close();
    desktop->pump();
    desktop->sound().playEffect("clickSound_mc");
    desktop.reset();
    EXPECT_TRUE(logLines.empty());
}

}  // namespace
}  // namespace gt::audio
