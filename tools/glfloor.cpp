// glfloor [FPS] [--picture]: the floor of the power benchmark. A window covering the
// screen that only clears and swaps, FPS times a second (default 30), on the same kind
// of visual as tintwall's. Whatever tintwall costs above this is the palette work and
// the fit; this is the bare cost of presenting frames. With --picture each frame
// instead draws one 640 x 480 RGB texture, nearest-sampled, at twice its size in the
// middle of the window, with GL 1.1 and no shader: the least a frame costs that puts
// a full-screen picture up. Ends on SIGTERM or SIGINT.
#include <X11/Xlib.h>
#include <GL/glx.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

static volatile sig_atomic_t stop;

static void on_signal(int)
{
	stop = 1;
}

static double now_sec(void)
{
	timespec ts;
	clock_gettime(CLOCK_MONOTONIC, &ts);
	return ts.tv_sec + ts.tv_nsec / 1e9;
}

int main(int argc, char **argv)
{
	int fps = argc > 1 ? atoi(argv[1]) : 30;
	bool picture = argc > 2 && strcmp(argv[2], "--picture") == 0;
	if (fps < 1 || (argc > 2 && !picture) || argc > 3) {
		fprintf(stderr, "usage: glfloor [frames per second] [--picture]\n");
		return 2;
	}
	Display *dpy = XOpenDisplay(nullptr);
	if (!dpy) {
		fprintf(stderr, "glfloor: cannot open the display\n");
		return 1;
	}
	int scr = DefaultScreen(dpy);
	int attrs[] = {
		GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, GLX_DEPTH_SIZE, 1, None};
	XVisualInfo *vis = glXChooseVisual(dpy, scr, attrs);
	if (!vis) {
		fprintf(stderr, "glfloor: no double-buffered rgba visual\n");
		return 1;
	}
	XSetWindowAttributes sa = {};
	sa.colormap = XCreateColormap(dpy, RootWindow(dpy, scr), vis->visual, AllocNone);
	sa.override_redirect = True;
	unsigned w = DisplayWidth(dpy, scr), h = DisplayHeight(dpy, scr);
	Window win = XCreateWindow(dpy, RootWindow(dpy, scr), 0, 0, w, h, 0, vis->depth, InputOutput, vis->visual,
		CWColormap | CWOverrideRedirect, &sa);
	XStoreName(dpy, win, "glfloor");
	XMapWindow(dpy, win);
	GLXContext ctx = glXCreateContext(dpy, vis, nullptr, True);
	if (!ctx || !glXMakeCurrent(dpy, win, ctx)) {
		fprintf(stderr, "glfloor: no OpenGL context\n");
		return 1;
	}
	signal(SIGTERM, on_signal);
	signal(SIGINT, on_signal);

	if (picture) {
		static unsigned char rgb[640 * 480 * 3];
		for (size_t i = 0; i < sizeof rgb; i++) {
			rgb[i] = (unsigned char)(i * 7 + i / 1920);
		}
		GLuint tex;
		glGenTextures(1, &tex);
		glBindTexture(GL_TEXTURE_2D, tex);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
		glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
		glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
		glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 640, 480, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb);
		glEnable(GL_TEXTURE_2D);
		glClearColor(0, 0, 0, 1);
		glClear(GL_COLOR_BUFFER_BIT);
	}

	// Paced on an absolute schedule, as tintwall's frames are.
	double period = 1.0 / fps, due = now_sec();
	long frames = 0;
	while (!stop) {
		if (picture) {
			glViewport((int)w / 2 - 640, (int)h / 2 - 480, 1280, 960);
			glBegin(GL_QUADS);
			glTexCoord2f(0, 1);
			glVertex2f(-1, -1);
			glTexCoord2f(1, 1);
			glVertex2f(1, -1);
			glTexCoord2f(1, 0);
			glVertex2f(1, 1);
			glTexCoord2f(0, 0);
			glVertex2f(-1, 1);
			glEnd();
		} else {
			glViewport(0, 0, w, h);
			glClearColor(0, 0, 0, 1);
			glClear(GL_COLOR_BUFFER_BIT);
		}
		glXSwapBuffers(dpy, win);
		frames++;
		due += period;
		double left = due - now_sec();
		if (left > 0) {
			timespec ts = {(time_t)left, (long)((left - (time_t)left) * 1e9)};
			nanosleep(&ts, nullptr);
		} else {
			due = now_sec();
		}
	}
	printf("frames: %ld\n", frames);
	glXMakeCurrent(dpy, None, nullptr);
	glXDestroyContext(dpy, ctx);
	XCloseDisplay(dpy);
	return 0;
}
