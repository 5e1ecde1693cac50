#pragma once
// Gamepad play (host/shell/pad_play.h) fed with SDL's game controllers:
// every pad plugged in is opened when SDL says it came and closed when it
// goes, at any time. As a test aid, ZW_VIRTUAL_GAMEPAD=FILE attaches SDL's
// virtual pad and presses its buttons as the lines of FILE say ("a",
// "left", "start"...), one press a pass over the events, a line at a time
// as they are appended; nothing else reads the file.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/sdl/sdl_support.h"
#include "host/shell/pad_play.h"
#include "platform/files/file_calls.h"

namespace zwirbelix {

// The pad's button as pad play reads it; every other one is other.
PadButton padButtonOf(Uint8 button);
// A script line's button, by the names the test aid reads; SDL's, or none.
std::optional<SDL_GameControllerButton> scriptButtonOf(std::string_view name);

using GameControllerHandle = std::unique_ptr<SDL_GameController, SdlDestroyer<SDL_GameControllerClose>>;
using JoystickHandle = std::unique_ptr<SDL_Joystick, SdlDestroyer<SDL_JoystickClose>>;

// The virtual pad a test drives from a file.
class ScriptedPad {
 public:
  // Null with a line on standard error when the pad or the file cannot be had.
  static std::unique_ptr<ScriptedPad> attach(const std::string& path);
  ~ScriptedPad();
  ScriptedPad(const ScriptedPad&) = delete;
  ScriptedPad& operator=(const ScriptedPad&) = delete;
  // Before a pass over the events: lets the last button go, or presses the next one.
  void step();

  struct Key {
   private:
    Key() = default;
    friend class ScriptedPad;
  };
  ScriptedPad(Key, int deviceIndex, JoystickHandle joystick, int fd);

 private:
  FileCalls calls_;
  int deviceIndex_;
  JoystickHandle joystick_;
  int fd_;
  std::string pending_;  // read, not yet a whole line
  std::optional<SDL_GameControllerButton> down_;
};

class SdlGamepad {
 public:
  SdlGamepad();
  ~SdlGamepad();
  SdlGamepad(const SdlGamepad&) = delete;
  SdlGamepad& operator=(const SdlGamepad&) = delete;

  // Whether a pad is plugged in.
  bool inUse() const { return !pads_.empty(); }
  // Before a pass over the events.
  void beforeEvents() {
    if (scripted_) scripted_->step();
  }
  // A pad's event; what it asks of the host. Other events: none.
  PadRequest onEvent(const SDL_Event& event, const PlayView& view, std::uint64_t nowMicros);
  // Whether the event is a pad's button going down (ends a pause, closes the help).
  static bool isPress(const SDL_Event& event) { return event.type == SDL_CONTROLLERBUTTONDOWN; }
  // Presses taken from pads so far, for a test's count.
  std::size_t presses() const { return presses_; }

  PadPlay& play() { return play_; }

 private:
  std::unique_ptr<SdlSubsystem> subsystem_;
  std::vector<GameControllerHandle> pads_;
  std::unique_ptr<ScriptedPad> scripted_;
  bool tracePresses_ = false;
  std::size_t presses_ = 0;
  PadPlay play_;
};

}  // namespace zwirbelix
