// Ends a child process that a test or a benchmark started (an X server, the Linux
// port) with a bounded wait: SIGTERM, up to about two seconds for it to go, then
// SIGKILL, then reap. A server asleep in a long wait may not act on SIGTERM at once,
// and an unbounded waitpid would hold the whole run.
#ifndef TINT_STOPPROC_H
#define TINT_STOPPROC_H

#include <csignal>
#include <ctime>
#include <sys/types.h>
#include <sys/wait.h>

namespace tint_tools {

// Returns the wait status, or -1 when pid was not a child of ours.
inline int stop_process(pid_t pid)
{
	if (pid <= 0) {
		return -1;
	}
	kill(pid, SIGTERM);
	int status = 0;
	for (int i = 0; i < 200; i++) {
		pid_t r = waitpid(pid, &status, WNOHANG);
		if (r == pid) {
			return status;
		}
		if (r < 0) {
			return -1;
		}
		timespec ts = {0, 10 * 1000 * 1000};
		nanosleep(&ts, nullptr);
	}
	kill(pid, SIGKILL);
	return waitpid(pid, &status, 0) == pid ? status : -1;
}

} // namespace tint_tools

#endif
