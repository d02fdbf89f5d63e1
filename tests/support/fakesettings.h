// Where the host under test keeps the user's settings: nowhere (each start as named, as
// before there were settings) unless a test names a folder of its own.
#ifndef TINT_FAKESETTINGS_H
#define TINT_FAKESETTINGS_H

// The folder settings_folder gives (a copy), or null: none.
extern const char *fake_settings_folder;

#endif
