#pragma once
// SDL ends its wait for events by sending an event to the game's window over
// a second connection to the X server. When the player closes the window,
// that event can reach the server after the window is gone; the server
// answers BadWindow, SDL reads the answer only as it closes the connection,
// and the X library's default handler then prints it and ends the process
// with status 1 after the game had ended well. That one answer is dropped;
// every other X error goes on to the handler that was there before.

namespace zwirbelix {

// Before SDL starts its video: SDL keeps the handler it finds, chains to it
// and puts it back before it closes its connections. Nothing without the X
// library.
void filterX11Errors();

// The X window of the game's window, once it exists.
void noteX11Window(unsigned long xWindow);

}  // namespace zwirbelix
