// playClip on virtual time, with a scratch directory as the current directory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/clock.h"
#include "platform/periodic_event.h"
#include "platform/unwind.h"
#include "sound/embedded_clips.h"
#include "support/files.h"
#include "support/headless_game.h"

namespace zwirbelix::test {
namespace {

// Virtual time moves only while a game waits, so these tests can ask for exact end times instead
// of ranges. A sample takes 45 µs here: 1000 samples started at 1,000 end at 1,000 + 45,000 =
// 46,000.
constexpr std::uint64_t kSampleMicros = 45;

// A 44-byte header (its contents never matter) and n samples that differ
// from their neighbours, so a test sees which ones were played.
inline std::vector<std::uint8_t> clipBytes(std::size_t samples, std::size_t header = 44) {
  // The header argument sets only how many filler bytes come first, not where playback begins.
  // With 20 the file ends before offset 44; with 60 the last 16 fillers lie where samples are
  // read.
  std::vector<std::uint8_t> bytes(header + samples);
  for (std::size_t i = 0; i < header; ++i) bytes[i] = static_cast<std::uint8_t>(0xF0 + i % 16);
  // The cast wraps modulo 256: sample 0 is 3, sample 36 is 255, sample 37 is 6. The pattern
  // repeats after 256 samples, so a shift by exactly that much would not show.
  for (std::size_t i = 0; i < samples; ++i) bytes[header + i] = static_cast<std::uint8_t>(i * 7 + 3);
  return bytes;
}

// Copies n bytes from offset 44 unless told otherwise, whatever header length the file was built
// with. from + n must not exceed the file's size, since nothing checks it.
std::vector<std::uint8_t> samplesOf(const std::vector<std::uint8_t>& file, std::size_t n, std::size_t from = 44) {
  return {file.begin() + static_cast<std::ptrdiff_t>(from), file.begin() + static_cast<std::ptrdiff_t>(from + n)};
}

void play(SoundGame& s, const std::string& name, bool noWait = false) {
  playClip(s.machine, s.game.sound, name, noWait ? ClipWait::No : ClipWait::UntilEnd);
}

// played is header + samples - 44, capped at 32767. For 60 + 500 that is 516, the first 16 of them
// filler.
struct LengthCase {
  std::size_t header, samples, played;
  // Lets the test framework name a failing case by its sizes instead of dumping raw bytes.
  friend std::ostream& operator<<(std::ostream& os, const LengthCase& c) {
    return os << c.header << " + " << c.samples << " bytes";
  }
};

class ClipLengths : public ::testing::TestWithParam<LengthCase> {};

TEST_P(ClipLengths, PlayTheBytesAfterTheFirst44AndReturnWhenTheyHaveMoved) {
  const LengthCase& c = GetParam();
  const ScratchDirectory dir;
  SoundGame s;
  const auto file = clipBytes(c.samples, c.header);
  writeFile("clip.wav", file);
  // A start other than zero shows that the log holds the clip's start time and that the duration
  // is counted from there.
  s.advanceTo(1'000);
  play(s, "clip.wav");
  EXPECT_EQ(s.now(), 1'000 + c.played * kSampleMicros) << "ends exactly when the last byte has moved";
  EXPECT_EQ(s.sink.heard(), samplesOf(file, c.played));
  EXPECT_EQ(s.machine.clipLog, (std::vector<ClipRecord>{{"clip.wav", 1'000, true}}));
}

INSTANTIATE_TEST_SUITE_P(Sound, ClipLengths,
                         ::testing::Values(LengthCase{44, 1000, 1000},    // about 45 ms
                                           LengthCase{44, 40000, 32767},  // only the buffer's worth
                                           LengthCase{44, 32767, 32767}, LengthCase{44, 1, 1},
                                           LengthCase{60, 500, 516}));  // extra header bytes are samples

TEST(ClipPlayer, TheSoundBufferCrossesNoDmaPage) {
  SoundGame s;
  const std::uint32_t at = s.game.sound.bufferAddress;
  EXPECT_TRUE(s.game.sound.bufferCreated);
  EXPECT_EQ(at % 16, 0u);
  // The PC's DMA controller counts within a 64 KB page and wraps at its end, so the first and last
  // byte must share their upper address bits. From 0x18000 the last byte is 0x1FFFE, which fits;
  // from 0x18010 it would be 0x2000E, on the next page.
  EXPECT_EQ(at >> 16, (at + 32767 - 1) >> 16);
  EXPECT_LT(at + 32767, pc::Memory::kSize);
}

TEST(ClipPlayer, AClipStartedWithoutWaitingIsCutOffByTheNext) {
  const ScratchDirectory dir;
  SoundGame s;
  writeFile("long.wav", clipBytes(20000));
  const auto second = clipBytes(300);
  writeFile("short.wav", second);
  play(s, "long.wav", true);
  EXPECT_EQ(s.now(), 0u) << "returns at once";
  // The long clip would last until 20000 * 45 = 900,000, so at 5,000 it is still running when the
  // second one starts.
  s.advanceTo(5'000);
  play(s, "short.wav");
  EXPECT_EQ(s.now(), 5'000 + 300 * kSampleMicros) << "the second plays whole";
  ASSERT_EQ(s.sink.events.size(), 3u);
  // The sink receives a clip whole at its start, so the full 20000 samples are recorded although
  // the stop comes at 5,000. heard() therefore means handed over, not sounded to the end.
  EXPECT_EQ(s.sink.events[0].samples.size(), 20000u);
  EXPECT_EQ(s.sink.events[1].kind, SinkEvent::Stop);
  EXPECT_EQ(s.sink.events[1].atMicros, 5'000u);
  EXPECT_EQ(s.sink.events[2].samples, samplesOf(second, 300));
  EXPECT_EQ(s.machine.clipLog, (std::vector<ClipRecord>{{"long.wav", 0, true}, {"short.wav", 5'000, true}}));
}

TEST(ClipPlayer, UnplayableFilesAreSkippedWithoutWaitingOrCreatingAnything) {
  const ScratchDirectory dir;
  writeFile("empty.wav", std::vector<std::uint8_t>{});
  writeFile("short.wav", clipBytes(0, 20));
  writeFile("header.wav", clipBytes(0));
  std::filesystem::create_directory("folder.wav");
  // Opening a pipe for reading normally blocks until a writer appears, and none does here: a
  // player that simply opened it would hang the test.
  ASSERT_EQ(mkfifo("pipe.wav", 0600), 0);
  writeFile("click.wav", clipBytes(0));  // a file of that name hides the game's own
  // Taken after all the files are laid out, so the comparison at the end shows only what playing
  // added or removed.
  const auto before = dir.entries();
  for (const char* name :
       {"missing.wav", "empty.wav", "short.wav", "header.wav", "folder.wav", "pipe.wav", "click.wav", ""}) {
    // A new game for each name, so the clock can be set to 700 again and the log holds a single
    // entry.
    SoundGame s;
    s.advanceTo(700);
    play(s, name);
    EXPECT_EQ(s.now(), 700u) << name;
    EXPECT_TRUE(s.sink.heard().empty()) << name;
    EXPECT_EQ(s.machine.clipLog, (std::vector<ClipRecord>{{name, 700, false}})) << name;
  }
  EXPECT_EQ(dir.entries(), before);
}

const EmbeddedClip& embedded(std::string_view name) {
  const auto clips = embeddedClips();
  const auto it = std::find_if(clips.begin(), clips.end(), [&](const EmbeddedClip& c) { return c.name == name; });
  // An unknown name fails the test with that name in the message instead of dereferencing the end
  // iterator.
  if (it == clips.end()) throw std::runtime_error("no embedded clip " + std::string(name));
  return *it;
}

TEST(ClipPlayer, TheGamesOwnClipPlaysWhereNoFileLies) {
  const ScratchDirectory dir;
  SoundGame s;
  const EmbeddedClip& own = embedded("schade.wav");
  play(s, "schade.wav");
  const std::vector<std::uint8_t> samples(own.bytes.begin() + 44, own.bytes.end());
  EXPECT_EQ(s.sink.heard(), samples);
  EXPECT_EQ(s.now(), samples.size() * kSampleMicros);
  // The embedded bytes are played without being written to the current directory first.
  EXPECT_TRUE(dir.entries().empty());

  // A second game, because the first one's sink and clock already carry the embedded clip.
  SoundGame other;
  const auto file = clipBytes(100);
  writeFile("schade.wav", file);
  play(other, "schade.wav");
  EXPECT_EQ(other.sink.heard(), samplesOf(file, 100)) << "a file beside the game wins";
}

// A clip file is looked for in the game's data folder, not where it was started.
TEST(ClipPlayer, AFileInTheDataFolderWinsAndOneBesideTheGameDoesNot) {
  const ScratchDirectory dir;
  std::filesystem::create_directory("data");
  const auto inData = clipBytes(100);
  writeFile("data/beep.wav", inData);
  // The lengths differ, 100 against 300 samples, so a wrong choice of file shows at once.
  writeFile("beep.wav", clipBytes(300));
  SoundGame s;
  s.machine.dataFolder = (dir.path() / "data").string();
  play(s, "beep.wav");
  EXPECT_EQ(s.sink.heard(), samplesOf(inData, 100));

  SoundGame refused;
  refused.machine.dataFolder = (dir.path() / "data").string();
  std::filesystem::create_directory("data/folder.wav");
  ::testing::internal::CaptureStderr();
  // Capturing has to begin before this call. The comparison covers everything written to stderr,
  // so a second message or a full path in place of the bare name would fail it.
  play(refused, "folder.wav");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "zwirbelix: cannot play folder.wav: cannot open: Not a regular file\n")
      << "the clip is named as the game names it";
}

struct WrongCase {
  const char* blaster;
  bool channelMessage;
  // What the log's played flag must say. It can be true although the sink hears nothing, as with
  // D3, where the card accepts the clip but gets no bytes.
  bool reachesTheCard;
  // The limit for one call. For D3 it is 90,000 for the clip + 100,000 of patience + 55,000 for
  // one clock tick, rounded up: 245,000.
  std::uint64_t longestMicros;
  friend std::ostream& operator<<(std::ostream& os, const WrongCase& c) { return os << '"' << c.blaster << '"'; }
};

class WrongBlaster : public ::testing::TestWithParam<WrongCase> {};

TEST_P(WrongBlaster, GivesSilenceAndNeverHangs) {
  const WrongCase& c = GetParam();
  const ScratchDirectory dir;
  SoundGame s(c.blaster);
  // Read after the constructor has run the sound set-up, so that rows used there are not counted
  // as clip messages.
  const int rowAfterSetUp = s.game.canvas.textRow();
  writeFile("clip.wav", clipBytes(2000));
  for (int i = 0; i < 3; ++i) {
    const std::uint64_t t0 = s.now();
    play(s, "clip.wav");
    EXPECT_LE(s.now() - t0, c.longestMicros) << c.blaster;
  }
  EXPECT_TRUE(s.sink.heard().empty());
  EXPECT_EQ(s.game.canvas.textRow(), rowAfterSetUp + (c.channelMessage ? 3 : 0)) << "the message on every clip";
  for (const ClipRecord& r : s.machine.clipLog) EXPECT_EQ(r.played, c.reachesTheCard);
}

INSTANTIATE_TEST_SUITE_P(
    Sound, WrongBlaster,
    ::testing::Values(WrongCase{"A240 I7 D1", false, false, 10'000},  // no card at that port
                      WrongCase{"A220 I7 D5", true, false, 10'000},   // a channel the driver rejects
                      WrongCase{"A240 I7 D5", true, false, 10'000},
                      WrongCase{"", false, false, 10'000},  // not set: no card configured
                      // Not the card's channel: the card waits for bytes that never come,
                      // the player gives up 0.1 s after the clip's end, at the next clock tick.
                      WrongCase{"A220 I7 D3", false, true, 2000 * kSampleMicros + 100'000 + 55'000}));

TEST(ClipPlayer, AClipOfTheClockEventWaitsForTheOneBeingPlayed) {
  const ScratchDirectory dir;
  SoundGame s;
  writeFile("long.wav", clipBytes(30000));  // 1.35 s
  writeFile("tick.wav", clipBytes(1000));
  int ticks = 0;
  // Due after one second, while the long clip runs until 1,350,000, so the event falls inside the
  // wait. The handler plays and waits itself, which is the nesting under test.
  setPeriodicEvent(s.machine, 1, [&] {
    ++ticks;
    play(s, "tick.wav");
  });
  periodicEventOn(s.machine);
  play(s, "long.wav");
  EXPECT_EQ(s.now(), 30000 * kSampleMicros) << "the outer call ends, on time";
  EXPECT_EQ(ticks, 0) << "held while the clip played";
  // The held event is delivered here, not at the end of the outer call. Its clip therefore starts
  // at 1,350,000, as the log entry below expects.
  eventCheckpoint(s.machine);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(s.machine.periodic.holds, 0);
  ASSERT_EQ(s.machine.clipLog.size(), 2u);
  EXPECT_EQ(s.machine.clipLog[1], (ClipRecord{"tick.wav", 30000 * kSampleMicros, true}));
  EXPECT_EQ(s.sink.stops(), 0) << "nothing cut off";
  EXPECT_EQ(s.sink.heard().size(), 31000u);
}

TEST(ClipPlayer, AnEndingThrownDuringTheWaitReleasesTheHold) {
  const ScratchDirectory dir;
  SoundGame s;
  writeFile("long.wav", clipBytes(30000));
  // 100,000 lies well inside the clip's 1,350,000, so the wait loop is what meets the request and
  // throws. A hold left behind would keep the periodic event from running afterwards.
  s.host.at(100'000, [](Machine& m) { m.quitRequested = true; });
  EXPECT_THROW(play(s, "long.wav"), ProgramExit);
  EXPECT_EQ(s.machine.periodic.holds, 0);
}

TEST(ClipPlayer, ACueIsPlayedByItsName) {
  const ScratchDirectory dir;
  SoundGame s;
  // Called without the wait argument, unlike play(), so the end time below also pins the default:
  // wait until the clip is over.
  playClip(s.machine, s.game.sound, "click.wav");
  EXPECT_EQ(s.machine.clipLog, (std::vector<ClipRecord>{{"click.wav", 0, true}}));
  EXPECT_EQ(s.now(), (embedded("click.wav").bytes.size() - 44) * kSampleMicros);
}

// Nobody looks at the card after a clip played without waiting; its end must
// not leave every later wait loop idling a microsecond at a time.
TEST(ClipPlayer, AClipNotWaitedForLeavesTheWaitsAfterItsEndAtTheirPace) {
  const ScratchDirectory dir;
  SoundGame s;
  writeFile("short.wav", clipBytes(300));
  play(s, "short.wav", true);
  // Counted from here, so idles made while starting the clip do not use up the allowance.
  const std::uint64_t idlesBefore = s.host.idles();
  waitSeconds(s.machine, 1);
  // A second of clock ticks, 18 or 19 of them, and a pass or two for the clip's end.
  EXPECT_LE(s.host.idles() - idlesBefore, 25u);
}

}  // namespace
}  // namespace zwirbelix::test
