// The last problems_max lines, kept as a ring of strings.
#include "problems.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr size_t line_max = 1024; // longer lines are cut here

struct {
	std::string ring[problems_max];
	int next, count;
	long dropped;
	std::string first;
	std::string partial; // the start of a line whose rest has not come yet
	std::string text;
} pr;

bool is_trace(const std::string &line)
{
	// Searching backwards from position 0 can only match there, so this tests the prefix without
	// scanning the line.
	return line.rfind("wait_msec: ", 0) == 0;
}

void keep(std::string line)
{
	if (!line.empty() && line.back() == '\r') {
		line.pop_back();
	}
	if (line.empty() || is_trace(line)) {
		return;
	}
	if (line.size() > line_max) {
		line.resize(line_max);
	}
	// Stays until problems_reset, even after the ring has overwritten this line.
	if (pr.first.empty()) {
		pr.first = line;
	}
	if (pr.count == problems_max) {
		pr.dropped++;
	} else {
		pr.count++;
	}
	pr.ring[pr.next] = line;
	pr.next = (pr.next + 1) % problems_max;
}

} // namespace

int problems_add(const char *text, size_t len)
{
	int before = pr.count;
	long dropped = pr.dropped;
	for (size_t i = 0; i < len; i++) {
		if (text[i] == '\n') {
			keep(pr.partial);
			pr.partial.clear();
		} else if (pr.partial.size() <= line_max) {
			pr.partial += text[i];
		}
	}
	// A full ring adds to dropped instead of count: three lines arriving at count 99 give 1 + 2 =
	// 3.
	return pr.count - before + (int)(pr.dropped - dropped);
}

int problems_count(void)
{
	return pr.count;
}

const char *problems_first(void)
{
	return pr.first.empty() ? nullptr : pr.first.c_str();
}

const char *problems_text(void)
{
	pr.text.clear();
	if (pr.dropped) {
		pr.text += "(" + std::to_string(pr.dropped) + " older lines not kept)\n";
	}
	for (int i = 0; i < pr.count; i++) {
		// Adding problems_max keeps the index from going negative: full with next at 5, i = 0
		// gives slot 5, the oldest.
		pr.text += pr.ring[(pr.next - pr.count + i + problems_max) % problems_max] + "\n";
	}
	return pr.text.c_str();
}

void problems_reset(void)
{
	for (std::string &s : pr.ring) {
		s.clear();
	}
	pr.next = pr.count = 0;
	pr.dropped = 0;
	pr.first.clear();
	pr.partial.clear();
	pr.text.clear();
}
