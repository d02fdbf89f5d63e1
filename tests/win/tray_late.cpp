// Linked into tintwall_traylate.exe, which is tintwall.exe whose first three tries to add
// its tray icon fail, as they do while Explorer is not ready at logon: the Wine check
// sees the icon come all the same.
#include "tray.h"

namespace {

struct late_tray {
	late_tray() { tray_refused_adds = 3; }
} set_at_start;

} // namespace
