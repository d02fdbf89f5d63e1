// What a wallpaper is told and what a second start tells it; see commands.h.
#include "commands.h"
#include "app.h"
#include "autostart.h"
#include "console.h"
#include "files.h"
#include "handover.h"
#include "host.h"
#include "messages.h"
#include "msglog.h"
#include "pause.h"
#include "settings.h"
#include "tray.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Held by the wallpaper of this session from before its window exists.
static const char session_lock[] = "Local\\tintwall";
// How long the end waits for the settings last kept to be written.
static const unsigned settings_wait_msec = 5000;

static struct {
	HANDLE lock; // the session's lock while this start holds it
	// A hand-over taken whose show is being made ready beside the one on show
	// (tint_prepare): what to go back to should it have nothing to show.
	struct {
		int on;
		tint_options before; // host.opt before it
		char **before_paths; // host.paths before it
		int given;           // the opt_given bits it set
		int autostart;       // what it asked of the start with Windows (keep_autostart)
		int demo;            // it shows the built-in demo picture
		char *waiting;       // the command line of a later hand-over, taken after it
		size_t waiting_len;
	} sw;
	int start_named;        // the opt_given bits the start's own command line named
	int problem_told;       // the balloon for the first problem has shown
	unsigned problems_seen; // log_problem_serial when the tray was last told
} cmd;

// The tray's menu and tooltip follow what shows.
void commands_show_state(void)
{
	if (!host.tray) {
		return;
	}
	tray_state st = {tint_slideshow(), host.paused, host.opt.fit, autostart_state(), log_problem_count(),
		host.opt.slide_sec, host.opt.shuffle, ""};
	const char *name = host.demo ? "built-in demo" : host.opt.path;
	for (const char *p = name; !host.demo && *p; p++) {
		if ((*p == '/' || *p == '\\') && p[1]) {
			name = p + 1;
		}
	}
	// the Pause item is the user's own; the tooltip and the menu's top also say why
	// frames are held otherwise
	char why[sizeof st.held], tip[256];
	pause_words(why, sizeof why, host.why, host.covered, host.monitors);
	snprintf(st.held, sizeof st.held, "%s", host.paused ? "" : why);
	snprintf(tip, sizeof tip, "tintwall: %s%s%s%s%s", name, host.opt.path_count > 1 ? " and more" : "",
		host.paused ? " (paused)" : *why ? " (" : "", host.paused ? "" : why, *why && !host.paused ? ")" : "");
	tray_update(host.win, &st, tip);
}

// How to choose one's own picture, said once when the demo picture shows: in the tray's
// balloon when there is one.
void commands_tell_first_start(void)
{
	if (host.tray) {
		char text[128];
		snprintf(text, sizeof text, "%s", MSG_HOST_FIRST_START);
		text[strcspn(text, "\n")] = 0; // a line of its own in the balloon
		tray_balloon("tintwall", text);
	} else {
		log_say(LOG_STATUS, MSG_HOST_FIRST_START);
	}
}

// Whether the paths opt names have something to show: 0, or -1 after the lines a
// start with them would print.
static int check_paths(const tint_options *opt)
{
	if (tint_check_paths(opt->path_count, opt->paths) == -1) {
		host_say_nothing_to_show(opt);
		return -1;
	}
	return 0;
}

// Whether each path opt names is there, a file or a folder: what a hand-over can check
// at once. Whether it has something to show is found out beside the show on show.
static int paths_there(const tint_options *opt)
{
	return tint_paths_there(opt->path_count, opt->paths);
}

// A second start's settings, taken in place. Those that need the display started again
// (a new picture, slide time, shuffle, filter, frame ceiling) are made ready first, while
// what shows stays on show (finish_switch). 0 when they cannot be taken.
static int switch_to(const tint_options *given, int autostart)
{
	char **paths = nullptr;
	if (given->given & GIVEN_PATH) {
		if (paths_there(given) == -1 || !(paths = host_copy_paths(given->path_count, given->paths, false))) {
			return 0; // what shows stays
		}
	}
	host_pause(0); // what shows changes: a paused wallpaper goes on to show it
	tint_options old = host.opt;
	int change = handover_merge(&host.opt, given);
	if (paths) {
		host.opt.paths = paths;
		host.opt.path = paths[0];
	}
	host_set_up(&host.opt, given->given);
	if (change & HANDOVER_RESTART) {
		if (host_prepare_picture(host.opt, &cmd.sw.demo) == -1) {
			free(paths);
			host.opt = old;
			host_set_up(&host.opt, given->given);
			return 0;
		}
		cmd.sw.on = 1;
		cmd.sw.before = old;
		cmd.sw.before_paths = host.paths;
		cmd.sw.given = given->given;
		cmd.sw.autostart = autostart;
		if (paths) {
			host.paths = paths;
		}
		return 1;
	}
	if (paths) {
		free(host.paths);
		host.paths = paths;
	}
	if (change & HANDOVER_LAYOUT) {
		host_lay_out(host.win);
	}
	host.pace.repaint = true;
	commands_keep_autostart(autostart);
	commands_keep_settings();
	return 1;
}

static LRESULT take_command(const void *data, size_t len);

// The show a hand-over asked for, once it is ready: it goes up in place of the one on
// show. One with nothing to show leaves what showed, and says so; a hand-over that
// came meanwhile is taken next (commands_turn).
static void finish_switch(void)
{
	int st = cmd.sw.on ? tint_prepared() : TINT_PREP_NONE;
	if (st == TINT_PREP_NONE || st == TINT_PREP_PENDING) {
		return;
	}
	cmd.sw.on = 0;
	if (st == TINT_PREP_READY) {
		if (host.paths != cmd.sw.before_paths) {
			free(cmd.sw.before_paths); // a new path: the old ones go (else they are still in use)
		}
		if (host_restart() != 0) {
			log_say(LOG_PROBLEM, MSG_HOST_RESTART_FAILED); // it was answered "taken": say why it ends
			host_shut_down(host.win);
			free(cmd.sw.waiting); // nothing more is taken
			cmd.sw.waiting = nullptr;
			return;
		}
		commands_keep_autostart(cmd.sw.autostart);
		commands_keep_settings();
	} else {
		tint_prepare_drop();
		host_say_nothing_to_show(&host.opt);
		if (host.paths != cmd.sw.before_paths) {
			free(host.paths);
		}
		host.paths = cmd.sw.before_paths;
		host.opt = cmd.sw.before;
		host_set_up(&host.opt, cmd.sw.given);
	}
	cmd.sw.before_paths = nullptr;
	commands_show_state();
}

// New problems since the last turn: to the tray's list, the first one also as a balloon.
static void take_problems(void)
{
	if (!host.tray) {
		return;
	}
	unsigned serial = log_problem_serial();
	if (serial == cmd.problems_seen) {
		return;
	}
	cmd.problems_seen = serial;
	if (!cmd.problem_told) {
		cmd.problem_told = 1;
		char first[log_line_max + 1];
		log_problem_first(first, sizeof first);
		tray_balloon("tintwall: a problem", first);
	}
	tray_set_problems(log_problems_text(0));
	commands_show_state();
}

// Start with Windows: want 1 on, 0 off, -1 as it is. The entry starts the program with
// nothing named: the settings say what shows, so what shows now is kept in them.
void commands_keep_autostart(int want)
{
	if (want == 0) {
		autostart_off();
	}
	if (want != 1) {
		return;
	}
	if (autostart_on() == 0) {
		commands_keep_settings();
	}
}

// A command line a second start or the tray handed over: a command, or settings
// (none: nothing changes). Answered at once; a handover_answer.
static LRESULT take_command(const void *data, size_t len)
{
	int argc = 0;
	char **args = handover_read(data, len, &argc);
	tint_options given;
	char err[256];
	int taken = 0;
	if (args && tint_parse_options(argc, args, &given, err, sizeof err) == 0) {
		taken = 1;
		int autostart = given.given & GIVEN_AUTOSTART ? given.autostart : -1;
		switch (given.action) {
		case OPT_PAUSE:
			host_pause(1);
			break;
		case OPT_RESUME:
			host_pause(0);
			break;
		case OPT_NEXT:
			// what is on show changes: a paused wallpaper goes on to show it
			host_pause(0);
			tint_next_slide((int32_t)(timeGetTime() - host.start_time));
			host.pace.repaint = true;
			break;
		case OPT_RUN:
			if (!(given.given & ~GIVEN_RENDERER)) { // a running one keeps its renderer
				tray_balloon("tintwall is running", MSG_HOST_RUNS_HERE);
			} else if (cmd.sw.on || host.starting) {
				// one show is made ready at a time: the latest waits for it, the ones before are dropped
				char *copy = (char *)malloc(len ? len : 1);
				taken = copy != nullptr;
				if (copy) {
					memcpy(copy, data, len);
					free(cmd.sw.waiting);
					cmd.sw.waiting = copy;
					cmd.sw.waiting_len = len;
				}
			} else if (given.given & ~GIVEN_AUTOSTART) {
				taken = switch_to(&given, autostart);
			} else {
				commands_keep_autostart(autostart);
			}
			break;
		default:
			taken = 0;
			break;
		}
	}
	free(args);
	commands_show_state();
	return taken ? HANDOVER_TAKEN : HANDOVER_REFUSED;
}

LRESULT commands_take_handover(const COPYDATASTRUCT *cds)
{
	if (!cds || cds->dwData != handover_tag) {
		return HANDOVER_UNKNOWN;
	}
	if (!host.win) {
		return HANDOVER_REFUSED; // between two windows
	}
	return take_command(cds->lpData, cds->cbData);
}

// A wallpaper already running: a popup at the top level, or a child of a top-level
// window (the desktop's: Progman, a WorkerW, our own on X11).
static HWND find_running(void)
{
	HWND w = FindWindowA(host_class_name, host_class_name);
	for (HWND top = nullptr; !w && (top = FindWindowExA(nullptr, top, nullptr, nullptr));) {
		w = FindWindowExA(top, nullptr, host_class_name, host_class_name);
	}
	return w;
}

// Asks it to close and waits until its window is gone. 0, or -1 when it stays.
static int close_running(HWND w)
{
	constexpr int wait_msec = 5000, step_msec = 20;
	if (!PostMessageA(w, WM_CLOSE, 0, 0)) {
		return IsWindow(w) ? -1 : 0;
	}
	for (int waited = 0; waited < wait_msec; waited += step_msec) {
		if (!IsWindow(w)) {
			return 0;
		}
		Sleep(step_msec);
	}
	return -1;
}

// A second start: the running wallpaper takes the command or the settings in its own
// window. Its paths are checked here first, and made absolute for the running one's
// other working directory. -1 when taken (exit 0); otherwise the exit code, after a line
// that says why. The running one is never closed for it.
static int hand_over(HWND running, tint_options *opt)
{
	if (opt->given & GIVEN_PATH) {
		if (check_paths(opt) == -1) {
			return 1;
		}
		if (!(host.paths = host_copy_paths(opt->path_count, opt->paths, true))) {
			return 1;
		}
		opt->paths = host.paths;
		opt->path = host.paths[0];
	}
	char *line = handover_line(opt);
	if (!line) {
		log_errno(MSG_HOST_HANDOVER_ALLOC);
		return 1;
	}
	COPYDATASTRUCT cds = {handover_tag, (DWORD)strlen(line), line};
	DWORD_PTR taken = 0;
	constexpr UINT answer_msec = 5000;
	LRESULT sent = SendMessageTimeoutA(running, WM_COPYDATA, 0, (LPARAM)&cds, SMTO_ABORTIFHUNG, answer_msec, &taken);
	free(line);
	if (sent && taken == HANDOVER_TAKEN) {
		return -1;
	}
	if (sent && taken == HANDOVER_REFUSED) {
		log_say(LOG_PROBLEM, MSG_HOST_REFUSED); // and it shows what it showed
		return 1;
	}
	// One that answered something else stays as it is; one that does not answer may be
	// busy or hung, and is neither closed nor joined by a second wallpaper.
	log_say(LOG_PROBLEM, sent ? MSG_HOST_NO_ANSWER : MSG_HOST_NOT_ANSWERING);
	return 1;
}

// The user's settings under what the start named, which wins: a start that names
// nothing shows what they say. Paths they name stay in host.paths.
static void take_settings(tint_options *opt)
{
	cmd.start_named = opt->given;
	tint_options saved;
	char **block = nullptr;
	if (settings_load(&saved, &block) != 1) {
		return;
	}
	handover_merge(&saved, opt); // what the start named, over them
	if (opt->given & GIVEN_RENDERER) {
		saved.renderer = opt->renderer;
	}
	saved.given |= opt->given;
	saved.autostart = opt->autostart;
	saved.trace = opt->trace;
	saved.no_tray = opt->no_tray;
	if (opt->given & GIVEN_PATH) {
		free(block);
	} else {
		host.paths = block; // saved.paths points into it
	}
	*opt = saved;
}

void commands_keep_settings(void)
{
	tint_options o = host.opt;
	char *foo = (char *)tint_default_path;
	if (!o.path_count && !host.demo) {
		// foo.lbm of this working directory, which a later start's may not be
		o.paths = &foo;
		o.path_count = 1;
		o.given |= GIVEN_PATH;
	}
	char **full = nullptr;
	if ((o.given & GIVEN_PATH) && o.path_count) {
		// as any working directory finds them
		if (!(full = host_copy_paths(o.path_count, o.paths, true))) {
			return;
		}
		o.paths = full;
	}
	settings_save_later(&o); // a slow folder holds the writer, not the wallpaper
	free(full);
}

void commands_keep_start_settings(void)
{
	if (cmd.start_named & ~GIVEN_AUTOSTART) {
		commands_keep_settings();
	}
}

// A path quoted with a trailing backslash, as shortcuts and scripts write a folder
// ("D:\My Pics\"), arrives as D:\My Pics" (the backslash escapes the closing quote, by
// the Windows rule). Such a path that is not there, whose part without the quote is a
// folder, is taken as that folder.
static void take_quoted_folders(tint_options *opt)
{
#ifdef _WIN32
	const char sep = '\\';
#else
	const char sep = '/';
#endif
	for (int i = 0; i < opt->path_count; i++) {
		char *p = opt->paths[i];
		size_t n = strlen(p);
		if (n < 2 || p[n - 1] != '"' || file_kind_of(p) != -1) {
			continue;
		}
		p[n - 1] = 0;
		p[n - 1] = file_kind_of(p) == FILE_KIND_DIR ? sep : '"';
	}
}

// Reads the command line into the settings and does what ends there (help, quit, a
// hand-over, refusal). 0 to go on starting; otherwise the exit code, negative for 0.
int commands_take_options(LPSTR cmdline, tint_options *opt, char ***args)
{
	int argc = 0;
	*args = console_args(cmdline, &argc);
	if (!*args) {
		log_errno(MSG_HOST_COMMAND_LINE);
		return 2;
	}
	char err[512];
	if (tint_parse_options(argc, *args, opt, err, sizeof err) == -1) {
		log_say(LOG_PROBLEM, MSG_HOST_USAGE, err, tint_usage);
		return 2;
	}
	take_quoted_folders(opt);
	if (opt->action == OPT_HELP || opt->action == OPT_VERSION) {
		int help = opt->action == OPT_HELP;
		console_print(help ? tint_help(HELP_COLUMNS) : tint_version, help ? tint_help(HELP_BOX) : tint_version);
		return -1;
	}
	HWND running = find_running();
	if (opt->action == OPT_QUIT) {
		if (!running) {
			log_say(LOG_PROBLEM, MSG_HOST_NONE_RUNNING);
			console_show_errors(CONSOLE_NOTE); // nothing went wrong: there is nothing to close
			return 1;
		}
		if (close_running(running) == -1) {
			log_say(LOG_PROBLEM, MSG_HOST_DID_NOT_CLOSE);
			return 1;
		}
		return -1;
	}
	if (!running) {
		if (opt->action != OPT_RUN) {
			log_say(LOG_PROBLEM, MSG_HOST_NONE_RUNNING);
			return 1;
		}
		if (opt->given == GIVEN_AUTOSTART && !opt->autostart) {
			return autostart_off() == 0 ? -1 : 1; // nothing to start for
		}
		// One wallpaper in the session: a start that is not the first (the logon's entry
		// and a double-click at once) hands over to the first once its window is there.
		HANDLE lock = CreateMutexA(nullptr, 1, session_lock);
		if (GetLastError() != ERROR_ALREADY_EXISTS) {
			cmd.lock = lock;
			take_settings(opt);
			return 0;
		}
		constexpr int wait_msec = 10000, step_msec = 100;
		for (int waited = 0; !(running = find_running()) && waited < wait_msec; waited += step_msec) {
			Sleep(step_msec);
		}
		if (!running) {
			log_say(LOG_PROBLEM, MSG_HOST_STARTING);
			return 1;
		}
	}
	return hand_over(running, opt);
}

int32_t commands_turn(void)
{
	take_problems();
	finish_switch();
	// one that came while the wallpaper was starting or another was being made ready
	if (!cmd.sw.on && cmd.sw.waiting) {
		char *next = cmd.sw.waiting;
		cmd.sw.waiting = nullptr;
		take_command(next, cmd.sw.waiting_len);
		free(next);
	}
	// a show being made ready for a hand-over is looked at now and then until it is there
	constexpr int32_t switch_poll_msec = 50;
	return cmd.sw.on ? switch_poll_msec : PACE_FOREVER;
}

void commands_let_go(void)
{
	if (cmd.lock) {
		CloseHandle(cmd.lock);
		cmd.lock = nullptr;
	}
}

void commands_release(void)
{
	// the last change of the settings written, unless its folder holds it up that long
	settings_save_wait(settings_wait_msec);
	free(cmd.sw.before_paths);
	free(cmd.sw.waiting);
	cmd.sw.before_paths = nullptr;
	cmd.sw.waiting = nullptr;
}
