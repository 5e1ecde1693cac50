#pragma once
// What every host shares, free of SDL and the browser.
//
// The window's keys as one table (window_keys), the overlay's content as
// boxes of text each host draws (overlay, help_text, window_notice), text in
// the font's code page (cp437), the clips' words and how long they stand
// (captions), the game's time with the pauses taken out and when to pause
// (held_clock, pause_control), moves made for the player (direct_moves) by
// keyboard play (key_play), a gamepad (pad_play) or a tap near a control
// (play_targets), the pointer rule (pointer_rule), the settings' lines
// (settings_lines), and in replay/ a game recorded, played back and thinned
// for a link (replay_format, recorder, player, thin_motion) and the game's
// time while a host records or replays (stepped_time); link/ reads such
// a link (with zlib, a library of its own). It includes only platform/ and
// pc/; the desktop (host/sdl) and the page (host/web) include it and never
// each other.
#include "host/shell/captions.h"
#include "host/shell/cp437.h"
#include "host/shell/direct_moves.h"
#include "host/shell/held_clock.h"
#include "host/shell/help_text.h"
#include "host/shell/key_play.h"
#include "host/shell/overlay.h"
#include "host/shell/pad_play.h"
#include "host/shell/pause_control.h"
#include "host/shell/play_targets.h"
#include "host/shell/pointer_rule.h"
#include "host/shell/replay/player.h"
#include "host/shell/replay/recorder.h"
#include "host/shell/replay/replay_format.h"
#include "host/shell/replay/stepped_time.h"
#include "host/shell/replay/thin_motion.h"
#include "host/shell/settings_lines.h"
#include "host/shell/window_keys.h"
#include "host/shell/window_notice.h"
