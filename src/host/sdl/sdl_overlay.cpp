/*
 * Decides which SDL events the help and the captions keep for themselves, and puts their boxes
 * over the picture. The state that takeEvent() changes is turned by boxes() into a complete layout
 * for one moment, and that layout goes out in one of two ways. draw() keeps it in drawn_ with a
 * texture for each box and copies those with the renderer. For a window surface, atFrame() must
 * set the moment and the picture's place first; changedRows() then stores the layout in written_,
 * and drawOver() paints from it.
 */
#include "host/sdl/sdl_overlay.h"

#include <algorithm>
#include <cstddef>

#include "host/sdl/box_painter.h"
#include "host/sdl/input/sdl_keys.h"

namespace zwirbelix {

SdlOverlay::Taken SdlOverlay::takeEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN: {
      const SDL_Keysym& key = event.key.keysym;
      // Repeats of the key that last toggled something are swallowed until it is released, so
      // holding F1 opens the help once instead of flickering. A fresh press of the same key passes
      // this test and counts anew.
      if (event.key.repeat && key.sym == closingKey_) return Taken::yes;
      closingKey_ = SDLK_UNKNOWN;
      dropText_ = false;
      if (helpShown_) {
        // Holding a key, or Shift on its way to another one, closes nothing.
        if (event.key.repeat || isModifier(key.sym)) return Taken::yes;
        helpShown_ = false;
        closingKey_ = key.sym;
        // SDL reports the character a key types in a separate event after the key itself. This
        // flag lets that one text event be dropped although the help is already closed; if the key
        // types nothing, the next fresh key press clears it.
        dropText_ = true;
        return Taken::helpToggled;
      }
      const std::optional<WindowKey> window = windowKeyOf(key);
      if (!window || event.key.repeat) return Taken::no;
      const WindowAction action = windowKey(*window).action;
      if (action == WindowAction::help) {
        helpShown_ = true;
        // Zero lies before every moment, so the hint ends here instead of coming back when the
        // help closes.
        hintUntilMicros_ = 0;
        closingKey_ = key.sym;
        return Taken::helpToggled;
      }
      if (action == WindowAction::captions) {
        captionsOn_ = !captionsOn_;
        hintUntilMicros_ = 0;
        closingKey_ = key.sym;
        return Taken::captionsToggled;
      }
      return Taken::no;
    }
    case SDL_KEYUP:
      if (event.key.keysym.sym == closingKey_) closingKey_ = SDLK_UNKNOWN;
      return helpShown_ ? Taken::yes : Taken::no;
    case SDL_TEXTINPUT:
      if (helpShown_ || dropText_) {
        dropText_ = false;
        return Taken::yes;
      }
      return Taken::no;
    case SDL_MOUSEBUTTONDOWN:
      // The click that closes the help is used up by that; without help, buttons pass through.
      if (!helpShown_) return Taken::no;
      helpShown_ = false;
      return Taken::helpToggled;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL: return helpShown_ ? Taken::yes : Taken::no;
    default: return Taken::no;
  }
}

std::vector<OverlayBox> SdlOverlay::boxes(std::uint64_t nowMicros, int outputW, int outputH,
                                          const OverlayRect& picture) const {
  std::vector<OverlayBox> boxes;
  // The order of the vector is the order of painting: highlight lowest, then the notices, then the
  // help or the bottom lines.
  if (highlight_ && !helpShown_) boxes.push_back(layoutHighlight(highlight_->first, highlight_->second, picture));
  if (notices_) {
    for (OverlayBox& box : notices_->boxes(picture)) boxes.push_back(std::move(box));
  }
  // Hint and captions are left out under the help, while the notices stay.
  if (helpShown_) {
    boxes.push_back(layoutHelp(helpPage(language_, replaying_, helpDevice_), outputW, outputH));
    return boxes;
  }
  std::vector<OverlayLine> lines;
  if (nowMicros < hintUntilMicros_) lines.push_back(noticeLine(firstStartHint(language_)));
  if (captionsOn_) {
    if (const auto caption = captions_.at(nowMicros)) {
      for (OverlayLine& line : captionLines(caption->german, caption->english)) lines.push_back(std::move(line));
    }
  }
  if (!lines.empty()) boxes.push_back(layoutBottomLines(lines, outputW, outputH, picture));
  return boxes;
}

// The earlier of the hint's end and the captions' next change: with the hint ending at 6,000,000
// and a caption at 4,500,000 it gives 4,500,000. Empty when neither is pending; the notices are
// not counted.
std::optional<std::uint64_t> SdlOverlay::nextChangeMicros(std::uint64_t nowMicros) const {
  std::optional<std::uint64_t> next;
  if (nowMicros < hintUntilMicros_) next = hintUntilMicros_;
  if (captionsOn_) {
    if (const auto end = captions_.nextChangeMicros(nowMicros); end && (!next || *end < *next)) next = end;
  }
  return next;
}

void SdlOverlay::draw(SDL_Renderer* renderer, std::uint64_t nowMicros, const OverlayRect& picture) {
  int outputW = 0, outputH = 0;
  SDL_GetRendererOutputSize(renderer, &outputW, &outputH);
  std::vector<OverlayBox> now = boxes(nowMicros, outputW, outputH, picture);
  // Painting and uploading happen only when the layout differs from the last one; otherwise the
  // textures are reused.
  if (now != drawn_) {
    drawn_ = std::move(now);
    textures_.clear();
    std::vector<std::uint32_t> pixels;
    for (const OverlayBox& box : drawn_) {
      pixels.assign(static_cast<std::size_t>(box.rect.w) * static_cast<std::size_t>(box.rect.h), 0);
      paintBox(box, PixelTarget{pixels.data(), box.rect.w, box.rect});
      TextureHandle texture(
          SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, box.rect.w, box.rect.h));
      if (texture) {
        SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
        SDL_UpdateTexture(texture.get(), nullptr, pixels.data(), box.rect.w * 4);
      }
      // A texture that could not be created is stored as null too, so that textures_[i] keeps
      // belonging to drawn_[i]; the copying loop skips it.
      textures_.push_back(std::move(texture));
    }
  }
  if (drawn_.empty()) return;
  // In output pixels, whatever logical size the picture was drawn at.
  int logicalW = 0, logicalH = 0;
  // Setting the logical size to 0 x 0 also resets viewport and scale, so all of them are read
  // before that.
  SDL_RenderGetLogicalSize(renderer, &logicalW, &logicalH);
  const SDL_bool integer = SDL_RenderGetIntegerScale(renderer);
  float scaleX = 1, scaleY = 1;
  SDL_RenderGetScale(renderer, &scaleX, &scaleY);
  SDL_Rect viewport{};
  SDL_RenderGetViewport(renderer, &viewport);
  SDL_RenderSetLogicalSize(renderer, 0, 0);
  for (std::size_t i = 0; i < drawn_.size(); ++i) {
    if (!textures_[i]) continue;
    const OverlayRect& r = drawn_[i].rect;
    const SDL_Rect to{r.x, r.y, r.w, r.h};
    SDL_RenderCopy(renderer, textures_[i].get(), nullptr, &to);
  }
  // With a logical size SDL works out viewport and scale again by itself; without one they are put
  // back by hand.
  if (logicalW > 0 && logicalH > 0) {
    SDL_RenderSetLogicalSize(renderer, logicalW, logicalH);
    SDL_RenderSetIntegerScale(renderer, integer);
  } else {
    SDL_RenderSetViewport(renderer, &viewport);
    SDL_RenderSetScale(renderer, scaleX, scaleY);
  }
}

void SdlOverlay::changedRows(Size window, std::vector<RowRange>& rows) {
  std::vector<OverlayBox> now = boxes(frameMicros_, window.w, window.h, framePicture_);
  if (now == written_) return;
  // The rows of the boxes that go are the picture's again; those of the new ones are drawn over.
  for (const std::vector<OverlayBox>* each : {&written_, &now}) {
    // Rows are clipped to the window: a box at y -4 with height 20 gives 0 to 16. Ranges are
    // appended to what the caller has, and may overlap where an old and a new box do.
    for (const OverlayBox& box : *each)
      rows.push_back({std::max(0, box.rect.y), std::min(window.h, box.rect.y + box.rect.h)});
  }
  written_ = std::move(now);
}

void SdlOverlay::drawOver(const WindowPixels& window, RowRange rows) {
  if (written_.empty() || rows.bottom <= rows.top) return;
  const SDL_PixelFormat& format = *window.format;
  PixelTarget target;
  // The target starts at the band's first row, which is why its area starts at rows.top. Pixels
  // are taken as 32 bits wide, so the pitch in bytes is divided by 4.
  target.pixels =
      reinterpret_cast<std::uint32_t*>(window.pixels + static_cast<std::ptrdiff_t>(rows.top) * window.pitchBytes);
  target.pitchPixels = window.pitchBytes / 4;
  target.area = {0, rows.top, window.size.w, rows.bottom - rows.top};
  target.redShift = format.Rshift;
  target.greenShift = format.Gshift;
  target.blueShift = format.Bshift;
  // -1 stands for a surface without an alpha channel.
  target.alphaShift = format.Amask != 0 ? format.Ashift : -1;
  target.blend = true;
  for (const OverlayBox& box : written_) paintBox(box, target);
}

}  // namespace zwirbelix
