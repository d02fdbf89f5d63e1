// The order of names in a listing: Explorer's, on every build.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "files.h"

namespace {

struct order_case {
	const char *a, *b;
	int want; // the sign of file_name_order(a, b)
};

int sign(int v)
{
	return (v > 0) - (v < 0);
}

TEST(FileNameOrder, numbers_by_value_letters_without_case)
{
	const order_case cases[] = {
		{"2.lbm", "10.lbm", -1},
		{"pic9.lbm", "pic10.lbm", -1},
		{"pic10.lbm", "pic9.lbm", 1},
		{"Beach.lbm", "apple.lbm", 1},
		{"apple.lbm", "Beach.lbm", -1},
		{"APPLE.LBM", "apple.lbm", -1}, // alike but for case: by bytes, both ways one order
		{"apple.lbm", "APPLE.LBM", 1},
		{"same.lbm", "same.lbm", 0},
		{"007.lbm", "7.lbm", -1}, // alike but for the zeros: by bytes
		{"007.lbm", "8.lbm", -1},
		{"a", "a.lbm", -1},
		{"x1y2", "x1y10", -1},
		{"x1y10", "x2y1", -1},
		{"99999999999999999999999.lbm", "100000000000000000000000.lbm", -1}, // past 64 bits
		{"1.lbm", "a.lbm", -1},
		{"_first", "a", -1},
		{"z", "\xc3\xa4", -1}, // bytes above ASCII by value
		{"", "a", -1},
		{"", "", 0},
	};
	for (const order_case &c : cases) {
		EXPECT_EQ(sign(file_name_order(c.a, c.b)), c.want) << c.a << " / " << c.b;
		EXPECT_EQ(sign(file_name_order(c.b, c.a)), -c.want) << c.b << " / " << c.a;
	}
}

TEST(FileNameOrder, sorts_a_folder_as_explorer_shows_it)
{
	std::vector<std::string> names = {"slide10.lbm", "Slide2.lbm", "slide1.lbm", "intro.lbm", "slide02b.lbm",
		"Zebra.iff", "slide2a.lbm", "alpha.lbm"};
	std::sort(names.begin(), names.end(),
		[](const std::string &a, const std::string &b) { return file_name_order(a.c_str(), b.c_str()) < 0; });
	EXPECT_EQ(names, (std::vector<std::string>{"alpha.lbm", "intro.lbm", "slide1.lbm", "Slide2.lbm", "slide2a.lbm",
						 "slide02b.lbm", "slide10.lbm", "Zebra.iff"}));
}

} // namespace
