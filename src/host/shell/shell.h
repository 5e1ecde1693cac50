#pragma once
// What every host shares, free of SDL and the browser.
//
// The window's keys as one table (window_keys), the overlay's content as
// boxes of text each host draws (overlay, help_text, window_notice), text in
// the font's code page (cp437), the clips' words and how long they stand
// (captions), the game's time with the pauses taken out and when to pause
// (held_clock, pause_control), keyboard play (key_play), the pointer rule
// (pointer_rule) and the settings' lines (settings_lines). It includes only
// platform/ and pc/; the desktop (host/sdl) and the page (host/web) include it
// and never each other.
#include "host/shell/captions.h"
#include "host/shell/cp437.h"
#include "host/shell/held_clock.h"
#include "host/shell/help_text.h"
#include "host/shell/key_play.h"
#include "host/shell/overlay.h"
#include "host/shell/pause_control.h"
#include "host/shell/pointer_rule.h"
#include "host/shell/settings_lines.h"
#include "host/shell/window_keys.h"
#include "host/shell/window_notice.h"
