// The settings file's text both ways, and reading and writing it whole.
#include "settings.h"

#include "files.h"
#include "messages.h"
#include "msglog.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

const char file_name[] = "settings.txt";
const char header[] = "# tintwall's settings, written by tintwall; deleting this file resets them\n";
const char *const fit_words[] = {"fit", "fill", "stretch", "integer"};
const char *const filter_words[] = {"nearest", "sharp"};
const char *const renderer_words[] = {"auto", "gl", "cpu"};

// A growing text.
struct text_out {
	char *s;
	size_t len, room;
	bool failed;
};

// Adds "a=b\n", or with b null the line a as it is.
void put(text_out *t, const char *a, const char *b)
{
	size_t n = strlen(a) + (b ? strlen(b) + 2 : 0);
	if (t->failed) {
		return;
	}
	if (t->len + n + 1 > t->room) {
		size_t room = (t->len + n + 1) * 2;
		char *s = (char *)realloc(t->s, room);
		if (!s) {
			t->failed = true;
			return;
		}
		t->s = s;
		t->room = room;
	}
	t->len += (size_t)(b ? snprintf(t->s + t->len, t->room - t->len, "%s=%s\n", a, b)
						 : snprintf(t->s + t->len, t->room - t->len, "%s", a));
}

// "name=value" as the option that says the same: "--name=value", or the flag.
// 0, or -1 for a name the settings do not have.
int option_of(const char *name, const char *value, char *out, size_t size)
{
	static const char *const valued[] = {"slide", "fit", "filter", "max-fps", "renderer"};
	for (const char *v : valued) {
		if (strcmp(name, v) == 0) {
			snprintf(out, size, "--%s=%s", name, value);
			return 0;
		}
	}
	const int on = strcmp(value, "on") == 0, off = strcmp(value, "off") == 0;
	if (strcmp(name, "shuffle") == 0 && (on || off)) {
		snprintf(out, size, "%s", on ? "--shuffle" : "--no-shuffle");
		return 0;
	}
	if (strcmp(name, "span") == 0 && (on || off)) {
		snprintf(out, size, "%s", on ? "--span" : "--no-span");
		return 0;
	}
	return -1;
}

// The folder's file name joined to it: malloc'd, or null.
char *join(const char *folder, const char *name)
{
	size_t len = strlen(folder) + 1 + strlen(name) + 1;
	char *p = (char *)malloc(len);
	if (p) {
#ifdef _WIN32
		snprintf(p, len, "%s\\%s", folder, name);
#else
		snprintf(p, len, "%s/%s", folder, name);
#endif
	}
	return p;
}

} // namespace

char *settings_text(const tint_options *opt)
{
	text_out t = {};
	char num[16];
	put(&t, header, nullptr);
	const int g = opt->given;
	if ((g & GIVEN_SLIDE) && opt->slide_sec > 0) {
		snprintf(num, sizeof num, "%d", opt->slide_sec);
		put(&t, "slide", num);
	}
	if (g & GIVEN_SHUFFLE) {
		put(&t, "shuffle", opt->shuffle ? "on" : "off");
	}
	if ((g & GIVEN_FIT) && opt->fit >= 0 && opt->fit < 4) {
		put(&t, "fit", fit_words[opt->fit]);
	}
	if ((g & GIVEN_FILTER) && opt->filter >= 0 && opt->filter < 2) {
		put(&t, "filter", filter_words[opt->filter]);
	}
	if (g & GIVEN_SPAN) {
		put(&t, "span", opt->span ? "on" : "off");
	}
	if ((g & GIVEN_MAX_FPS) && opt->max_fps > 0) {
		snprintf(num, sizeof num, "%d", opt->max_fps);
		put(&t, "max-fps", num);
	}
	if ((g & GIVEN_RENDERER) && opt->renderer >= 0 && opt->renderer < 3) {
		put(&t, "renderer", renderer_words[opt->renderer]);
	}
	for (int i = 0; (g & GIVEN_PATH) && i < opt->path_count; i++) {
		put(&t, "path", opt->paths[i]);
	}
	if (t.failed || !t.s) {
		free(t.s);
		return nullptr;
	}
	return t.s;
}

int settings_read(const char *text, size_t len, tint_options *opt, char ***block, char *err, size_t errlen)
{
	*block = nullptr;
	tint_parse_options(0, nullptr, opt, err, errlen); // the defaults
	// The lines become a command line (options, then "--" and the paths), which the
	// options' own parse reads: the same values are good in both.
	char *copy = (char *)malloc(len + 1);
	int lines = 1;
	for (size_t i = 0; i < len; i++) {
		lines += text[i] == '\n';
	}
	char **args = copy ? (char **)malloc(((size_t)lines * 2 + 2) * sizeof *args) : nullptr;
	char *opts = args ? (char *)malloc((size_t)lines * 48) : nullptr; // the options' own words
	if (!opts) {
		free(copy);
		free(args);
		snprintf(err, errlen, "out of memory");
		return -1;
	}
	memcpy(copy, text, len);
	copy[len] = 0;
	int n = 0, paths = 0, line_no = 0, bad = 0;
	char **path_at = args + lines + 1; // the paths, after room for every option
	char *o = opts;
	for (char *line = copy, *next; line && !bad; line = next) {
		line_no++;
		next = strchr(line, '\n');
		if (next) {
			*next++ = 0;
		}
		size_t l = strlen(line);
		if (l && line[l - 1] == '\r') {
			line[--l] = 0;
		}
		if (!*line || *line == '#') {
			continue;
		}
		char *eq = strchr(line, '=');
		if (!eq) {
			snprintf(err, errlen, "line %d is no name=value", line_no);
			bad = 1;
			break;
		}
		*eq = 0;
		if (strcmp(line, "path") == 0) {
			if (!eq[1]) {
				snprintf(err, errlen, "line %d names an empty path", line_no);
				bad = 1;
				break;
			}
			path_at[paths++] = eq + 1;
			continue;
		}
		if (strlen(eq + 1) > 24 || option_of(line, eq + 1, o, 48) == -1) {
			snprintf(err, errlen, "line %d: unknown setting or value: %.40s", line_no, line);
			bad = 1;
			break;
		}
		args[n++] = o;
		o += 48;
	}
	if (!bad && memchr(text, 0, len)) {
		snprintf(err, errlen, "a NUL byte in the text");
		bad = 1;
	}
	if (!bad) {
		args[n++] = (char *)"--";
		memmove(args + n, path_at, (size_t)paths * sizeof *args);
		n += paths;
		// one block that outlives the text: joined and split again
		char *joined = tint_join_args(n, args);
		int argc = 0;
		char **own = joined ? tint_split_args(joined, &argc) : nullptr;
		free(joined);
		char why[256];
		if (!own) {
			snprintf(err, errlen, "out of memory");
			bad = 1;
		} else if (tint_parse_options(argc, own, opt, why, sizeof why) != 0 || opt->action != OPT_RUN) {
			snprintf(err, errlen, "%s", opt->action != OPT_RUN ? "not a setting" : why);
			free(own);
			bad = 1;
		} else if (!paths) {
			free(own);
		} else {
			*block = own;
		}
	}
	free(copy);
	free(args);
	free(opts);
	if (bad) {
		char scratch[8];
		tint_parse_options(0, nullptr, opt, scratch, sizeof scratch); // the defaults again
		*block = nullptr;
		return -1;
	}
	return 0;
}

int settings_load(tint_options *opt, char ***block)
{
	char err[256] = "";
	tint_parse_options(0, nullptr, opt, err, sizeof err);
	*block = nullptr;
	char *folder = settings_folder();
	char *path = folder ? join(folder, file_name) : nullptr;
	free(folder);
	if (!path) {
		return 0;
	}
	FILE *fp = file_open(path, "rb");
	if (!fp) {
		int e = errno;
		int rc = 0;
		if (e != ENOENT && file_kind_of(path) != -1) {
			log_say(LOG_PROBLEM, MSG_SETTINGS_UNREADABLE, path, strerror(e));
			rc = -1;
		}
		free(path);
		return rc;
	}
	char *text = (char *)malloc(settings_max + 1);
	size_t len = text ? fread(text, 1, settings_max + 1, fp) : 0;
	int read_failed = !text || ferror(fp);
	fclose(fp);
	int rc = 1;
	if (read_failed) {
		log_say(LOG_PROBLEM, MSG_SETTINGS_UNREADABLE, path, text ? "read error" : "out of memory");
		rc = -1;
	} else if (len > settings_max) {
		log_say(LOG_PROBLEM, MSG_SETTINGS_DAMAGED, path, "longer than a settings file is");
		rc = -1;
	} else if (settings_read(text, len, opt, block, err, sizeof err) != 0) {
		log_say(LOG_PROBLEM, MSG_SETTINGS_DAMAGED, path, err);
		rc = -1;
	}
	free(text);
	free(path);
	return rc;
}

// Writes text as the user's file: whole, into a temporary file of its folder that then
// takes the file's name. 0, or -1 after one problem line.
static int save_text(const char *text)
{
	char *folder = settings_folder();
	if (!folder) {
		return 0; // nowhere to keep them: each start as named
	}
	char *path = join(folder, file_name);
	// a name of this process's own beside it, so that two starts writing at once each
	// rename a whole file of their own
	char tmp_name[64];
	snprintf(tmp_name, sizeof tmp_name, "%s.%ld.tmp", file_name, file_process_id());
	char *tmp = join(folder, tmp_name);
	const char *why = nullptr;
	if (!text || !path || !tmp) {
		why = "out of memory";
	} else if (file_make_dir(folder) != 0) {
		why = strerror(errno);
	} else {
		FILE *fp = file_open(tmp, "wb");
		size_t len = strlen(text);
		if (!fp) {
			why = strerror(errno);
		} else {
			int bad = fwrite(text, 1, len, fp) != len;
			bad |= fflush(fp) != 0;
			int e = errno;
			bad |= fclose(fp) != 0;
			if (bad) {
				why = strerror(e ? e : errno);
				file_remove(tmp);
			} else if (file_replace(tmp, path) != 0) {
				why = strerror(errno);
				file_remove(tmp);
			}
		}
	}
	if (why) {
		log_say(LOG_PROBLEM, MSG_SETTINGS_WRITE_FAILED, path ? path : folder, why);
	}
	free(path);
	free(tmp);
	free(folder);
	return why ? -1 : 0;
}

int settings_save(const tint_options *opt)
{
	char *text = settings_text(opt);
	int rc = save_text(text);
	free(text);
	return rc;
}

namespace {

// The writer of settings_save_later: the latest text waits here until the thread takes
// it. Never freed, and the thread never joined: the process may end while a write is
// held up, and nothing of this is torn down under it.
struct later_writes {
	std::mutex lock;
	std::condition_variable wake, done;
	char *text = nullptr; // the latest not yet taken
	bool failed = false;  // the text could not be made (out of memory)
	bool writing = false;
};
later_writes *later;

void write_later(later_writes *w)
{
	std::unique_lock<std::mutex> hold(w->lock);
	for (;;) {
		w->wake.wait(hold, [w] { return w->text || w->failed; });
		char *text = w->text;
		bool failed = w->failed;
		w->text = nullptr;
		w->failed = false;
		w->writing = true;
		hold.unlock();
		save_text(failed ? nullptr : text);
		free(text);
		hold.lock();
		w->writing = false;
		w->done.notify_all();
	}
}

} // namespace

void settings_save_later(const tint_options *opt)
{
	char *text = settings_text(opt);
	if (!later) {
		later = new (std::nothrow) later_writes;
		if (later) {
			try {
				std::thread(write_later, later).detach();
			} catch (...) {
				delete later;
				later = nullptr;
			}
		}
	}
	if (!later) { // no thread to be had: written here
		save_text(text);
		free(text);
		return;
	}
	std::lock_guard<std::mutex> hold(later->lock);
	free(later->text); // one not yet written is old now
	later->text = text;
	later->failed = !text;
	later->wake.notify_one();
}

int settings_save_wait(unsigned msec)
{
	if (!later) return 1;
	std::unique_lock<std::mutex> hold(later->lock);
	return later->done.wait_for(hold, std::chrono::milliseconds(msec),
		[] { return !later->text && !later->failed && !later->writing; });
}
