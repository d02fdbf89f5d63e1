// The lines tintwall prints, word for word: tests compare them exactly and people match
// them in logs, so each is a promise. Change one only together with its tests. Most go
// to stderr with fprintf; the perror texts get ": <reason>" added; one line goes to
// standard output. The odd ones are marked and are so on purpose.
#ifndef TINT_MESSAGES_H
#define TINT_MESSAGES_H

// The loading entry (image.cpp)
#define MSG_SIZE_UNSUPPORTED "unsupported image size: %lldx%lld\n"
#define MSG_FILE_OPEN_FAILED "failed to open file: %s: %s\n"
#define MSG_FILE_NOT_REGULAR "not a regular file: %s\n"
#define MSG_NO_PIXEL_DATA "no pixel data in image: %s\n"
// a perror text: the newline inside it is deliberate, perror adds ": <reason>" after it
#define MSG_RANGE_ARRAY_ALLOC "flatten_crange_list: failed to allocate range array\n"

// The text reader (imagetext.cpp)
#define MSG_TEXT_NUMBER_TOO_LARGE "next_token: number too large: %s\n"
#define MSG_TEXT_UNEXPECTED_CHAR "next_token: unexpected character: %c\n"
#define MSG_TEXT_EXPECTED "%s: expected: %s, found: %.*s\n"
#define MSG_TEXT_PALETTE_UNCLOSED "palette must be closed by a ']' token\n"
#define MSG_TEXT_RANGE_ATTRIBUTE "invalid attribute %s in cycles range\n"
// perror text
#define MSG_TEXT_RANGE_ALLOC "failed to allocate color range"
// a warning: the load goes on (both readers)
#define MSG_RANGES_DROPPED "more than %d color ranges, the rest are dropped\n"
#define MSG_TEXT_CYCLES_UNCLOSED "cycles: missing closing bracket\n"
#define MSG_TEXT_PIXELS_TOO_EARLY "pixel block found before defining the image dimensions!\n"
// perror text
#define MSG_TEXT_PIXELS_ALLOC "failed to allocate pixels"
// a warning: the load goes on
#define MSG_TEXT_PIXELS_EXTRA "more pixel data provided than the specified image dimensions\n"
// the one line on standard output, deliberately: the picture still loads
#define MSG_TEXT_PIXELS_UNCLOSED "pixels: missing closing bracket\n"
#define MSG_TEXT_FILENAME "attribute: filename should be a string\n"
#define MSG_TEXT_SIZE_AFTER_PIXELS "attribute: %s cannot change after pixels\n"
#define MSG_TEXT_NOT_A_NUMBER "attribute: %s should be a number\n"
#define MSG_TEXT_UNKNOWN_ATTRIBUTE "unknown attribute: %s\n"
#define MSG_TEXT_NO_BLOCK "invalid image format, no image block found: %s\n"
#define MSG_TEXT_BLOCK_FAILED "failed to read image block from: %s\n"

// The IFF reader (imagelbm.cpp)
// the condition that failed, as an assertion names it: deliberate, and pinned
#define MSG_LBM_BMHD_SIZE "hdr.size == 20\n"
#define MSG_LBM_PLANES "%d planes found, only paletized LBM files supported\n"
#define MSG_LBM_IMAGE_ALLOC "failed to allocate %dx%d image\n"
// an assertion's condition, as MSG_LBM_BMHD_SIZE
#define MSG_LBM_CMAP_SIZE "hdr.size / 3 <= 256\n"
#define MSG_LBM_CMAP_READ "failed to read colormap\n"
// an assertion's condition, as MSG_LBM_BMHD_SIZE
#define MSG_LBM_CRNG_SIZE "hdr.size == sizeof crng\n"
#define MSG_LBM_CRNG_READ "failed to read color cycling range chunk\n"
#define MSG_LBM_RANGE_ALLOC "failed to allocate color range node\n"
#define MSG_LBM_BODY_BEFORE_BMHD "malformed ILBM image: encountered BODY chunk before BMHD\n"
#define MSG_LBM_ILBM_READ "failed to read interleaved pixel data\n"
#define MSG_LBM_PBM_READ "failed to read linear pixel data\n"

// The GL display's start (tintloop.cpp)
#define MSG_GL_LOG_ALLOC "failed to allocate the %s log: %s\n"
// the driver's own compile or link log, warnings of a good build included
#define MSG_GL_DRIVER_LOG "%s output:\n%s\n"
#define MSG_GL_COMPILE_FAILED "failed to compile %s shader\n"
#define MSG_GL_LINK_FAILED "failed to link shader program\n"
#define MSG_WGL_NO_EXT_STRING "wglGetExtensionsString not found\n"
#define MSG_WGL_EXT_STRING_FAILED "failed to retrieve WGL extensions string\n"
#define MSG_GL_EXT_STRING_FAILED "failed to retrieve GL extensions string\n"
#define MSG_GL_NO_SHADER_API "failed to find the OpenGL shader API entry points\n"
#define MSG_GL_NO_MULTITEXTURE "failed to find the multitexturing entry points\n"
// a warning: the display runs unsynchronised
#define MSG_GL_NO_VSYNC "failed to enable vsync\n"

// The core (app.cpp)
// perror text
#define MSG_CORE_IMAGE_ALLOC "failed to allocate image structure"
#define MSG_CORE_DIR_OPEN "failed to open directory: %s: %s\n"
// perror text
#define MSG_CORE_NODE_ALLOC "failed to allocate slideshow node"
// perror text
#define MSG_CORE_PATH_ALLOC "failed to allocate image path"
#define MSG_CORE_NO_IMAGES "no images in dir: %s\n"
// a folder's files that are no pictures, once for each change of them: how many, the first
#define MSG_CORE_NOT_PICTURES "%lu files in %s are not pictures tintwall can show, such as %s\n"
#define MSG_CORE_NOT_PICTURE "1 file in %s is not a picture tintwall can show: %s\n"
// with --trace, each of them at every round
#define MSG_CORE_NOT_PICTURE_TRACE "not a picture: %s\n"
#define MSG_CORE_NO_IMAGES_IN_PATHS "no images in the %d paths\n"
// the caller's line after the reader's own
#define MSG_CORE_LOAD_FAILED "failed to load image: %s\n"
// perror text
#define MSG_CORE_SLIDESHOW_ALLOC "failed to allocate slideshow"
#define MSG_CORE_SLIDESHOW_FAILED "failed to load slideshow in dir: %s\n"
#define MSG_CORE_STAT_FAILED "failed to stat path: %s\n"
#define MSG_CORE_TEST_IMAGE_FAILED "failed to generate test image\n"
#define MSG_CORE_DEMO_FAILED "failed to draw the demo picture\n"

// The host (main.cpp)
#define MSG_HOST_NO_WINDOW "failed to create window\n"
#define MSG_HOST_NO_PIXEL_FORMAT "failed to find a suitable pixel format\n"
#define MSG_HOST_NO_CONTEXT "failed to create an OpenGL context\n"
// printed before every paced wait, and after every frame that drew only a part of the
// window, deliberately: the log shows the pacing and what the frames left out
#define MSG_HOST_WAIT "wait_msec: %ld\n"
#define MSG_HOST_LOOKED "place found after %ld turns of the loop: %s\n"
#define MSG_HOST_DRAWN "drawn: %ld %ld %ld %ld\n"
#define MSG_HOST_DESKTOP_MOVE "failed to move onto the new desktop\n"
// The display could not start again on a show handed over (and made ready): the end.
#define MSG_HOST_RESTART_FAILED "failed to start the display again on what was handed over\n"
// perror text
#define MSG_HOST_COMMAND_LINE "failed to read the command line"
// the refusal the options module wrote, then the usage text
#define MSG_HOST_USAGE "%s\n%s\n"
#define MSG_HOST_NONE_RUNNING "no tintwall is running\n"
#define MSG_HOST_DID_NOT_CLOSE "the running tintwall did not close\n"
#define MSG_HOST_NOT_ANSWERING "tintwall is running but does not answer\n"
// Another start holds the session's lock but made no window in time.
#define MSG_HOST_STARTING "tintwall is starting already but shows no window yet\n"
// What a start with nothing to show comes to, for the user (console_headline: no line
// break); the core's lines before it say more
#define MSG_HOST_NO_SUCH_PATH "tintwall cannot show %s: there is no such file or folder."
#define MSG_HOST_NOT_A_PICTURE "tintwall cannot show %s: it is not a picture tintwall can read."
#define MSG_HOST_NOTHING_IN_FOLDER "tintwall cannot show %s: no picture in it can be shown."
// several paths: the core has named each that failed
#define MSG_HOST_NOTHING_IN_PATHS "tintwall cannot show the %d paths named: none of them is a picture it can read."
// the first start, on the demo picture: how to choose one's own
#ifdef _WIN32
#define MSG_HOST_FIRST_START "Drop a picture or a folder onto tintwall.exe\n"
#else
#define MSG_HOST_FIRST_START "Name a picture or a folder to show: tintwall PATH\n"
#endif
// which display draws, and why: "renderer: cpu (GL_RENDERER is llvmpipe)"
#define MSG_HOST_RENDERER "renderer: %s (%s)\n"
// perror texts
#define MSG_HOST_FULL_PATH "failed to make the path absolute"
#define MSG_HOST_HANDOVER_ALLOC "failed to allocate the hand-over"
// the balloon of a second start that names nothing
#define MSG_HOST_RUNS_HERE                                                                                             \
	"Its menu is on its icon in the notification area: a click on it. On Windows 11 the icon may be "                 \
	"among the hidden ones, under the ^ arrow beside it."
#define MSG_HOST_NO_ANSWER "the running tintwall did not take the command\n"
#define MSG_HOST_REFUSED "the running tintwall did not take it and shows what it showed\n"
// where each placement put the wallpaper, and whether the screen showed it
#define MSG_HOST_PLACED "wallpaper: %s, %s\n"
// --trace: each look at the screen and what it found
#define MSG_HOST_LOOK "screen check: %s, %s\n"
// once a run, for the user: the system and build, where the wallpaper stays, what helps
#define MSG_HOST_NOT_SEEN "the wallpaper does not show on this desktop (%s); it stays where it is: %s.%s\n"

// The system's DLLs on Windows (syslib_win32.cpp)
#define MSG_SYSLIB_LOAD_FAILED "failed to load %s from the system folder (error %lu)\n"
#define MSG_SYSLIB_NO_ENTRY "%s has no %s\n"
// a warning: the program goes on with the coarser clock
#define MSG_SYSLIB_NO_CLOCK "failed to load winmm.dll from the system folder: timing by GetTickCount\n"

// Starting with the session (autostart_*.cpp)
#define MSG_AUTOSTART_FAILED "failed to change the start with Windows (error %ld)\n"
#define MSG_AUTOSTART_FILE_FAILED "failed to change the start with the session: %s: %s\n"

// The user's settings (settings.cpp): the start goes on with the defaults
#define MSG_SETTINGS_UNREADABLE "the settings in %s cannot be read (%s): the defaults are used\n"
#define MSG_SETTINGS_DAMAGED "the settings in %s are damaged (%s): the defaults are used\n"
#define MSG_SETTINGS_WRITE_FAILED "the settings cannot be kept in %s: %s\n"

// The desktop seam on Windows (desktop_win32.cpp), said once at start
#define MSG_DESKTOP_NO_WALLPAPER_LAYER                                                                                 \
	"the desktop made no wallpaper layer: the picture may stay hidden behind it "                                      \
	"(is \"Animate controls and elements inside windows\" off?)\n"

#endif
