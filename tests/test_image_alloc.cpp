// What the image operations do when memory runs out. This executable is linked with
// malloc and calloc wrapped (-Wl,--wrap), so a test can make the next calls from the
// image code fail; calls from the shared libraries (the C and C++ runtimes) are not
// affected.
#include "load_helpers.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

extern "C" void *__real_malloc(size_t size);
extern "C" void *__real_calloc(size_t count, size_t size);

namespace {

using tint_test::record_is_empty;
// Calls to let through before one fails; -1 lets every call through.
int malloc_pass = -1;
int calloc_pass = -1;

bool fail_now(int &pass)
{
	if (pass < 0) {
		return false;
	}
	if (pass-- == 0) {
		errno = ENOMEM;
		return true;
	}
	return false;
}

} // namespace

extern "C" void *__wrap_malloc(size_t size)
{
	return fail_now(malloc_pass) ? nullptr : __real_malloc(size);
}

extern "C" void *__wrap_calloc(size_t count, size_t size)
{
	return fail_now(calloc_pass) ? nullptr : __real_calloc(count, size);
}

namespace {

using tint_test::load_text;
using tint_test::loaded;

// Arms the failures for one scope.
struct failing {
	failing(int mallocs_ok, int callocs_ok)
	{
		malloc_pass = mallocs_ok;
		calloc_pass = callocs_ok;
	}
	~failing()
	{
		malloc_pass = -1;
		calloc_pass = -1;
	}
};

TEST(TestImageAlloc, RangeFails)
{
	image img = {};
	int rc;
	{
		failing f(0, -1);
		rc = tint_gen_test_image(&img);
	}
	EXPECT_EQ(rc, -1);
	EXPECT_EQ(img.range, nullptr);
	EXPECT_EQ(img.pixels, nullptr);
	EXPECT_EQ(img.num_ranges, 0);
	tint_destroy_image(&img);
}

TEST(TestImageAlloc, PixelsFail)
{
	image img = {};
	int rc;
	{
		failing f(1, -1);
		rc = tint_gen_test_image(&img);
	}
	EXPECT_EQ(rc, -1);
	EXPECT_EQ(img.range, nullptr);
	EXPECT_EQ(img.pixels, nullptr);
	EXPECT_EQ(img.num_ranges, 0);
	tint_destroy_image(&img); // releases nothing twice
	EXPECT_TRUE(record_is_empty(img));
}

// Loads text with the given calls let through (the pixel array and each range node are
// callocs, the range array a malloc; the test's own helpers make no such calls).
void load(loaded &res, const std::string &text, int mallocs_ok, int callocs_ok)
{
	failing f(mallocs_ok, callocs_ok);
	load_text(res, text);
}

TEST(TextAlloc, PixelArrayFails)
{
	loaded res;
	load(res, "{ width: 2, height: 1, cycles: [{low: 0, high: 1, rate: 5}], pixels: [1, 2] }", -1, 1);
	EXPECT_EQ(res.rc, -1);
	EXPECT_EQ(res.err, "failed to allocate pixels: " + std::string(strerror(ENOMEM)) + "\n");
	EXPECT_TRUE(record_is_empty(res.img));
}

TEST(TextAlloc, RangeFails)
{
	loaded res;
	load(res,
		"{ width: 2, height: 1, pixels: [1, 2], cycles: [{low: 0, high: 1, rate: 5},"
		" {low: 2, high: 3, rate: 6}, {low: 4, high: 5, rate: 7}], colors: [[1,1,1]] }",
		-1, 3);
	EXPECT_EQ(res.rc, -1);
	EXPECT_EQ(res.err, "failed to allocate color range: " + std::string(strerror(ENOMEM)) + "\n");
	EXPECT_TRUE(record_is_empty(res.img));
}

TEST(TextAlloc, RangeArrayFails)
{
	loaded res;
	load(res,
		"{ width: 2, height: 1, pixels: [1, 2], cycles: [{low: 0, high: 1, rate: 5},"
		" {low: 2, high: 3, rate: 6}] }",
		0, -1);
	EXPECT_EQ(res.rc, 0);
	EXPECT_EQ(
		res.err, "flatten_crange_list: failed to allocate range array\n: " + std::string(strerror(ENOMEM)) + "\n");
	EXPECT_EQ(res.img.num_ranges, 0);
	EXPECT_EQ(res.img.range, nullptr);
	ASSERT_NE(res.img.pixels, nullptr);
	EXPECT_EQ(res.img.pixels[0], 1);
}

TEST(TextAlloc, NothingFailsWhenDisarmed)
{
	loaded res;
	load(res, "{ width: 2, height: 1, pixels: [1, 2], cycles: [{low: 0, high: 1, rate: 5}] }", -1, -1);
	EXPECT_EQ(res.rc, 0);
	EXPECT_EQ(res.err, "");
	EXPECT_EQ(res.img.num_ranges, 1);
}

} // namespace
