// Gamepad play: which press means which move on which screen, the chosen
// colour, the second B, the stick's dead zone and a held direction's repeat.
#include "host/shell/pad_play.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/shell/key_play.h"

namespace zwirbelix::test {
namespace {

// Checks what gamepad presses, the stick and held directions turn into, and when the P key pauses
// in keyboard play. No game runs: this helper makes up the view of a screen, and the tests pass it
// in with a time of their own choosing. PadPlay answers a press in two ways, with moves it queues
// and with a request it returns, and it keeps the chosen colour and the last B between calls.
// Nothing carries the queued moves out, so they stay waiting to be compared.
PlayView viewOf(PlayScreen screen) {
  PlayView view;
  view.screen = screen;
  view.ready = true;
  view.rowFull = true;
  // Only the carrying screen has a peg in hand, here over column 2; 0 stands for none.
  view.carriedColumn = screen == PlayScreen::carrying ? 2 : 0;
  // Colours and columns count from 1. The buttons lie at x = 60, 100 and so on to 300, the columns
  // at 204, 238, 272 and 306, so that no two points are alike and a wrong index shows.
  for (int i = 1; i <= 7; ++i) view.colourButtons(i) = {20 + 40 * i, 300};
  for (int k = 1; k <= 4; ++k) view.carrierX(k) = 170 + 34 * k;
  view.carrierY = 120;
  view.letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ ?.+-*#<Ok";
  // Counted from 1: the 26 letters, the space and ?.+-*# make 33, and the "<" is the 34th.
  view.deleteIndex = 34;
  view.letterUnder = 17;
  return view;
}

TEST(PadPlay, EachPressIsTheMoveItMeansOnTheScreenUp) {
  using B = PadButton;
  struct Case {
    const char* what;
    PlayScreen screen;
    std::vector<PadButton> presses;
    std::vector<DirectMove> moves;
    PadRequest lastRequest;
  };
  // The view stays the same through all presses of a case. In "a pick, then right carries and A
  // drops" it still shows the board after the pick, so the pad has to go by its own queued pick to
  // take right as a carry and the second A as a drop. Choosing a colour queues nothing: right
  // twice moves the choice from 1 to 3, and only A makes a move of it.
  const Case cases[] = {
      {"A picks the first colour", PlayScreen::board, {B::a}, {{MoveKind::pickColour, 1}}, PadRequest::none},
      {"right twice chooses the third",
       PlayScreen::board,
       {B::right, B::right, B::a},
       {{MoveKind::pickColour, 3}},
       PadRequest::none},
      {"left stops at the first",
       PlayScreen::board,
       {B::left, B::left, B::a},
       {{MoveKind::pickColour, 1}},
       PadRequest::none},
      {"right stops at the seventh",
       PlayScreen::board,
       {B::right, B::right, B::right, B::right, B::right, B::right, B::right, B::right, B::a},
       {{MoveKind::pickColour, 7}},
       PadRequest::none},
      {"a pick, then right carries and A drops",
       PlayScreen::board,
       {B::a, B::right, B::a},
       {{MoveKind::pickColour, 1}, {MoveKind::carryBy, 1}, {MoveKind::drop}},
       PadRequest::none},
      {"carrying, left carries back",
       PlayScreen::carrying,
       {B::left, B::a},
       {{MoveKind::carryBy, -1}, {MoveKind::drop}},
       PadRequest::none},
      {"X checks", PlayScreen::board, {B::x}, {{MoveKind::checkRow}}, PadRequest::none},
      {"Y checks", PlayScreen::board, {B::y}, {{MoveKind::checkRow}}, PadRequest::none},
      {"X while carrying is nothing", PlayScreen::carrying, {B::x}, {}, PadRequest::none},
      {"one B only asks", PlayScreen::board, {B::b}, {}, PadRequest::askGiveUp},
      {"two B give up", PlayScreen::board, {B::b, B::b}, {{MoveKind::giveUp}}, PadRequest::none},
      {"a press between the two B asks again", PlayScreen::board, {B::b, B::right, B::b}, {}, PadRequest::askGiveUp},
      {"Start pauses on the board", PlayScreen::board, {B::start}, {}, PadRequest::pause},
      {"Start pauses elsewhere", PlayScreen::other, {B::start}, {}, PadRequest::pause},
      {"Back is the help", PlayScreen::board, {B::back}, {}, PadRequest::help},
      {"A elsewhere is nothing", PlayScreen::other, {B::a, B::x, B::b}, {}, PadRequest::none},
      {"name entry: right walks, A takes",
       PlayScreen::nameEntry,
       {B::right, B::a},
       {{MoveKind::walkLetters, 1}, {MoveKind::pickUnder}},
       PadRequest::none},
      {"name entry: B takes back, Start finishes",
       PlayScreen::nameEntry,
       {B::left, B::b, B::start},
       {{MoveKind::walkLetters, -1}, {MoveKind::deleteLetter}, {MoveKind::finishName}},
       PadRequest::none},
      {"name entry: B never gives up",
       PlayScreen::nameEntry,
       {B::b, B::b},
       {{MoveKind::deleteLetter}, {MoveKind::deleteLetter}},
       PadRequest::none},
  };
  for (const Case& c : cases) {
    PadPlay pad;
    const PlayView view = viewOf(c.screen);
    PadRequest request = PadRequest::none;
    std::uint64_t now = 1'000'000;
    for (const PadButton button : c.presses) {
      // Each press overwrites the request, so a case states only the last one: after two B it is
      // none, because the second B queued the move instead of asking.
      request = pad.press(button, view, now);
      // Let go at once, so that no direction counts as held.
      pad.release(button);
      // A tenth of a second between presses; the case of two B relies on this being within
      // kGiveUpMicros.
      now += 100'000;
    }
    EXPECT_EQ(std::vector<DirectMove>(pad.moves().waiting().begin(), pad.moves().waiting().end()), c.moves) << c.what;
    EXPECT_EQ(request, c.lastRequest) << c.what;
  }
}

TEST(PadPlay, TheSecondBGivesUpOnlySoonAfterTheFirst) {
  // The limit itself still counts: a second B exactly kGiveUpMicros after the first gives up, and
  // one microsecond later it is a first B again and only asks.
  for (const std::uint64_t after : {PadPlay::kGiveUpMicros, PadPlay::kGiveUpMicros + 1}) {
    PadPlay pad;
    const PlayView view = viewOf(PlayScreen::board);
    EXPECT_EQ(pad.press(PadButton::b, view, 5'000'000), PadRequest::askGiveUp);
    const PadRequest second = pad.press(PadButton::b, view, 5'000'000 + after);
    const bool gaveUp = after <= PadPlay::kGiveUpMicros;
    EXPECT_EQ(second, gaveUp ? PadRequest::none : PadRequest::askGiveUp) << after;
    // Giving up leaves a move waiting, while asking leaves the queue empty.
    EXPECT_EQ(pad.moves().idle(), !gaveUp) << after;
  }
}

TEST(PadPlay, TheStickCountsPastItsDeadZoneOnceUntilItComesBack) {
  PadPlay pad;
  const PlayView view = viewOf(PlayScreen::board);
  struct Step {
    int x;
    int chosen;
  };
  // The dead zone's edge counts as pushed, one less does not. Staying out at 32767 adds nothing;
  // after a return to 0 the same push chooses 3. Going from 32767 straight to -32768 counts as a
  // new push the other way, back to 2. One step inside the edge on the left is enough of a return
  // for the last push to choose 1.
  for (const Step& s :
       {Step{PadPlay::kStickDeadZone - 1, 1}, Step{PadPlay::kStickDeadZone, 2}, Step{32767, 2}, Step{0, 2},
        Step{32767, 3}, Step{-32768, 2}, Step{-PadPlay::kStickDeadZone + 1, 2}, Step{-32768, 1}}) {
    pad.stick(s.x, view, 0);
    EXPECT_EQ(pad.chosenColour(), s.chosen) << s.x;
  }
}

TEST(PadPlay, AHeldDirectionRepeatsAfterADelayThenSteadilyUntilLetGo) {
  PadPlay pad;
  const PlayView view = viewOf(PlayScreen::board);
  pad.press(PadButton::right, view, 0);
  // The press itself has already moved the choice from 1 to 2; the first repeat is due a full
  // delay after it.
  EXPECT_EQ(pad.nextRepeatMicros(), PadPlay::kRepeatDelayMicros);
  struct Step {
    std::uint64_t micros;
    int chosen;
  };
  // Each repeat comes exactly when it is due and not a microsecond before: 3 after the delay, 4
  // one kRepeatMicros later.
  for (const Step& s : {Step{PadPlay::kRepeatDelayMicros - 1, 2}, Step{PadPlay::kRepeatDelayMicros, 3},
                        Step{PadPlay::kRepeatDelayMicros + PadPlay::kRepeatMicros - 1, 3},
                        Step{PadPlay::kRepeatDelayMicros + PadPlay::kRepeatMicros, 4}}) {
    pad.repeat(view, s.micros);
    EXPECT_EQ(pad.chosenColour(), s.chosen) << s.micros;
  }
  pad.release(PadButton::right);
  EXPECT_FALSE(pad.nextRepeatMicros());
  // Long past any time a repeat could have been due, so a direction still taken for held would
  // move the choice on from 4.
  pad.repeat(view, 10'000'000);
  EXPECT_EQ(pad.chosenColour(), 4);
}

TEST(PadPlay, TheHighlightStandsOnTheChosenColourOrTheCarriedColumn) {
  PadPlay pad;
  const PlayView board = viewOf(PlayScreen::board);
  pad.press(PadButton::right, board, 0);
  EXPECT_EQ(pad.highlight(board), board.colourButtons(2));
  const PlayView carrying = viewOf(PlayScreen::carrying);
  // This pad never picked a colour itself; the view alone says that a peg is carried, and over
  // which column.
  EXPECT_EQ(pad.highlight(carrying), (PlayPoint{carrying.carrierX(2), carrying.carrierY}));
  EXPECT_FALSE(pad.highlight(viewOf(PlayScreen::other)));
  EXPECT_FALSE(pad.highlight(viewOf(PlayScreen::nameEntry)));
}

TEST(KeyPlay, PPausesWhileOnButAtTheNameEntry) {
  struct Case {
    const char* what;
    bool on;
    PlayScreen screen;
    PlayKeyPress key;
    bool pauses;
  };
  // Only a fresh press of P without Ctrl, Alt or the logo key pauses. Repeats and the key going up
  // don't count, so one press held down pauses once. At the name entry P has to stay a letter that
  // can be typed.
  const Case cases[] = {
      {"on the board", true, PlayScreen::board, {PlayKey::typed, 'P'}, true},
      {"carrying", true, PlayScreen::carrying, {PlayKey::typed, 'P'}, true},
      {"elsewhere", true, PlayScreen::other, {PlayKey::typed, 'P'}, true},
      {"at the name entry a letter", true, PlayScreen::nameEntry, {PlayKey::typed, 'P'}, false},
      {"keyboard play off", false, PlayScreen::board, {PlayKey::typed, 'P'}, false},
      {"another letter", true, PlayScreen::board, {PlayKey::typed, 'Q'}, false},
      {"held", true, PlayScreen::board, {.key = PlayKey::typed, .value = 'P', .repeat = true}, false},
      {"going up", true, PlayScreen::board, {.key = PlayKey::typed, .value = 'P', .down = false}, false},
      {"with Ctrl", true, PlayScreen::board, {.key = PlayKey::typed, .value = 'P', .ctrlAltOrLogo = true}, false},
  };
  for (const Case& c : cases) {
    KeyPlay keys;
    keys.setOn(c.on);
    EXPECT_EQ(keys.pauses(c.key, viewOf(c.screen)), c.pauses) << c.what;
  }
}

}  // namespace
}  // namespace zwirbelix::test
