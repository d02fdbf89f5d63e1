// The display contract's two operations (resize, set_palette) for a program that
// carries both displays: each call goes to the one the host chose at start, the GL
// display until told otherwise. Above both displays; what they share is below them
// (fbshare.h).
#ifndef TINT_DISPLAY_H
#define TINT_DISPLAY_H

// 1: the software presenter takes the contract's calls; 0: the GL display. Set by
// whoever starts a display, before it starts the core (which resizes and sets the
// palette as it loads).
void display_use_cpu(int on);

#endif
