// Starting with the session on other systems: the port leaves it to the desktop's own
// settings.
#include "msglog.h"
#include "autostart.h"

#include <cstdio>

#include "messages.h"

int autostart_state(void)
{
	return 0;
}

int autostart_on(const char *)
{
	log_say(LOG_PROBLEM, MSG_AUTOSTART_UNSUPPORTED);
	return -1;
}

int autostart_off(void)
{
	return 0;
}
