// Numbers of tintwall.exe's own resources (tintwall.rc), shared by the resource
// script and the host, which gives its window class the program's icon.
#ifndef TINT_RESOURCES_H
#define TINT_RESOURCES_H

#define TINT_ICON_ID 1

#endif
