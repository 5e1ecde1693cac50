/*
 * Runs a checkpoint first, then moves the oldest key out, so a key queued during that checkpoint
 * can be returned at once.
 */
#include "platform/keyboard.h"

#include "platform/clock.h"
#include "platform/machine.h"

namespace zwirbelix {

std::string pollKey(Machine& m) {
  eventCheckpoint(m);
  if (m.keyboard.queue.empty()) return "";
  std::string key = std::move(m.keyboard.queue.front());
  m.keyboard.queue.pop_front();
  ++m.keyboard.taken;
  return key;
}

}  // namespace zwirbelix
