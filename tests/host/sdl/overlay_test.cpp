// What the window shows over the picture: the help, the captions and the
// first start's hint, laid out and painted at the window's resolution.
#include "host/sdl/overlay.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "host/sdl/help_text.h"
#include "host/sdl/sdl_overlay.h"

namespace zwirbelix::test {
namespace {

// Checks the overlay's text from its raw form to pixels: a UTF-8 string becomes CP437 bytes and is
// wrapped, a layout function sets the lines in a box for a given window size, and paintBox writes
// a box into 32-bit pixels. Two helpers join spans and lines back into plain strings, so the text
// checks don't depend on how a line is divided into coloured spans. The layout tests mostly assert
// relations, such as the box staying inside the window, rather than fixed positions. The last test
// feeds one SdlOverlay key events and explicit microsecond times; its steps build on each other
// and can't be reordered.
std::string textOf(const OverlayLine& line) {
  std::string text;
  for (const OverlaySpan& span : line) text += span.text;
  return text;
}

// The separator follows the last line too, so expected strings built with the default end in a
// newline. Passing a space instead lets a search find a phrase that was wrapped across two lines.
std::string allText(const OverlayBox& box, const char* between = "\n") {
  std::string text;
  for (const OverlayLine& line : box.lines) text += textOf(line) + between;
  return text;
}

// Right and bottom edges may coincide: a box that fills the window exactly still counts as inside.
bool inside(const OverlayRect& inner, const OverlayRect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

TEST(OverlayText, Cp437AndWrapping) {
  // The expected literal is split because a hex escape takes as many hex digits as follow it;
  // written in one piece, the c of "chste" would become part of the escape.
  EXPECT_EQ(cp437Text("Nächste Reihe"),
            "N\x84"
            "chste Reihe");
  EXPECT_EQ(cp437Text("Lösung · schließt"), "L\x94sung \xFA schlie\xE1t");
  // A character that CP437 lacks becomes a single question mark, not one for each of its UTF-8
  // bytes.
  EXPECT_EQ(cp437Text("5 €"), "5 ?");
  struct Case {
    const char* text;
    int columns;
    std::vector<std::string> lines;
  };
  // Empty text still gives one empty line, and a run of spaces counts as one break. A word longer
  // than the line is cut, so ten letters at 4 columns give 4, 4 and 2, but it starts on a fresh
  // line instead of filling up the one behind "a". Text of exactly the column count stays whole.
  for (const Case& c : {Case{"", 10, {""}}, Case{"one two three", 7, {"one two", "three"}},
                        Case{"one  two", 20, {"one two"}}, Case{"abcdefghij", 4, {"abcd", "efgh", "ij"}},
                        Case{"a abcdefgh", 4, {"a", "abcd", "efgh"}}, Case{"exactly", 7, {"exactly"}}}) {
    EXPECT_EQ(wrapText(c.text, c.columns), c.lines) << c.text << " in " << c.columns;
  }
}

TEST(DesktopLanguage, LcAllThenLcMessagesThenLang) {
  struct Case {
    std::map<std::string, std::string> env;
    Language language;
  };
  // The first variable with a non-empty value decides, even if it names no supported language:
  // LC_ALL=C gives English although LANG is German. An empty value counts as unset, and anything
  // but German ends in English.
  for (const Case& c : {Case{{}, Language::english}, Case{{{"LANG", "de_DE.UTF-8"}}, Language::german},
                        Case{{{"LANG", "de_AT"}, {"LC_MESSAGES", "en_GB.UTF-8"}}, Language::english},
                        Case{{{"LANG", "en_US"}, {"LC_MESSAGES", "de_CH"}}, Language::german},
                        Case{{{"LC_ALL", "de_DE"}, {"LC_MESSAGES", "C"}, {"LANG", "C"}}, Language::german},
                        Case{{{"LC_ALL", "C"}, {"LANG", "de_DE"}}, Language::english},
                        Case{{{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "de"}}, Language::german},
                        Case{{{"LANG", "fr_FR"}}, Language::english}}) {
    // Null stands for an unset variable, as with getenv, which keeps it apart from one set to the
    // empty string. The pointer stays valid because the case owns the map.
    const auto lookup = [&](const char* name) -> const char* {
      const auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(desktopLanguage(lookup), c.language) << (c.env.empty() ? "" : c.env.begin()->second);
  }
}

TEST(Help, SaysTheRulesAndEveryKeyInBothLanguages) {
  for (const Language language : {Language::english, Language::german}) {
    const OverlayBox box = layoutHelp(helpPage(language), 1280, 960);
    const std::string text = allText(box, " ");
    // The blank after a key's name matters: without it "F1" would also be found in F10, F11 or
    // F12, and a missing F1 entry would go unnoticed.
    for (const char* must : {"10 min 30 s", "EXIT", "Esc", "F1 ", "F6 ", "F7 ", "F8 ", "F9 ", "F10 ", "F11 ",
                             "Alt+Enter ", "F12 ", "Pause ", "Y ", " N "}) {
      EXPECT_NE(text.find(must), std::string::npos) << must << " missing in\n" << text;
    }
  }
  // What red counts, said whole: the colours in place are among them.
  const std::string english = allText(layoutHelp(helpPage(Language::english), 1280, 960), " ");
  EXPECT_NE(english.find("in their right place included"), std::string::npos);
  const std::string german = allText(layoutHelp(helpPage(Language::german), 1280, 960), " ");
  EXPECT_NE(german.find(cp437Text("auch die am richtigen Platz")), std::string::npos);
}

TEST(Help, IsTheLargestTextThatFitsTheWindowWhole) {
  struct Case {
    int w, h;
    int glyphHeight, scale;
  };
  // With 8 by 16 glyphs, 640x480 at scale 1 and 1280x960 at scale 2 both hold 80 columns by 30
  // rows. 1920x1080 stays at scale 2 because scale 3 would leave 1080 / 48 = 22 full rows, while
  // 1440 lines at scale 3 give 30 again. 480x360 falls back to the 8-pixel-high glyphs.
  for (const Language language : {Language::english, Language::german}) {
    for (const Case& c : {Case{640, 480, 16, 1}, Case{1280, 960, 16, 2}, Case{1920, 1080, 16, 2},
                          Case{2560, 1440, 16, 3}, Case{480, 360, 8, 1}, Case{800, 600, 16, 1}}) {
      const OverlayBox box = layoutHelp(helpPage(language), c.w, c.h);
      const std::string where = std::to_string(c.w) + "x" + std::to_string(c.h);
      EXPECT_EQ(box.glyphHeight, c.glyphHeight) << where;
      EXPECT_EQ(box.textScale, c.scale) << where;
      EXPECT_TRUE(inside(box.rect, {0, 0, c.w, c.h})) << where;
      int widest = 0;
      for (const OverlayLine& line : box.lines) widest = std::max(widest, static_cast<int>(textOf(line).size()));
      // The byte count is the column count here, as CP437 has one byte per character. Glyphs are 8
      // pixels wide before scaling; the padding is already in window pixels and is added once per
      // side.
      EXPECT_LE(widest * 8 * box.textScale + 2 * box.paddingPixels, box.rect.w) << where;
      const int lines = static_cast<int>(box.lines.size());
      // Gaps lie between lines, hence one fewer than there are lines.
      EXPECT_LE(lines * box.glyphHeight * box.textScale + (lines - 1) * box.lineGapPixels + 2 * box.paddingPixels,
                box.rect.h)
          << where;
      // Whole: down to the closing line's last word.
      EXPECT_TRUE(textOf(box.lines.back()).ends_with(language == Language::english ? "meanwhile." : "lange.")) << where;
    }
  }
}

TEST(BottomLines, InTheLetterboxWhereItIsTallEnoughElseOverThePicturesLowestStrip) {
  const std::vector<OverlayLine> lines =
      captionLines("Zwei richtige, eine am richtigen Platz", "Two right colours, one in the right place");
  struct Case {
    const char* what;
    int w, h;
    OverlayRect picture;
    bool inBand;
    int scale;
  };
  // The scale follows the picture and not the window: a 640x480 picture in a 1920x1080 window
  // keeps scale 1. The first picture ends at 300 + 480 = 780 and leaves 300 rows below it, room
  // enough; the thin band has 1080 - 1020 = 60 rows, too few for these two lines at scale 2.
  for (const Case& c : {Case{"scale 1 in a large window", 1920, 1080, {640, 300, 640, 480}, true, 1},
                        Case{"scale 2 in a large window", 1920, 1200, {320, 120, 1280, 960}, true, 2},
                        Case{"fitted, no band", 1376, 1032, {0, 0, 1376, 1032}, false, 2},
                        Case{"a window smaller than the picture", 400, 300, {0, 0, 400, 300}, false, 1},
                        Case{"a thin band", 1920, 1080, {320, 60, 1280, 960}, false, 2},
                        Case{"bands at the sides only", 1920, 1080, {240, 0, 1440, 1080}, false, 2}}) {
    const OverlayBox box = layoutBottomLines(lines, c.w, c.h, c.picture);
    EXPECT_EQ(box.textScale, c.scale) << c.what;
    EXPECT_TRUE(inside(box.rect, {0, 0, c.w, c.h})) << c.what;
    const int pictureBottom = c.picture.y + c.picture.h;
    if (c.inBand) {
      EXPECT_GE(box.rect.y, pictureBottom) << c.what;
    } else {
      EXPECT_LT(box.rect.y, pictureBottom) << c.what;
      // Over the picture, the box must end no more than 8 scaled pixels above the lower edge of
      // the picture or the window, whichever is higher. For the thin band that means row 1020 - 16
      // = 1004 or below.
      EXPECT_GE(box.rect.y + box.rect.h, std::min(pictureBottom, c.h) - 8 * c.scale) << c.what;
    }
    EXPECT_EQ(box.rect.x, (c.w - box.rect.w) / 2) << c.what;
  }
  // Too long for a narrow window: wrapped, never cut off.
  const OverlayBox narrow = layoutBottomLines(lines, 320, 240, {0, 0, 320, 240});
  // The English line has 41 characters, 328 pixels at 8 each, so it can't fit 320 and the two
  // captions must become at least three lines.
  EXPECT_TRUE(inside(narrow.rect, {0, 0, 320, 240}));
  EXPECT_GT(narrow.lines.size(), 2u);
  std::string text;
  for (const OverlayLine& line : narrow.lines) text += textOf(line) + " ";
  EXPECT_NE(text.find("eine am richtigen"), std::string::npos);
}

TEST(PaintBox, WritesItsAlphaForATextureAndBlendsOverASurface) {
  OverlayBox box;
  // Room for one 8 by 16 glyph with 2 pixels of padding on each side, placed off the origin so
  // that a mix-up of window and target coordinates shows.
  box.rect = {2, 1, 8 + 4, 16 + 4};
  box.paddingPixels = 2;
  box.backgroundRgb = 0x000000;
  box.backgroundAlpha = 128;
  box.lines = {{{"|", 0xFFFF55}}};  // the bar stands in column 3 of its glyph
  // A texture the size of the box.
  std::vector<std::uint32_t> texture(12 * 20, 0xDEADBEEF);
  // The target's area is the box's own rectangle, so the box's top left corner lands on element 0
  // of the texture.
  paintBox(box, {texture.data(), 12, box.rect});
  EXPECT_EQ(texture[0], 0x80000000u);  // the background, half transparent
  std::size_t glyphPixels = 0;
  for (const std::uint32_t p : texture) glyphPixels += p == 0xFFFFFF55u;
  EXPECT_GT(glyphPixels, 8u);
  // The two counts add up to the whole texture: no pixel keeps its old value, and glyph edges
  // aren't softened.
  EXPECT_EQ(glyphPixels + static_cast<std::size_t>(std::count(texture.begin(), texture.end(), 0x80000000u)),
            texture.size());

  // A surface of blue without alpha, larger than the box, its red in the low byte.
  constexpr int kW = 20, kH = 30;
  std::vector<std::uint32_t> surface(kW * kH, 0x00C80000);
  // Red, green and blue sit at bits 0, 8 and 16, and -1 says there is no alpha channel, so the
  // background has to be mixed into what is already there.
  PixelTarget target{surface.data(), kW, {0, 0, kW, kH}, 0, 8, 16, -1, true};
  paintBox(box, target);
  EXPECT_EQ(surface[0], 0x00C80000u) << "outside the box";
  // Blue 0xC8 is 200; under black at alpha 128 there remains 200 * 127 / 255, rounded to 100,
  // which is 0x64.
  EXPECT_EQ(surface[1 * kW + 2], 0x00640000u) << "half of the blue under the background";
  std::size_t yellow = 0;
  for (const std::uint32_t p : surface) yellow += p == 0x0055FFFFu;
  EXPECT_EQ(yellow, glyphPixels);
  // Only the part of the box inside the target's area is painted.
  std::vector<std::uint32_t> half(kW * 10, 0x11111111);
  // This target covers window rows 11 to 20 and the box rows 1 to 20, so the target's last row is
  // also the box's last. Across, the box spans columns 2 to 13; columns 1 and 14 must stay
  // untouched.
  paintBox(box, {half.data(), kW, {0, 11, kW, 10}});
  EXPECT_EQ(half[0 * kW + 1], 0x11111111u);
  EXPECT_EQ(half[0 * kW + 2], 0x80000000u);
  EXPECT_EQ(half[9 * kW + 13], 0x80000000u);
  EXPECT_EQ(half[9 * kW + 14], 0x11111111u);
}

SDL_Event keyDown(SDL_Keycode key, Uint16 mod = KMOD_NONE, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

TEST(SdlOverlay, ShowsCaptionsOnlyWhenOnAndTheHintItsFewSeconds) {
  const OverlayRect picture{0, 0, 640, 480};
  SdlOverlay overlay(Language::english, false);
  // The clip starts while captions are off and is remembered all the same: switching them on at
  // 100 shows its caption at once.
  overlay.clipStarted("2richti.wav", 0, 600'000);
  EXPECT_TRUE(overlay.boxes(100, 640, 480, picture).empty()) << "captions are off";
  EXPECT_FALSE(overlay.nextChangeMicros(100));
  EXPECT_EQ(overlay.takeEvent(keyDown(SDLK_F8)), SdlOverlay::Taken::captionsToggled);
  EXPECT_TRUE(overlay.captionsOn());
  auto boxes = overlay.boxes(100, 640, 480, picture);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(allText(boxes[0]), "Zwei richtige\nTwo right colours\n");
  EXPECT_EQ(overlay.nextChangeMicros(100), 600'000 + Captions::kLingerMicros);
  EXPECT_EQ(overlay.takeEvent(keyDown(SDLK_F8, KMOD_LSHIFT)), SdlOverlay::Taken::no) << "Shift+F8 is the game's";

  overlay.showHint(1'000'000);
  boxes = overlay.boxes(1'000'000, 640, 480, picture);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(allText(boxes[0]), "F1 help \xFA F8 captions\nZwei richtige\nTwo right colours\n");
  // With caption and hint both up, the earlier of their two ends is reported, here the caption's.
  EXPECT_EQ(overlay.nextChangeMicros(1'000'000), 600'000 + Captions::kLingerMicros);
  // An end time is exclusive: at that very microsecond the caption is already gone.
  EXPECT_EQ(allText(overlay.boxes(600'000 + Captions::kLingerMicros, 640, 480, picture)[0]),
            "F1 help \xFA F8 captions\n");
  EXPECT_EQ(overlay.nextChangeMicros(3'000'000), 1'000'000 + SdlOverlay::kHintMicros);
  EXPECT_TRUE(overlay.boxes(1'000'000 + SdlOverlay::kHintMicros, 640, 480, picture).empty());

  // The help stands alone over everything; F1 again closes it.
  overlay.showHint(8'000'000);
  EXPECT_EQ(overlay.takeEvent(keyDown(SDLK_F1)), SdlOverlay::Taken::helpToggled);
  boxes = overlay.boxes(8'000'000, 640, 480, picture);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(textOf(boxes[0].lines[0]), "ZWIRBELIX - HELP");
  // A key repeat is swallowed without toggling, otherwise holding F1 would make the help flicker.
  EXPECT_EQ(overlay.takeEvent(keyDown(SDLK_F1, KMOD_NONE, true)), SdlOverlay::Taken::yes);
  EXPECT_EQ(overlay.takeEvent(keyDown(SDLK_F1)), SdlOverlay::Taken::helpToggled);
  EXPECT_FALSE(overlay.helpShown());
  EXPECT_TRUE(overlay.boxes(8'000'000, 640, 480, picture).empty()) << "the hint is gone once a key of it was used";
}

}  // namespace
}  // namespace zwirbelix::test
