// Linked into tintwall_slides.exe, which is tintwall.exe with slides shown for 1 s
// instead of 15 s, so that the Wine end-to-end check goes through a large slideshow
// in about a minute. The slide time is the core's own setting, set before WinMain runs.
#include "app.h"

namespace {

struct short_slides {
	short_slides() { tint_set_slide_time(1000); }
} set_at_start;

} // namespace
