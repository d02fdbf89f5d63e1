// settings_folder for tests: the folder a test names, or none.
#include "fakesettings.h"
#include "settings.h"

#include <cstring>

const char *fake_settings_folder = nullptr;

char *settings_folder(void)
{
	return fake_settings_folder ? strdup(fake_settings_folder) : nullptr;
}
