// The problems seen after the start: the lines the program wrote to its standard error
// while nobody could read it (a slide that failed to load, a desktop warning), the last
// problems_max of them, for the tray's balloon and its "Problems..." dialog. The paced
// waits' trace lines are not problems. Plain functions; state in one static struct.
#ifndef TINT_PROBLEMS_H
#define TINT_PROBLEMS_H

#include <cstddef>

constexpr int problems_max = 100;

// Takes text written to standard error (UTF-8, lines ending in a line break; a line
// cut short at the end is kept until its rest comes). Returns how many problem lines
// it added.
int problems_add(const char *text, size_t len);

// The lines kept (at most problems_max), and the first one seen (null before any).
int problems_count(void);
const char *problems_first(void);

// The lines kept, oldest first, each ending in a line break (with a line saying how
// many older ones were dropped, when any were), in a buffer valid until the next
// problems_add or problems_reset; "" when none.
const char *problems_text(void);

// Forgets them all (for tests).
void problems_reset(void);

#endif
