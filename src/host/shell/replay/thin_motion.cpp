#include "host/shell/replay/thin_motion.h"

namespace zwirbelix {

Replay thinnedMotion(const Replay& replay) {
  Replay thin = replay;
  thin.events.clear();
  const std::vector<ReplayEvent>& all = replay.events;
  for (std::size_t i = 0; i < all.size(); ++i) {
    // A place the next event puts the pointer somewhere else from was never seen by a key or a button.
    const bool overtaken = all[i].kind == ReplayEvent::Kind::pointerTo && i + 1 < all.size() &&
                           all[i + 1].kind == ReplayEvent::Kind::pointerTo;
    if (!overtaken) thin.events.push_back(all[i]);
  }
  return thin;
}

}  // namespace zwirbelix
