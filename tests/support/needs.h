// What a plain `ctest` run by hand may lack: an X display for the display tests, the
// fetched real pictures for the comparison tests. Such cases skip with one line that
// says what is missing and how to get it; ./test.sh provides both, so there they run.
#ifndef TINT_TEST_NEEDS_H
#define TINT_TEST_NEEDS_H

#include <cstdlib>
#include <gtest/gtest.h>

#define TINT_NEED_DISPLAY()                                                                                            \
	do {                                                                                                               \
		const char *d_ = getenv("DISPLAY");                                                                            \
		if (!d_ || !*d_) {                                                                                             \
			GTEST_SKIP() << "no X display (DISPLAY is not set): run ./test.sh, or start an Xvfb "                      \
							"(scripts/xvfb.sh) and set DISPLAY";                                                       \
		}                                                                                                              \
	} while (0)

#define TINT_NEED_PICTURES()                                                                                           \
	do {                                                                                                               \
		const char *d_ = getenv("TINT_PICTURES");                                                                      \
		if (!d_ || !*d_) {                                                                                             \
			GTEST_SKIP() << "TINT_PICTURES is not set: run ./test.sh, or set it to the directory "                     \
							"that scripts/fetch-pictures.sh prints";                                                   \
		}                                                                                                              \
	} while (0)

#endif
