// The words of the voice clips, and the clips the machine tells its host about.
#include "host/shell/captions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "sound/embedded_clips.h"
#include "support/scenario.h"

namespace zwirbelix::test {
namespace {

TEST(ClipWords, EveryClipOfTheTableHasBothLinesAndEveryEmbeddedClipIsInIt) {
  std::set<std::string_view> worded;
  for (const ClipWords& words : clipWordsTable()) {
    EXPECT_FALSE(words.german.empty()) << words.clip;
    EXPECT_FALSE(words.english.empty()) << words.clip;
    // The insertion reports false for a name already in the set, which is how a clip listed twice
    // shows up.
    EXPECT_TRUE(worded.insert(words.clip).second) << words.clip << " twice";
  }
  const std::set<std::string_view> wordless(wordlessClips().begin(), wordlessClips().end());
  std::set<std::string_view> embedded;
  for (const EmbeddedClip& clip : embeddedClips()) {
    embedded.insert(clip.name);
    // Two booleans that must differ: a clip in both tables gives true and true, one in neither
    // gives false and false, and both fail.
    EXPECT_NE(worded.contains(clip.name), wordless.contains(clip.name))
        << clip.name << " must have words or be an effect, not both or neither";
  }
  // The other direction: a name in either table that no embedded clip bears, such as a misspelt
  // one, fails here.
  for (const std::string_view clip : worded) EXPECT_TRUE(embedded.contains(clip)) << clip << " is no clip";
  for (const std::string_view clip : wordless) EXPECT_TRUE(embedded.contains(clip)) << clip << " is no clip";
}

// The German line is what the clip says: the text the clip generator speaks.
TEST(ClipWords, TheGermanLineIsWhatTheClipSays) {
  std::ifstream script(std::string(ZW_SOURCE_DIR) + "/tools/data/make_clips.sh");
  ASSERT_TRUE(script);
  std::map<std::string, std::string> spoken;
  // Captures the clip's name and the quoted text after it. The raw string has a delimiter of its
  // own because the pattern contains a bracket followed by a quote, which would end a plain one.
  const std::regex voice(R"re(^voice +(\S+) +"([^"]*)")re");
  for (std::string line; std::getline(script, line);) {
    // The script names clips without their ending, so it is added here to match the table's names.
    if (std::smatch m; std::regex_search(line, m, voice)) spoken[m[1].str() + ".wav"] = m[2].str();
  }
  // Equal counts, together with the lookup of each table entry below, also catch a clip that the
  // script speaks and the table lacks.
  EXPECT_EQ(spoken.size(), clipWordsTable().size());
  for (const ClipWords& words : clipWordsTable()) {
    const auto it = spoken.find(std::string(words.clip));
    ASSERT_NE(it, spoken.end()) << words.clip << " is not spoken by the generator";
    EXPECT_EQ(it->second, words.german) << words.clip;
  }
}

TEST(Captions, FollowTheClipsAndJoinARowsAnswerIntoOneSentence) {
  struct Start {
    const char* clip;
    std::uint64_t atMicros, lengthMicros;
  };
  struct Case {
    const char* what;
    std::vector<Start> starts;
    std::uint64_t askedAtMicros;
    std::optional<CaptionLines> expected;
  };
  constexpr std::uint64_t kLinger = Captions::kLingerMicros;
  // Ends are exclusive. A clip started at 100 for 800 ends at 900, so its words are still there at
  // 900 + kLinger - 1 and gone at 900 + kLinger. In the case of the places not joined, the colours
  // end at 600 and their moment at 600 + kLinger, while the places start 600 later still.
  const std::vector<Case> cases = {
      {"nothing played", {}, 0, std::nullopt},
      {"one line, while it plays", {{"naechste.wav", 100, 800}}, 500, CaptionLines{"Nächste Reihe", "Next row"}},
      {"one line, a moment after",
       {{"naechste.wav", 100, 800}},
       900 + kLinger - 1,
       CaptionLines{"Nächste Reihe", "Next row"}},
      {"one line, gone after its moment", {{"naechste.wav", 100, 800}}, 900 + kLinger, std::nullopt},
      {"an answer joined",
       {{"2richti.wav", 0, 600}, {"eineamri.wav", 600, 900}},
       1000,
       CaptionLines{"Zwei richtige, eine am richtigen Platz", "Two right colours, one in the right place"}},
      {"the answer stays for its second clip's moment",
       {{"2richti.wav", 0, 600}, {"eineamri.wav", 600, 900}},
       1500 + kLinger - 1,
       CaptionLines{"Zwei richtige, eine am richtigen Platz", "Two right colours, one in the right place"}},
      {"no colours: the places alone, a sentence of their own",
       {{"aberkein.wav", 0, 1400}},
       10,
       CaptionLines{"Aber keine am richtigen Platz", "But none in the right place"}},
      {"places long after the colours are not joined",
       {{"3richti.wav", 0, 600}, {"dreiamri.wav", 600 + 600 + kLinger, 900}},
       1200 + kLinger + 10,
       CaptionLines{"Drei am richtigen Platz", "Three in the right place"}},
      {"the next line replaces the answer",
       {{"2richti.wav", 0, 600}, {"eineamri.wav", 600, 900}, {"naechste.wav", 1500, 700}},
       1600,
       CaptionLines{"Nächste Reihe", "Next row"}},
      {"an effect leaves the words before it",
       {{"naechste.wav", 0, 700}, {"click.wav", 800, 40}},
       900,
       CaptionLines{"Nächste Reihe", "Next row"}},
      {"an effect has no words", {{"beep.wav", 0, 120}}, 50, std::nullopt},
      {"a line is no colour count to join",
       {{"naechste.wav", 0, 700}, {"alleamri.wav", 700, 900}},
       800,
       CaptionLines{"Alle am richtigen Platz", "All in the right place"}},
  };
  for (const Case& c : cases) {
    Captions captions;
    // The starts are handed over in order of time, and in each case the last of them lies before
    // the moment asked about.
    for (const Start& s : c.starts) captions.clipStarted(s.clip, s.atMicros, s.lengthMicros);
    EXPECT_EQ(captions.at(c.askedAtMicros), c.expected) << c.what;
    // The moment it changes is the moment it is gone.
    if (const auto next = captions.nextChangeMicros(c.askedAtMicros)) {
      // Checked to the microsecond: the words must still be there just before the moment named and
      // be gone at it. A host that sleeps until then neither cuts a caption short nor leaves it
      // standing.
      EXPECT_TRUE(captions.at(*next - 1).has_value()) << c.what;
      EXPECT_FALSE(captions.at(*next).has_value()) << c.what;
    } else {
      // No coming change is allowed only when nothing is shown, or a caption would stay for good.
      EXPECT_FALSE(captions.at(c.askedAtMicros).has_value()) << c.what;
    }
  }
}

using Row = std::array<int, 4>;

// Two of the code's colours, one of them in its place, and two it lacks.
Row twoRightOneInPlace(const Row& code) {
  // Four places hold at most four of the seven colours, so at least three are absent and the two
  // taken below exist.
  std::vector<int> absent;
  for (int c = 1; c <= 7; ++c) {
    if (std::find(code.begin(), code.end(), c) == code.end()) absent.push_back(c);
  }
  // For the code 1 2 3 4 this gives 1 5 2 6: colour 1 is in its place, colour 2 is in the code but
  // stands in the third column, and 5 and 6 are not in it.
  return {code[0], absent[0], code[1], absent[1]};
}

std::vector<std::string> playedSince(Scenario& play, std::size_t mark) {
  std::vector<std::string> names;
  for (std::size_t i = mark; i < play.machine().clipLog.size(); ++i) {
    // The log also holds clips that were asked for and not played, so those are passed over here.
    if (play.machine().clipLog[i].played) names.push_back(play.machine().clipLog[i].name);
  }
  return names;
}

std::vector<std::string> announcedSince(Scenario& play, std::size_t mark) {
  std::vector<std::string> names;
  const auto& starts = play.host().clipStarts();
  // The mark counts announcements, not entries of the machine's clip log. The two lists grow
  // differently, so a mark of one must not be used for the other.
  for (std::size_t i = mark; i < starts.size(); ++i) names.push_back(starts[i].name);
  return names;
}

TEST(ClipAnnouncements, AScriptedRowAnnouncesExactlyTheClipsItPlays) {
  Scenario play;
  // A clip of the player's own lasts as long as its samples; one with no
  // samples is not played and so not announced.
  {
    std::ofstream own(play.directory() / "eineamri.wav", std::ios::binary);
    // 44 bytes stand where a WAV file's header goes, then come 2200 samples of 0x80, which is
    // silence in unsigned 8-bit sound.
    own << std::string(44, 'H') << std::string(2200, '\x80');
    std::ofstream empty(play.directory() / "naechste.wav", std::ios::binary);
    empty << std::string(44, 'H');
  }
  play.startAt("14:00:00");
  // Recording begins before the first mark is taken and before any key is pressed, so announcement
  // 0 and firstMark start the same stretch of play.
  play.host().recordClipStarts();
  const std::size_t firstMark = play.mark();
  play.pressKey(" ").untilInputLoop();
  const Row code{play.state().secretCode(1), play.state().secretCode(2), play.state().secretCode(3),
                 play.state().secretCode(4)};
  play.fillRow(twoRightOneInPlace(code));
  // Both marks are taken after the row is filled, which keeps the clicks of its pegs out of the
  // comparison.
  const std::size_t logMark = play.mark();
  const std::size_t announceMark = play.host().clipStarts().size();
  play.submitRow();
  // Four entries, because the clip without samples is logged too; it is missing from the
  // announcements compared below.
  play.runUntil([&] { return play.clipsSince(logMark).size() == 4; });

  EXPECT_EQ(play.clipsSince(logMark), (Scenario::Clips{"beep.wav", "2richti.wav", "eineamri.wav", "naechste.wav"}));
  EXPECT_EQ(announcedSince(play, announceMark), (std::vector<std::string>{"beep.wav", "2richti.wav", "eineamri.wav"}));
  // From the title screen on: every clip played was announced, and only those.
  EXPECT_EQ(announcedSince(play, 0), playedSince(play, firstMark));
  EXPECT_GT(play.host().clipStarts().size(), 10u);  // the greeting and the pegs' clicks too

  const auto& starts = play.host().clipStarts();
  // The beep is the first announcement after the mark, so the colours' clip is at 1 and the
  // places' clip at 2.
  const auto& answer = starts[announceMark + 1];
  const auto& places = starts[announceMark + 2];
  // Adding 0.5 before the cast rounds to the nearest microsecond instead of cutting off.
  EXPECT_EQ(answer.lengthMicros, static_cast<std::uint64_t>(Scenario::clipSeconds("2richti.wav") * 1e6 + 0.5));
  // 45 microseconds a sample, so the 2200 samples last 99000.
  EXPECT_EQ(places.lengthMicros, 2200u * 45);
  EXPECT_EQ(places.atMicros, answer.atMicros + answer.lengthMicros);

  Captions captions;
  // Every announcement goes in, clicks and beep included, as a host would pass them on. The joined
  // sentence must come out all the same.
  for (const auto& s : starts) captions.clipStarted(s.name, s.atMicros, s.lengthMicros);
  // 1000 microseconds into a clip of 99000, so the second half of the answer is still playing.
  EXPECT_EQ(captions.at(places.atMicros + 1000),
            (CaptionLines{"Zwei richtige, eine am richtigen Platz", "Two right colours, one in the right place"}));
}

}  // namespace
}  // namespace zwirbelix::test
