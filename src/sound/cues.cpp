/*
 * Pairs clip names with plain-text descriptions of the moments they belong to, and hands the whole
 * list out read-only. Nothing here plays a sound or triggers on an event: the second text of a row
 * is prose for a reader, so changing a row changes the list and not when a clip is heard.
 */
#include "sound/cues.h"

#include "platform/clip_names.h"

namespace zwirbelix {

namespace {

// A clip may stand in several rows (kClickClip has three), so a clip's name alone does not
// identify a row. Colour matches start at index 1 because entry 0 is the empty name, while place
// matches start at 0: a row scored 2 and 0 gives kColourMatchClips[2], then kPlaceMatchClips[0].
constexpr Cue kCues[] = {
    {kTitleClip, "start-up has drawn the main screen; first of two clips, before the game clock starts"},
    {kByMeClip, "directly after zwirbeli.wav"},
    {kClickClip, "a colour is picked from the colour buttons"},
    {kClickClip, "the dropped peg falls past a row, and strikes a peg lying in its target hole below the top row"},
    {kBlipClip, "the peg comes to rest in its hole"},
    {kBeepClip, "a row of four different colours is submitted; a 0.2-second wait follows before it is scored"},
    {kColourMatchClips[1], "after scoring: 1 colour match"},
    {kColourMatchClips[2], "after scoring: 2 colour matches"},
    {kColourMatchClips[3], "after scoring: 3 colour matches"},
    {kColourMatchClips[4], "after scoring: 4 colour matches"},
    {kPlaceMatchClips[0], "after the colour clip: no peg in its right place"},
    {kPlaceMatchClips[1], "after the colour clip: 1 peg in its right place"},
    {kPlaceMatchClips[2], "after the colour clip: 2 pegs in their right place"},
    {kPlaceMatchClips[3], "after the colour clip: 3 pegs in their right place"},
    {kPlaceMatchClips[4], "after the colour clip: 4 pegs in their right place"},
    {kWonClip, "4 colour matches and 4 in the right place: the game is won"},
    {kNextRowClip, "not won, and the submitted row was row 1 to 6"},
    {kTooBadClip, "not won after row 7; a one-second sleep follows"},
    {kOneMinuteClip, "55th clock event, 550 seconds after the game clock started"},
    {kTooBadClip, "63rd clock event: the time is up"},
    {kDoorOpenClip, "the give-up picture is clicked, after a 0.4-second wait"},
    {kSolutionClip, "the solution is about to be shown"},
    {kTooSlowClip, "the finished game earns no place in the high-score table, after a one-second sleep"},
    {kClickClip, "name entry: the letter strip moves by one letter"},
    {kBeepClip, "name entry: a letter is added or removed, or the name is finished"},
    {kNewGameClip, "the play-again prompt is shown; started without waiting, so the key poll runs while it plays"},
    {kHereWeGoClip, "Y or y at the prompt; the program starts over"},
    {kOkayClip, "N, n or Esc at the prompt; then the credits"},
};

}  // namespace

// The span views the static array without copying it, so it stays valid for the whole run.
std::span<const Cue> cueTable() { return kCues; }

}  // namespace zwirbelix
