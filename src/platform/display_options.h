#pragma once
// How the player wants the game shown, where that changes the game's own
// pictures: set by the host, read by presentation, off by default so that
// the game looks exactly as it always did.
namespace zwirbelix {

struct DisplayOptions {
  bool pegSymbols = false;  // every peg carries its colour's symbol too, red squares hollow
  bool operator==(const DisplayOptions&) const = default;
};

}  // namespace zwirbelix
