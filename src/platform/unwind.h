#pragma once
// Steps that do not return (closing the window, the end of the program) unwind
// to the top of the program with this.
namespace zwirbelix {

struct ProgramExit {
  int status = 0;
};

}  // namespace zwirbelix
