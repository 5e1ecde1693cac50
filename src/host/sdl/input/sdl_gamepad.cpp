#include "host/sdl/input/sdl_gamepad.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "platform/files/file_path.h"

namespace zwirbelix {

namespace {

struct ScriptName {
  std::string_view name;
  SDL_GameControllerButton button;
};

constexpr std::array<ScriptName, 8> kScriptNames = {{
    {"a", SDL_CONTROLLER_BUTTON_A},
    {"b", SDL_CONTROLLER_BUTTON_B},
    {"x", SDL_CONTROLLER_BUTTON_X},
    {"y", SDL_CONTROLLER_BUTTON_Y},
    {"start", SDL_CONTROLLER_BUTTON_START},
    {"back", SDL_CONTROLLER_BUTTON_BACK},
    {"left", SDL_CONTROLLER_BUTTON_DPAD_LEFT},
    {"right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
}};

// A script holds a few presses; a longer line is no press of ours.
constexpr std::size_t kLongestLine = 16;

}  // namespace

PadButton padButtonOf(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::right;
    case SDL_CONTROLLER_BUTTON_A: return PadButton::a;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::b;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::x;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::y;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::start;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::back;
    default: return PadButton::other;
  }
}

std::optional<SDL_GameControllerButton> scriptButtonOf(std::string_view name) {
  for (const ScriptName& each : kScriptNames) {
    if (each.name == name) return each.button;
  }
  return std::nullopt;
}

std::unique_ptr<ScriptedPad> ScriptedPad::attach(const std::string& path) {
  FileCalls calls;
  int fd = -1;
  struct stat info {};
  if (const FileError error = openRegular(calls, path, O_RDONLY, fd, info); !error.reason.empty() || fd < 0) {
    std::fprintf(stderr, "zwirbelix: no virtual gamepad: cannot read %s\n", path.c_str());
    return nullptr;
  }
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  // SDL maps the pad as a game controller by the buttons and axes it says it has.
  desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
  desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
  desc.name = "Zwirbelix test pad";
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  JoystickHandle joystick(index >= 0 ? SDL_JoystickOpen(index) : nullptr);
  if (!joystick) {
    std::fprintf(stderr, "zwirbelix: no virtual gamepad: %s\n", SDL_GetError());
    if (index >= 0) SDL_JoystickDetachVirtual(index);
    Descriptor closing(calls, fd);
    return nullptr;
  }
  return std::make_unique<ScriptedPad>(Key{}, index, std::move(joystick), fd);
}

ScriptedPad::ScriptedPad(Key, int deviceIndex, JoystickHandle joystick, int fd)
    : deviceIndex_(deviceIndex), joystick_(std::move(joystick)), fd_(fd) {}

ScriptedPad::~ScriptedPad() {
  joystick_.reset();
  SDL_JoystickDetachVirtual(deviceIndex_);
  Descriptor closing(calls_, fd_);
}

void ScriptedPad::step() {
  // A press and its release on passes of their own, each sent at once: SDL
  // reports what it finds at an update, and a pass may poll without one. The
  // release is seen at once too, or the same button pressed next would look
  // to SDL as held all along, and that press would be lost.
  if (down_) {
    SDL_JoystickUpdate();
    SDL_JoystickSetVirtualButton(joystick_.get(), *down_, SDL_RELEASED);
    SDL_JoystickUpdate();
    down_.reset();
    return;
  }
  std::array<char, 64> chunk{};
  // A regular file at its end reads nothing at once: never a wait.
  const ssize_t got = calls_.read(fd_, chunk.data(), chunk.size());
  if (got > 0) pending_.append(chunk.data(), static_cast<std::size_t>(got));
  while (!down_) {
    const std::size_t end = pending_.find('\n');
    if (end == std::string::npos) {
      if (pending_.size() > kLongestLine) pending_.clear();
      return;
    }
    const std::string line = pending_.substr(0, end);
    pending_.erase(0, end + 1);
    if (const auto button = scriptButtonOf(line)) {
      SDL_JoystickSetVirtualButton(joystick_.get(), *button, SDL_PRESSED);
      SDL_JoystickUpdate();
      down_ = button;
    } else if (!line.empty()) {
      std::fprintf(stderr, "zwirbelix: virtual gamepad: no button %s\n", line.c_str());
    }
  }
}

SdlGamepad::SdlGamepad() {
  // The test's pad presses whether the window has the focus or not: the script does not wait for it.
  const char* path = std::getenv("ZW_VIRTUAL_GAMEPAD");
  const bool scripted = path && *path;
  if (scripted) SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  subsystem_ = SdlSubsystem::start(SDL_INIT_GAMECONTROLLER);
  if (!subsystem_) {
    std::fprintf(stderr, "zwirbelix: no gamepads: %s\n", SDL_GetError());
    return;
  }
  if (scripted) {
    scripted_ = ScriptedPad::attach(path);
    tracePresses_ = scripted_ != nullptr;
  }
}

SdlGamepad::~SdlGamepad() {
  pads_.clear();
  scripted_.reset();
}

PadRequest SdlGamepad::onEvent(const SDL_Event& event, const PlayView& view, std::uint64_t nowMicros) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      if (GameControllerHandle pad{SDL_GameControllerOpen(event.cdevice.which)}) pads_.push_back(std::move(pad));
      return PadRequest::none;
    case SDL_CONTROLLERDEVICEREMOVED: {
      // which is the instance here, the device index when it came.
      std::erase_if(pads_, [&](const GameControllerHandle& pad) {
        return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad.get())) == event.cdevice.which;
      });
      if (pads_.empty()) play_.clear();
      return PadRequest::none;
    }
    case SDL_CONTROLLERBUTTONDOWN:
      ++presses_;
      if (tracePresses_) {
        std::fprintf(stderr, "zwirbelix: pad press %zu\n", presses_);
      }
      return play_.press(padButtonOf(event.cbutton.button), view, nowMicros);
    case SDL_CONTROLLERBUTTONUP: play_.release(padButtonOf(event.cbutton.button)); return PadRequest::none;
    case SDL_CONTROLLERAXISMOTION:
      if (event.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX) return PadRequest::none;
      return play_.stick(event.caxis.value, view, nowMicros);
    default: return PadRequest::none;
  }
}

}  // namespace zwirbelix
