// The cycling core and the display contract. The core owns the current image (or the
// slideshow list), writes palette indices into the back-end's framebuffer when an
// image goes up, and animates the displayed palette through set_palette each frame.
// A back-end owns the framebuffer and implements resize and set_palette.
#ifndef TINT_APP_H
#define TINT_APP_H

#include <cstdint>

struct image;

// Framebuffer, defined in the core, managed by the back-end: fbheight rows of
// fbwidth palette indices each, no padding, top row first.
extern int fbwidth, fbheight;
extern unsigned char *fbpixels;

// Time per frame in microseconds that the image on show needs, never below the
// frame-rate ceiling's period (the ceiling's own period when nothing moves, the pace
// of a fade), written by the core whenever it puts an image up.
// Storage lives in the host (or in whatever stands in for it).
extern int upd_interval;

// Implemented by the back-end, called only from inside tint_init and tint_draw.
// resize sets fbwidth/fbheight to the size the buffer now has (growing fbpixels if
// needed) before returning; set_palette stores one displayed entry (idx 0..255).
void resize(int xsz, int ysz);
void set_palette(int idx, int r, int g, int b);

// Core entry points. tint_init reads the paths argv[1] to argv[argc - 1] (up to a
// null): one file, one directory (a slideshow of its pictures, in the order Explorer
// shows a folder), several paths (one slideshow of them in their order, each
// directory's pictures in its place; each path must be there at the start), or none
// (the test image). 0 or -1.
int tint_init(int argc, char **argv);
void tint_draw(int time_msec);
void tint_cleanup(void);

// Whether the paths (count of them, at least one) have something to show, as tint_init
// would find it (a file that loads, a folder with a picture that does, several paths
// each there and one picture among them): 0, or -1 after the same lines a failed start
// prints. Nothing stays loaded; for a check before a running core is asked to switch.
int tint_check_paths(int count, char *const *paths);

// Whether each of the count paths (at least one) is there as a file or a folder, without
// reading any: 0, or -1 (nothing said). The quick check before a switch is taken.
int tint_paths_there(int count, char *const *paths);

// A show of other paths made ready beside the one on show, so that nothing waits for a
// folder or a picture: tint_prepare copies the paths (count of them; none for the demo or
// test picture, as tint_init) and builds the show on a thread of its own, with the
// settings set so far; tint_prepared tells how far it is (polled by the frame thread);
// once it is TINT_PREP_READY, the next tint_init (after tint_cleanup of the show on show)
// takes it up instead of loading its paths. A failed one has said why; tint_prepare_drop
// forgets it (or one not taken up, waiting for a build under way) before another can
// start. tint_prepare: 0, or -1 when one is under way or there is no memory.
enum { TINT_PREP_NONE, TINT_PREP_PENDING, TINT_PREP_READY, TINT_PREP_FAILED };
int tint_prepare(int count, char *const *paths);
int tint_prepared(void);
void tint_prepare_drop(void);

// A slideshow leaves the slide on show at the frame of time_msec, as if its time were
// up: 0; -1 when no slideshow runs (nothing changes).
int tint_next_slide(int time_msec);

// 1 while what shows is a slideshow (several paths, or a folder), else 0. Asks nothing
// of the disk, which may be slow to answer (a folder on the network).
int tint_slideshow(void);

// How long a slide of a slideshow shows before it fades out, in ms; 15000 until set.
// The fades stay 600 ms out and 600 ms in. Set before tint_init.
void tint_set_slide_time(uint32_t msec);
// Without a path, tint_init shows the built-in demo picture instead of the test
// image. Off until set. Set before tint_init.
void tint_set_demo(int on);
// Slides in a random order, a new order each round, never the same slide twice in
// a row. Off until set. Set before tint_init.
void tint_set_shuffle(int on);

// When the next frame is due, asked after each tint_draw with that frame's time:
// milliseconds from time_msec, 0 for at once, or TINT_IDLE when nothing changes by
// itself (a still picture, or no picture), so that only a repaint or a new size
// needs a frame. A moving picture asks for frames 1/16 palette step of its fastest
// range apart, never faster than the ceiling; a fade runs at the ceiling; a still
// slide wakes the host when its fade-out is due.
constexpr int TINT_IDLE = -1;
int tint_next_frame(int time_msec);

// The frame-rate ceiling, frames per second (1 to 1000), read when an image goes up
// and at every fade frame. Called before tint_init to take effect from the start.
constexpr int tint_default_max_fps = 30;
void tint_set_max_fps(int fps);

// A slideshow loads its next slide on a thread of its own while the current one
// shows, and changes slides only once it is there. This waits until that load is
// over: for tests and tools that run a show faster than real time.
void tint_wait_loading(void);

// Puts a caller-built record up as the single current image, as tint_init does for a
// file; the core takes it over (record, pixels and ranges allocated with malloc) and
// releases it in tint_cleanup. For tests and tools that build pictures in memory.
int tint_init_image(image *img);

// Position of a range at a time, in 1/256 palette steps (exposed for tests).
int32_t cycle_offset(int mode, uint32_t rate, int32_t rsize, uint32_t msec);

// The update interval (microseconds) the core asks for an image with these ranges.
int update_interval_for(const image *img);

#endif
