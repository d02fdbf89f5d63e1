// Hostile text pictures through the loading entry: huge tokens, numbers and lists,
// bytes the format has no use for, attributes in a harmful order. Each case gives
// its result and its output word for word; none may leave anything allocated, and
// no allocation may exceed the largest accepted picture.
#include "image.h"
#include "robust_helpers.h"

#include <functional>
#include <string>
#include <vector>
#include <gtest/gtest.h>

namespace {

using check_fn = std::function<void(const image &)>;

struct text_case {
	std::string name;
	std::string text;
	int rc;
	std::string err; // "%PATH%" stands for the file's path
	std::string out;
	check_fn check;
	std::function<std::string()> make = nullptr; // builds a large text when the case runs
};

void PrintTo(const text_case &c, std::ostream *os)
{
	*os << c.name;
}

// The start of a picture that loads: 2 x 1 pixels 5 and 6.
const std::string two = "{ width: 2, height: 1, pixels: [5, 6]";

check_fn pixels_are(int w, int h, const std::vector<int> &px)
{
	return [w, h, px](const image &img) {
		ASSERT_EQ(img.width, w);
		ASSERT_EQ(img.height, h);
		for (size_t i = 0; i < px.size(); i++) {
			ASSERT_EQ(img.pixels[i], px[i]) << "pixel " << i;
		}
	};
}

check_fn two_pixels = pixels_are(2, 1, {5, 6});

check_fn entry0_is(int r, int g, int b)
{
	return [r, g, b](const image &img) {
		EXPECT_EQ(img.palette[0].r, r);
		EXPECT_EQ(img.palette[0].g, g);
		EXPECT_EQ(img.palette[0].b, b);
	};
}

check_fn both(check_fn a, check_fn b)
{
	return [a, b](const image &img) {
		a(img);
		b(img);
	};
}

std::string repeat(const std::string &s, size_t n)
{
	std::string r;
	r.reserve(s.size() * n);
	for (size_t i = 0; i < n; i++) {
		r += s;
	}
	return r;
}

const std::string big = "123456789012345678901234567890";
const std::string too_large = "next_token: number too large: " + big + "\n";
const std::string no_pixels = "no pixel data in image: %PATH%\n";

std::vector<text_case> hostile_texts()
{
	std::vector<text_case> t;
	std::string a10k(10000, 'a'), a255(255, 'a');

	// Tokens far longer than the token buffer are cut to 255 characters and read whole.
	t.push_back(
		{"name_of_10000_letters", two + ", " + a10k + ": 1 }", -1, "unknown attribute: " + a255 + "\n", "", nullptr});
	t.push_back({"string_of_10000_characters",
		"{ filename: '" + std::string(10000, 'x') + "', width: 2, height: 1, pixels: [5, 6] }", 0, "", "", two_pixels});
	t.push_back({"number_of_10000_digits_within_range",
		"{ width: " + std::string(9999, '0') + "2, height: 1, pixels: [5, 6] }", 0, "", "", two_pixels});
	t.push_back({"range_key_of_10000_letters", two + ", cycles: [{ " + std::string(10000, 'k') + ": 1 }] }", -1,
		"invalid attribute " + std::string(255, 'k') + " in cycles range\n", "", nullptr});

	// Numbers beyond 32 bits fail the load where they appear, with the tokenizer's line.
	t.push_back(
		{"number_of_30_digits_as_width", "{ height: 1, width: " + big + ", pixels: [1] }", -1, too_large, "", nullptr});
	t.push_back(
		{"number_of_30_digits_in_the_palette", two + ", colors: [[1, 2, " + big + "]] }", -1, too_large, "", nullptr});
	t.push_back({"number_of_30_digits_in_the_pixels", "{ width: 2, height: 1, pixels: [7, " + big + ", 8] }", -1,
		too_large, "", nullptr});
	t.push_back(
		{"number_of_30_digits_as_range_bound", two + ", cycles: [{ low: " + big + " }] }", -1, too_large, "", nullptr});
	t.push_back({"number_2147483648_as_rate", two + ", cycles: [{ low: 1, high: 2, rate: 2147483648 }] }", -1,
		"next_token: number too large: 2147483648\n", "", nullptr});
	t.push_back({"number_2147483647_as_rate", two + ", cycles: [{ low: 1, high: 2, rate: 2147483647 }] }", 0, "", "",
		[](const image &img) {
			ASSERT_EQ(img.num_ranges, 1);
			EXPECT_EQ(img.range[0].rate, 2147483647u);
		}});

	// Long lists, built when their case runs.
	auto million = [] {
		std::string m;
		for (int i = 0; i < 1000000; i++) {
			m += std::to_string(i % 251) + ",";
		}
		return m;
	};
	t.push_back({"a_million_pixels", "", 0, "", "",
		[](const image &img) {
			ASSERT_EQ(img.width, 1000);
			ASSERT_EQ(img.height, 1000);
			for (int i = 0; i < 1000000; i += 997) {
				ASSERT_EQ(img.pixels[i], i % 251) << "pixel " << i;
			}
			EXPECT_EQ(img.pixels[999999], 999999 % 251);
		},
		[million] { return "{ width: 1000, height: 1000, pixels: [" + million() + "] }"; }});
	t.push_back({"a_million_pixels_for_a_picture_of_four", "", 0,
		"more pixel data provided than the specified image dimensions\n", "",
		both(pixels_are(2, 2, {0, 1, 2, 3}), entry0_is(1, 2, 3)),
		[million] { return "{ width: 2, height: 2, pixels: [" + million() + "], colors: [[1, 2, 3]] }"; }});
	t.push_back({"a_million_palette_entries", "", 0, "", "", both(two_pixels, entry0_is(9, 8, 7)),
		[] { return two + ", colors: [" + repeat("[9, 8, 7],", 1000000) + "] }"; }});
	t.push_back(
		{"a_million_ranges_that_do_not_move", "", 0, "", "", [](const image &img) { EXPECT_EQ(img.num_ranges, 0); },
			[] { return two + ", cycles: [" + repeat("{ low: 1, high: 1, rate: 5 }", 1000000) + "] }"; }});
	// A picture keeps its first 256 ranges (in file order) and says once that it drops
	// the rest.
	t.push_back({"65536_ranges", "", 0, "more than 256 color ranges, the rest are dropped\n", "",
		[](const image &img) {
			ASSERT_EQ(img.num_ranges, 256);
			for (int i = 0; i < 256; i++) {
				ASSERT_EQ(img.range[i].rate, (uint32_t)(256 - i)) << "range " << i;
			}
		},
		[] {
			std::string r;
			for (int i = 1; i <= 65536; i++) {
				r += "{ low: 1, high: 2, rate: " + std::to_string(i) + " },";
			}
			return two + ", cycles: [" + r + "] }";
		}});

	// Bytes the format does not use.
	t.push_back({"nul_byte_between_attributes", two + ", " + std::string(1, '\0') + " colors: [[1, 1, 1]] }", -1,
		"next_token: unexpected character: " + std::string(1, '\0') + "\n", "", nullptr});
	t.push_back({"byte_above_127_in_a_name", two + ", col\xe9ors: [[1, 1, 1]] }", -1,
		"next_token: unexpected character: \xe9\n", "", nullptr});
	t.push_back({"byte_ff_is_not_the_end_of_the_input",
		"{ filename: '\xff\xfe}\xff', width: 2, height: 1, "
		"pixels: [5, 6], colors: [[4, 5, 6]] }",
		0, "", "", both(two_pixels, entry0_is(4, 5, 6))});
	t.push_back({"byte_ff_between_attributes", two + " \xff colors: [[1, 1, 1]] }", -1,
		"next_token: unexpected character: \xff\n", "", nullptr});
	t.push_back({"unterminated_string", two + ", filename: 'abc def", 0, "", "", two_pixels});
	t.push_back({"unterminated_string_before_the_pixels", "{ width: 2, height: 1, filename: 'abc, pixels: [5, 6] }", -1,
		no_pixels, "", nullptr});

	// Whitespace joins digits, however much of it there is.
	t.push_back({"megabytes_of_whitespace_between_two_digits", "", 0, "", "",
		pixels_are(16, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}), [] {
			return "{ width: 1" + repeat(" \t\n\r\v\f", 700000) +
				"6, height: 1, pixels: [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15] }";
		}});

	// Attributes in an order that would break the record.
	t.push_back({"width_after_pixels", two + ", width: 100000, colors: [[1, 1, 1]] }", -1,
		"attribute: width cannot change after pixels\n", "", nullptr});
	t.push_back({"height_after_pixels", two + ", height: 7 }", -1, "attribute: height cannot change after pixels\n", "",
		nullptr});
	t.push_back({"pixels_before_the_dimensions", "{ pixels: [1], width: 1, height: 1 }", -1,
		"pixel block found before defining the image dimensions!\n", "", nullptr});
	t.push_back({"second_pixels_list_replaces_the_first", two + ", pixels: [7] }", 0, "", "", pixels_are(2, 1, {7})});

	// Sizes no reader accepts: one line each.
	t.push_back({"picture_over_the_pixel_limit", "{ width: 16384, height: 4097, pixels: [1] }", -1,
		"unsupported image size: 16384x4097\n", "", nullptr});
	t.push_back({"largest_side_plus_one", "{ width: 16385, height: 1, pixels: [1] }", -1,
		"unsupported image size: 16385x1\n", "", nullptr});
	t.push_back({"sides_of_2147483647", "{ width: 2147483647, height: 2147483647, pixels: [1] }", -1,
		"unsupported image size: 2147483647x2147483647\n", "", nullptr});
	t.push_back({"width_0", "{ width: 0, height: 5, pixels: [1] }", -1,
		"pixel block found before defining the image dimensions!\n", "", nullptr});

	// Nesting the format has no place for.
	t.push_back({"palette_entries_nested", two + ", colors: [[[[[[1]]]]]] }", -1,
		"palette: expected: number, found: [\n", "", nullptr});

	// A file without a "{" in its first 64 KiB is not read further; one just inside
	// is found.
	t.push_back({"no_brace_in_the_first_64_KiB", "", -1, "invalid image format, no image block found: %PATH%\n", "",
		nullptr, [] { return std::string(65536, 'x') + "{ width: 2, height: 1, pixels: [5, 6] }"; }});
	t.push_back({"brace_as_the_last_byte_of_the_first_64_KiB", "", 0, "", "", two_pixels,
		[] { return std::string(65535, '\0') + "{ width: 2, height: 1, pixels: [5, 6] }"; }});
	t.push_back({"blocks_nested", "{ {{{{ width: 1 }}}} }", -1, no_pixels, "", nullptr});
	return t;
}

class HostileText : public ::testing::TestWithParam<text_case> {};

TEST_P(HostileText, ResultAndOutputWordForWord)
{
	const text_case &c = GetParam();
	tint_test::temp_dir dir;
	std::string path = dir.write("picture.txt", c.make ? c.make() : c.text);
	std::string err = c.err;
	size_t at = err.find("%PATH%");
	if (at != std::string::npos) {
		err.replace(at, 6, path);
	}

	robust::load_result res;
	{
		robust::watchdog dog(60, c.name.c_str());
		robust::load_file(res, path);
	}
	EXPECT_EQ(res.rc, c.rc);
	EXPECT_EQ(res.err, err);
	EXPECT_EQ(res.out, c.out);
	EXPECT_LE(res.largest, (size_t)TINT_MAX_PIXELS);
	if (res.rc == 0) {
		ASSERT_NE(res.img.pixels, nullptr);
		EXPECT_EQ(res.img.bpp, 8);
		if (c.check) {
			c.check(res.img);
		}
	} else {
		EXPECT_TRUE(robust::record_is_empty(res.img));
	}
	EXPECT_EQ(res.release(), 0) << "blocks left allocated";
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileText, ::testing::ValuesIn(hostile_texts()),
	[](const ::testing::TestParamInfo<text_case> &info) { return info.param.name; });

} // namespace
