// File names in the order a file manager lists them, the same on every system.
#include "files.h"

#include <cstring>

static int lower(unsigned char c)
{
	return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

static int is_digit(unsigned char c)
{
	return c >= '0' && c <= '9';
}

int file_name_order(const char *a, const char *b)
{
	const unsigned char *p = (const unsigned char *)a, *q = (const unsigned char *)b;
	while (*p && *q) {
		if (is_digit(*p) && is_digit(*q)) {
			// Numbers by value, of any length: past the leading zeros, the longer
			// run is the larger number, and runs of one length compare digit by digit.
			while (*p == '0') {
				p++;
			}
			while (*q == '0') {
				q++;
			}
			size_t np = 0, nq = 0;
			while (is_digit(p[np])) {
				np++;
			}
			while (is_digit(q[nq])) {
				nq++;
			}
			if (np != nq) {
				return np < nq ? -1 : 1;
			}
			int c = memcmp(p, q, np);
			if (c) {
				return c < 0 ? -1 : 1;
			}
			p += np;
			q += nq;
			continue;
		}
		int c = lower(*p) - lower(*q);
		if (c) {
			return c < 0 ? -1 : 1;
		}
		p++;
		q++;
	}
	if (*p || *q) {
		return *p ? 1 : -1;
	}
	// Names alike but for case or leading zeros keep one order all the same.
	int c = strcmp(a, b);
	return c < 0 ? -1 : c > 0;
}
