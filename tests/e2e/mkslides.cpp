// Writes the slideshow of the Wine end-to-end check: N of the largest pictures the
// readers accept (bigslides.h), as "slide-kk.lbm" for k = 1..N.
//
//   mkslides <dir> <N>
//
// Also prints, for each picture, "k r1 g1 b1 r2 g2 b2": the colours of entries 1 and 2.
#include "bigslides.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char **argv)
{
	if (argc != 3 || atoi(argv[2]) < 1 || atoi(argv[2]) > 40) {
		fprintf(stderr, "usage: mkslides <dir> <N, 1 to 40>\n");
		return 2;
	}
	int n = atoi(argv[2]);
	for (int k = 1; k <= n; k++) {
		char name[32];
		snprintf(name, sizeof name, "/slide-%02d.lbm", k);
		if (!iffw::save(argv[1] + std::string(name), bigslides::slide(k))) {
			fprintf(stderr, "mkslides: cannot write %s%s\n", argv[1], name);
			return 1;
		}
		int c[6];
		bigslides::band_colours(k, c);
		printf("%d %d %d %d %d %d %d\n", k, c[0], c[1], c[2], c[3], c[4], c[5]);
	}
	return 0;
}
