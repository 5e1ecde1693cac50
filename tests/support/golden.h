#pragma once
// Golden pictures: whole canvases with their 16 palette entries, stored as
// indexed PNG files in tests/goldens and compared exactly.
//
// After an intended change of a picture, regenerate the goldens with
//   ZW_UPDATE_GOLDENS=1 build/zwirbelix_tests --gtest_filter='*Golden*'
// (or without the filter, for all of them) and look at every changed PNG
// before committing it. On a mismatch the actual picture is written to
// <build dir>/golden-actual/<name>.
#include <gtest/gtest.h>

#include <string>

#include "platform/canvas.h"

namespace zwirbelix::test {

// Compares with tests/goldens/<name>, or writes it there when ZW_UPDATE_GOLDENS=1.
::testing::AssertionResult matchesGolden(const Canvas& canvas, const std::string& name);

// Compares with the PNG at expectedPath; on a mismatch writes the canvas to actualPath.
::testing::AssertionResult matchesPng(const Canvas& canvas, const std::string& expectedPath,
                                      const std::string& actualPath);

}  // namespace zwirbelix::test
