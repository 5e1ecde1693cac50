// What a window shows over the picture: the help, the captions and the
// first start's hint, laid out at the window's resolution.
#include "host/shell/overlay.h"

#include <gtest/gtest.h>

#include <string>

#include "host/shell/cp437.h"
#include "host/shell/help_text.h"
#include "support/overlay_text.h"

namespace zwirbelix::test {
namespace {

// Checks how overlay text is converted, wrapped and laid out, for the help and for the captions at
// the bottom. Each layout test builds its lines or page, lays them out for a given window size and
// then measures the box that comes back: its rectangle, its text scale and its lines. The tests
// share no state, only this check that one rectangle lies within another, where touching edges
// count as inside.
bool inside(const OverlayRect& inner, const OverlayRect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

TEST(OverlayText, Cp437AndWrapping) {
  // The literal is split after \x84 because a hex escape takes in every hex digit that follows,
  // and the c of "chste" is one.
  EXPECT_EQ(cp437Text("Nächste Reihe"),
            "N\x84"
            "chste Reihe");
  EXPECT_EQ(cp437Text("Lösung · schließt"), "L\x94sung \xFA schlie\xE1t");
  // The euro sign has no place in code page 437 and comes out as a question mark.
  EXPECT_EQ(cp437Text("5 €"), "5 ?");
  struct Case {
    const char* text;
    int columns;
    std::vector<std::string> lines;
  };
  // "one two" is exactly 7 characters and still fits in 7 columns. Empty text gives one empty
  // line, and a run of spaces shrinks to one. A word longer than a line starts on a line of its
  // own and is cut there: "a abcdefgh" in 4 columns leaves "a" alone, then gives "abcd" and
  // "efgh".
  for (const Case& c : {Case{"", 10, {""}}, Case{"one two three", 7, {"one two", "three"}},
                        Case{"one  two", 20, {"one two"}}, Case{"abcdefghij", 4, {"abcd", "efgh", "ij"}},
                        Case{"a abcdefgh", 4, {"a", "abcd", "efgh"}}, Case{"exactly", 7, {"exactly"}}}) {
    EXPECT_EQ(wrapText(c.text, c.columns), c.lines) << c.text << " in " << c.columns;
  }
}

TEST(Help, SaysTheRulesAndEveryKeyInBothLanguages) {
  for (const Language language : {Language::english, Language::german}) {
    const OverlayBox box = layoutHelp(helpPage(language), 1280, 960);
    const std::string text = allText(box, " ");
    // The space after a key's name matters: "F1 " can't be found in "F10 " or "F12 ". The lines
    // were joined with spaces, so a name at the end of a line that has another after it is found
    // too.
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
  for (const Language language : {Language::english, Language::german}) {
    // The scales match the whole number of times 640x480 goes into the window. 1920x1080 holds it
    // 3 times across but only 2.25 times down, so the scale is 2. At 480x360 the 16 pixel font no
    // longer fits and the 8 pixel one is used.
    for (const Case& c : {Case{640, 480, 16, 1}, Case{1280, 960, 16, 2}, Case{1920, 1080, 16, 2},
                          Case{2560, 1440, 16, 3}, Case{480, 360, 8, 1}, Case{800, 600, 16, 1}}) {
      const OverlayBox box = layoutHelp(helpPage(language), c.w, c.h);
      const std::string where = std::to_string(c.w) + "x" + std::to_string(c.h);
      EXPECT_EQ(box.glyphHeight, c.glyphHeight) << where;
      EXPECT_EQ(box.textScale, c.scale) << where;
      EXPECT_TRUE(inside(box.rect, {0, 0, c.w, c.h})) << where;
      int widest = 0;
      // The text is in code page 437, one byte a character, so size() counts the characters
      // across.
      for (const OverlayLine& line : box.lines) widest = std::max(widest, static_cast<int>(textOf(line).size()));
      EXPECT_LE(widest * 8 * box.textScale + 2 * box.paddingPixels, box.rect.w) << where;
      const int lines = static_cast<int>(box.lines.size());
      // The gaps lie between the lines, so there is one fewer than there are lines. Gap and
      // padding are added as they are, while the glyph height is multiplied by the text scale.
      EXPECT_LE(lines * box.glyphHeight * box.textScale + (lines - 1) * box.lineGapPixels + 2 * box.paddingPixels,
                box.rect.h)
          << where;
      // Whole: down to the closing line's last word.
      EXPECT_TRUE(textOf(box.lines.back()).ends_with(language == Language::english ? "meanwhile." : "lange.")) << where;
    }
  }
}

// The help says the controls of the device in use; each such page, and the
// one of a replay, still fits the smallest usual window whole in the large font.
TEST(Help, EveryDevicesPageFitsTheWindowWhole) {
  for (const Language language : {Language::english, Language::german}) {
    for (const HelpDevice device : {HelpDevice::mouse, HelpDevice::keys, HelpDevice::pad, HelpDevice::touch}) {
      for (const bool replaying : {false, true}) {
        const OverlayBox box = layoutHelp(helpPage(language, replaying, device), 640, 480);
        const std::string where = std::to_string(static_cast<int>(device)) + (replaying ? " replaying" : "");
        // The small font would fit more easily, so its height is ruled out here; a page that grows
        // too long fails on this line.
        EXPECT_EQ(box.glyphHeight, 16) << where;
        EXPECT_TRUE(inside(box.rect, {0, 0, 640, 480})) << where;
        const int lines = static_cast<int>(box.lines.size());
        EXPECT_LE(lines * box.glyphHeight * box.textScale + (lines - 1) * box.lineGapPixels + 2 * box.paddingPixels,
                  box.rect.h)
            << where;
        EXPECT_TRUE(textOf(box.lines.back()).ends_with(language == Language::english ? "meanwhile." : "lange."))
            << where;
      }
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
  // What counts is the room below the picture. In the second case it ends at 120 + 960 = 1080 of
  // 1200, and the 120 pixels left are enough at scale 2. In the thin band it ends at 1020 of 1080,
  // and 60 are not.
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
      // The box may end at most 8 text pixels above the bottom, which is 16 window pixels at scale
      // 2.
      EXPECT_GE(box.rect.y + box.rect.h, std::min(pictureBottom, c.h) - 8 * c.scale) << c.what;
    }
    EXPECT_EQ(box.rect.x, (c.w - box.rect.w) / 2) << c.what;
  }
  // Too long for a narrow window: wrapped, never cut off.
  const OverlayBox narrow = layoutBottomLines(lines, 320, 240, {0, 0, 320, 240});
  EXPECT_TRUE(inside(narrow.rect, {0, 0, 320, 240}));
  // The English line has 41 characters, which at 8 pixels each need 328 of the 320 there are, so
  // the two lines can't stay two.
  EXPECT_GT(narrow.lines.size(), 2u);
  std::string text;
  // Joined with spaces, so that the words are found even where a line breaks between them.
  for (const OverlayLine& line : narrow.lines) text += textOf(line) + " ";
  EXPECT_NE(text.find("eine am richtigen"), std::string::npos);
}

}  // namespace
}  // namespace zwirbelix::test
