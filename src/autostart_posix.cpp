// Starting with the session on the Linux port: an XDG autostart entry, which the desktop
// reads at each login.
#include "msglog.h"
#include "autostart.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "files.h"
#include "messages.h"

namespace {

// $XDG_CONFIG_HOME/autostart (an absolute one), else ~/.config/autostart; "" when neither.
std::string folder(void)
{
	const char *xdg = getenv("XDG_CONFIG_HOME"), *home = getenv("HOME");
	if (xdg && xdg[0] == '/') {
		return std::string(xdg) + "/autostart";
	}
	return home && home[0] == '/' ? std::string(home) + "/.config/autostart" : std::string();
}

std::string entry(void)
{
	std::string f = folder();
	return f.empty() ? f : f + "/tintwall.desktop";
}

// The program file's path, or "".
std::string program_file(void)
{
	char buf[4096];
	ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
	return n > 0 ? std::string(buf, (size_t)n) : std::string();
}

// The path as one quoted argument of an Exec key: inside the quotes ", `, $ and \ take a
// backslash, and the key's own escapes double every backslash again.
std::string autostart_exec_word(const std::string &path)
{
	std::string out = "\"";
	for (char c : path) {
		if (c == '"' || c == '`' || c == '$') {
			out += "\\\\";
		} else if (c == '\\') {
			out += "\\\\\\";
		}
		out += c;
	}
	return out + "\"";
}

} // namespace

int autostart_state(void)
{
	std::string path = entry();
	FILE *fp = path.empty() ? nullptr : fopen(path.c_str(), "r");
	if (!fp) {
		return AUTOSTART_OFF;
	}
	int state = AUTOSTART_ON;
	char line[512];
	while (fgets(line, sizeof line, fp)) {
		line[strcspn(line, "\r\n")] = 0;
		if (strcmp(line, "Hidden=true") == 0 || strcmp(line, "X-GNOME-Autostart-enabled=false") == 0) {
			state = AUTOSTART_DISABLED; // switched off in the desktop's own settings
		}
	}
	fclose(fp);
	return state;
}

int autostart_on(void)
{
	std::string dir = folder(), path = entry(), exe = program_file();
	if (path.empty() || exe.empty()) {
		log_say(LOG_PROBLEM, MSG_AUTOSTART_FILE_FAILED, path.empty() ? "~/.config/autostart" : path.c_str(),
			path.empty() ? "no home folder" : "the program's own path is unknown");
		return -1;
	}
	std::string text = "[Desktop Entry]\nType=Application\nName=tintwall\nComment=Colour-cycling wallpaper\nExec=" +
		autostart_exec_word(exe) + "\nX-GNOME-Autostart-enabled=true\n";
	std::string tmp = path + "." + std::to_string((long)getpid()) + ".tmp";
	const char *why = nullptr;
	if (file_make_dir(dir.c_str()) != 0) {
		why = strerror(errno);
	} else if (FILE *fp = fopen(tmp.c_str(), "w")) {
		bool bad = fwrite(text.data(), 1, text.size(), fp) != text.size();
		bad |= fclose(fp) != 0;
		if (bad || rename(tmp.c_str(), path.c_str()) != 0) {
			why = strerror(errno);
			unlink(tmp.c_str());
		}
	} else {
		why = strerror(errno);
	}
	if (why) {
		log_say(LOG_PROBLEM, MSG_AUTOSTART_FILE_FAILED, path.c_str(), why);
		return -1;
	}
	return 0;
}

int autostart_off(void)
{
	std::string path = entry();
	if (path.empty() || unlink(path.c_str()) == 0 || errno == ENOENT) {
		return 0;
	}
	log_say(LOG_PROBLEM, MSG_AUTOSTART_FILE_FAILED, path.c_str(), strerror(errno));
	return -1;
}
