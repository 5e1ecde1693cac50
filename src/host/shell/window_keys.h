#pragma once
// The window's own keys, in one table: which key, what it does, its line in
// the help, and the setting it changes where the next start remembers it.
// Each host reads its own key events into these keys; the help, the settings
// file and the key handling all read this table, so a window key is defined
// here once.
#include <array>
#include <optional>
#include <string_view>

namespace zwirbelix {

enum class WindowKey { f1, f6, f7, f8, f9, f10, f11, altEnter, f12, pause };

enum class WindowAction { help, keyboardPlay, pegSymbols, captions, sound, scaling, fullscreen, screenshot, pause };

struct WindowKeyEntry {
  WindowKey key;
  std::string_view name;  // as the help spells it
  WindowAction action;
  // With Shift, Ctrl or Alt the key is the game's, as on the PC.
  bool alone;
  std::string_view english, german;  // the help's line for it, UTF-8
  // The settings file's key it changes; empty when the change lasts this start only.
  std::string_view setting;
};

inline constexpr std::array<WindowKeyEntry, 10> kWindowKeys = {{
    {WindowKey::f1, "F1", WindowAction::help, true, "this help", "diese Hilfe", ""},
    {WindowKey::f6, "F6", WindowAction::keyboardPlay, true, "keyboard play", "Spielen mit Tasten", "keyboard"},
    {WindowKey::f7, "F7", WindowAction::pegSymbols, true, "colour-safe pegs", "farbsichere Stifte", "pegs"},
    {WindowKey::f8, "F8", WindowAction::captions, true, "captions", "Untertitel", "captions"},
    {WindowKey::f9, "F9", WindowAction::sound, true, "sound on/off", "Ton an/aus", "sound"},
    {WindowKey::f10, "F10", WindowAction::scaling, true, "sharp or fitted", "scharf oder eingepasst", "scale"},
    {WindowKey::f11, "F11", WindowAction::fullscreen, false, "fullscreen", "Vollbild", "fullscreen"},
    {WindowKey::altEnter, "Alt+Enter", WindowAction::fullscreen, false, "fullscreen", "Vollbild", "fullscreen"},
    {WindowKey::f12, "F12", WindowAction::screenshot, false, "screenshot", "Bildschirmfoto", ""},
    {WindowKey::pause, "Pause", WindowAction::pause, false, "pause", "Pause", ""},
}};

const WindowKeyEntry& windowKey(WindowKey key);

// The help and the captions are drawn over the picture: the overlay takes
// their keys before the game or the window's other keys see them.
constexpr bool isOverlayAction(WindowAction action) {
  return action == WindowAction::help || action == WindowAction::captions;
}

// The keys whose changes the settings file keeps, as its first line names
// them: "F6, F7, F8, F9, F10 and F11", each setting by its first key.
std::string_view rememberedKeysText();

}  // namespace zwirbelix
