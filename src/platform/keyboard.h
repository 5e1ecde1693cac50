#pragma once
// The keyboard as the game sees it: the queue the host fills, and pollKey,
// which takes one key from it.
#include <cstdint>
#include <deque>
#include <string>
#include <utility>

#include "platform/input_tap.h"

namespace zwirbelix {

class Machine;

struct Keyboard {
  std::deque<std::string> queue;  // "" never; one character, or 0 and a scan code
  std::uint64_t presses = 0;      // counts every key ever queued
  std::uint64_t taken = 0;        // counts every key pollKey handed out

  InputTap* tap = nullptr;  // none by default

  void press(std::string key) {
    if (tap) tap->keyPressed(key);
    queue.push_back(std::move(key));
    ++presses;
  }
};

// The next key after an eventCheckpoint, or "" when none waits. Never waits.
std::string pollKey(Machine& m);

}  // namespace zwirbelix
