#pragma once
// The window's help (F1), captions (F8) and the first start's hint, over
// the presented picture. F1 and F8 alone are the window's; while the help is
// up every key and click only closes it and reaches nothing else.
#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "host/sdl/sdl_support.h"
#include "host/sdl/window_overlay.h"
#include "host/shell/captions.h"
#include "host/shell/help_text.h"
#include "host/shell/overlay.h"
#include "host/shell/window_notice.h"

namespace zwirbelix {

class SdlOverlay : public WindowOverlay {
 public:
  // How long the first start's hint stays.
  static constexpr std::uint64_t kHintMicros = 6'000'000;

  SdlOverlay(Language language, bool captionsOn) : language_(language), captionsOn_(captionsOn) {}
  // A recorded game plays back: the help lists the pace's keys too.
  void setReplaying(bool replaying) { replaying_ = replaying; }

  enum class Taken { no, yes, helpToggled, captionsToggled };
  // Whether the event is the overlay's, and what it changed; an event taken
  // reaches neither the game nor the window's other keys.
  Taken takeEvent(const SDL_Event& event);

  bool helpShown() const { return helpShown_; }
  // The pad's Back, and any of its buttons while the help is up.
  void openHelp() {
    helpShown_ = true;
    hintUntilMicros_ = 0;
  }
  void closeHelp() { helpShown_ = false; }
  // Which device's controls the help shows.
  void setHelpDevice(HelpDevice device) { helpDevice_ = device; }
  // The pad's highlight, a point of the canvas, or none.
  void setHighlight(std::optional<std::pair<int, int>> at) { highlight_ = at; }
  bool captionsOn() const { return captionsOn_; }
  void showHint(std::uint64_t nowMicros) { hintUntilMicros_ = nowMicros + kHintMicros; }
  // The host's notices and banner, shown among the boxes. Not owned.
  void setNotices(const WindowNotices* notices) { notices_ = notices; }
  void clipStarted(std::string_view clip, std::uint64_t nowMicros, std::uint64_t lengthMicros) {
    captions_.clipStarted(clip, nowMicros, lengthMicros);
  }

  // What stands over a picture at picture (in output pixels) of an output
  // outputW x outputH at nowMicros.
  std::vector<OverlayBox> boxes(std::uint64_t nowMicros, int outputW, int outputH, const OverlayRect& picture) const;
  // Whether that differs from what was drawn last.
  bool changed(std::uint64_t nowMicros, int outputW, int outputH, const OverlayRect& picture) const {
    return boxes(nowMicros, outputW, outputH, picture) != drawn_;
  }
  // The next moment at which the boxes change by themselves.
  std::optional<std::uint64_t> nextChangeMicros(std::uint64_t nowMicros) const;

  // Draws the boxes over what the renderer holds, in its output pixels,
  // and leaves its logical size and scale as they were.
  void draw(SDL_Renderer* renderer, std::uint64_t nowMicros, const OverlayRect& picture);

  // Where the picture is written into the window's own surface: the moment
  // and the picture's place in window pixels of the frame about to be made.
  void atFrame(std::uint64_t nowMicros, const OverlayRect& picture) {
    frameMicros_ = nowMicros;
    framePicture_ = picture;
  }
  void changedRows(Size window, std::vector<RowRange>& rows) override;
  void drawOver(const WindowPixels& window, RowRange rows) override;

 private:
  Language language_;
  bool replaying_ = false;
  bool captionsOn_;
  bool helpShown_ = false;
  HelpDevice helpDevice_ = HelpDevice::mouse;
  std::optional<std::pair<int, int>> highlight_;
  SDL_Keycode closingKey_ = SDLK_UNKNOWN;  // its repeats and its text are the help's too
  bool dropText_ = false;
  std::uint64_t hintUntilMicros_ = 0;
  Captions captions_;
  const WindowNotices* notices_ = nullptr;
  std::vector<OverlayBox> drawn_;
  std::uint64_t frameMicros_ = 0;
  OverlayRect framePicture_;
  std::vector<OverlayBox> written_;      // over the window's surface
  std::vector<TextureHandle> textures_;  // one a box drawn
};

}  // namespace zwirbelix
