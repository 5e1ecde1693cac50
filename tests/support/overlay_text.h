#pragma once
// The text of the overlay's boxes, as the tests read it.
#include <string>

#include "host/shell/overlay.h"

namespace zwirbelix::test {

inline std::string textOf(const OverlayLine& line) {
  std::string text;
  for (const OverlaySpan& span : line) text += span.text;
  return text;
}

inline std::string allText(const OverlayBox& box, const char* between = "\n") {
  std::string text;
  for (const OverlayLine& line : box.lines) text += textOf(line) + between;
  return text;
}

}  // namespace zwirbelix::test
