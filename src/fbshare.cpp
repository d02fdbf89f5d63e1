// What both displays share; see fbshare.h.
#include "fbshare.h"
#include "msglog.h"
#include "app.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

static constexpr uint32_t fb_marker = 0x0BADF00D;
static constexpr int fb_init_width = 640;
static constexpr int fb_init_height = 480;

int fbshare_start_core(int count, char *const *paths, size_t *capacity)
{
	// the core's argument vector: the display's name, then the paths
	char **argv = (char **)malloc(((size_t)count + 2) * sizeof *argv);
	if (!argv) {
		log_errno("failed to allocate the core's arguments");
		return -1;
	}
	static char arg0[] = "tintloop";
	argv[0] = arg0;
	if (count) { // paths may be null with none, which memcpy must not see
		memcpy(argv + 1, paths, (size_t)count * sizeof *argv);
	}
	argv[count + 1] = nullptr;
	free(fbpixels);
	fbwidth = fb_init_width;
	fbheight = fb_init_height;
	*capacity = (size_t)fbwidth * (size_t)fbheight;
	fbpixels = (unsigned char *)malloc(*capacity);
	int rc = 0;
	if (!fbpixels) {
		*capacity = 0;
		log_errno("failed to allocate the framebuffer");
		rc = -1;
	} else if (tint_init(count + 1, argv) == -1) {
		// Nothing to show: a window that stays black would look like success. The
		// core releases what it kept (a slideshow list in which nothing loaded).
		tint_cleanup();
		free(fbpixels);
		fbpixels = nullptr;
		*capacity = 0;
		rc = FBSHARE_NO_PICTURE;
	}
	free(argv);
	return rc;
}

int fbshare_make_room(size_t *capacity, int xsz, int ysz)
{
	uint64_t need = (uint64_t)xsz * (uint64_t)ysz;
	if (need > *capacity) {
		void *grown = need <= SIZE_MAX ? realloc(fbpixels, (size_t)need) : nullptr;
		if (!grown) {
			log_errno("failed to grow the framebuffer");
			return -1;
		}
		fbpixels = (unsigned char *)grown;
		*capacity = (size_t)need;
	}
	return 0;
}

int fbshare_keep_areas(tint_rect *out, int max_areas, const tint_rect *list, int count)
{
	int n = count < 0 ? 0 : count > max_areas ? max_areas : count;
	if (n) { // list may be null with no areas, which memcpy must not see
		memcpy(out, list, (size_t)n * sizeof *out);
	}
	return n;
}

void fbshare_put_marker(unsigned char *p)
{
	p[0] = fb_marker & 0xff;
	p[1] = (fb_marker >> 8) & 0xff;
	p[2] = (fb_marker >> 16) & 0xff;
	p[3] = fb_marker >> 24;
}

int fbshare_marker_gone(const unsigned char *p)
{
	uint32_t v = p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
	return v != fb_marker;
}
