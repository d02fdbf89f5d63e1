// GL test harness: a scripted stand-in for the cycling core (the test decides what
// tint_init and tint_draw do each time), the host's variables, and a real window
// with a current OpenGL context made through the platform layer.
#ifndef TINT_GL_HARNESS_H
#define TINT_GL_HARNESS_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform.h"

namespace gl_harness {

struct rgb {
	uint8_t r, g, b;
	bool operator==(const rgb &o) const { return r == o.r && g == o.g && b == o.b; }
};

// What the stand-in core does; an empty hook does nothing (init then returns 0).
struct core_hooks {
	std::function<int(int, char **)> init;
	std::function<void(int)> draw;
	std::function<void()> cleanup;
};

extern core_hooks core;
extern int init_calls, draw_calls, cleanup_calls;
extern std::vector<std::string> init_args; // argv as tint_init saw it, up to its null
extern int init_argc;

// Clears the hooks and the counters.
void reset_core();

// A picture as the core puts it up: 256 palette entries, then resize, then every
// fbwidth x fbheight byte in order (cropped or padded with 0 as the core does).
struct picture {
	int width = 0, height = 0;
	std::vector<uint8_t> pixels; // row-major, width bytes a row
	std::vector<rgb> palette;    // 256 entries
};
void put_up(const picture &pic);
picture make_picture(
	int width, int height, const std::function<uint8_t(int x, int y)> &index, const std::function<rgb(int i)> &colour);

// A visible popup window of the given size with a current double-buffered context;
// sets scr_width and scr_height. open() returns an explanation on failure.
struct gl_window {
	HWND win = nullptr;
	HDC dc = nullptr;
	HGLRC ctx = nullptr;
	std::string open(int width, int height);
	void close();
	~gl_window() { close(); }
};

// The back buffer, top row first, as rgb triples.
std::vector<rgb> read_back(int width, int height);

// Every GL 2.0 function the tests call themselves, resolved like the display does.
void (*proc(const char *name))(void);

}

#endif
