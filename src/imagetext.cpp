// The plain-text image reader: a block "{ width: ..., height: ..., colors: [...],
// cycles: [...], pixels: [...] }" read with a tokenizer of its own over a large read
// buffer. It stops at its first failure with one line on stderr.
#include "msglog.h"
#include "imagetext.h"
#include "messages.h"
#include "image.h"

#include <cassert>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

enum token_type { TOKEN_NUM = 0, TOKEN_NAME = 1, TOKEN_STR = 2 };

constexpr int TOKEN_MAX = 255; // longest token text kept; the rest of a token is consumed

constexpr size_t RBUF_SIZE = 65536;

// The reader's state, in one place.
struct text_reader {
	// The tokenizer's, shared by every reading operation: the look-ahead character (the
	// first character of the next token, or -1 at the end of the input), the text of the
	// last token, and the value of the last number token.
	int nextc = -1;
	char token[TOKEN_MAX + 1];
	int32_t token_value;

	// Set once a failure of this load has been reported. The reader stops at its first
	// failure, and the callers that the failure passes through add no line of their own.
	bool reported;

	// The reader's own buffer over the stream, filled with fread in large blocks, so that
	// taking one character is a pointer step instead of a stdio call. *rend is always
	// 0: a loop that runs over the bytes without testing the end stops at that 0 like at
	// any other character that ends a token, and at_end tells the two apart.
	unsigned char rbuf[RBUF_SIZE + 1];
	unsigned char *rpos = rbuf, *rend = rbuf;
};
text_reader rd;

void report(const char *fmt, ...)
{
	if (!rd.reported) {
		va_list ap;
		va_start(ap, fmt);
		log_vsay(LOG_PROBLEM, fmt, ap);
		va_end(ap);
	}
	rd.reported = true;
}

void report_errno(const char *what)
{
	if (!rd.reported) {
		log_errno(what);
	}
	rd.reported = true;
}

// The whitespace, letters and digits of the default locale, without a call per character.
inline bool is_space(int c)
{
	return c == ' ' || (unsigned)(c - '\t') <= (unsigned)('\r' - '\t');
}

inline bool is_letter(int c)
{
	return (unsigned)((c | 0x20) - 'a') < 26u;
}

inline bool is_digit(int c)
{
	return (unsigned)(c - '0') < 10u;
}

static_assert(EOF == -1, "the end-of-input mark of the look-ahead is EOF");

void reset_input()
{
	rd.rpos = rd.rend = rd.rbuf;
	rd.rbuf[0] = 0;
}

// Called when the buffer is used up: the next character, or -1 at the end of the
// input or on a read error.
int refill(FILE *fp)
{
	size_t n = fread(rd.rbuf, 1, RBUF_SIZE, fp);
	rd.rpos = rd.rbuf;
	rd.rend = rd.rbuf + n;
	*rd.rend = 0;
	return n ? *rd.rpos++ : -1;
}

inline int read_char(FILE *fp)
{
	return rd.rpos < rd.rend ? *rd.rpos++ : refill(fp);
}

// True when the 0 just taken from p[-1] is the mark behind the buffered bytes.
inline bool at_end(const unsigned char *p)
{
	return p > rd.rend;
}

// The next character for a loop that keeps the buffer position in a local: p has just
// been stepped past a 0 that turned out to be the end mark.
inline int refill_at(FILE *fp, unsigned char *&p)
{
	int c = refill(fp);
	p = rd.rpos;
	return c;
}

// Skips blanks from c on (c already taken from p[-1]) and gives the first other
// character, refilling the buffer when its end mark comes up.
inline int skip_blank(FILE *fp, unsigned char *&p, int c)
{
	for (;;) {
		if (is_space(c)) {
			c = *p++;
		} else if (c == 0 && at_end(p)) {
			c = refill_at(fp, p);
		} else {
			return c;
		}
	}
}

inline int next_char(FILE *fp)
{
	unsigned char *p = rd.rpos;
	int c = *p++;
	c = skip_blank(fp, p, c);
	rd.rpos = p;
	rd.nextc = c;
	return c;
}

// Reads the rest of a number token from its digit c on (taken from rpos[-1]), len
// digits of value val having been read already (their text in token), as next_token
// reads a number: blanks between digits join them. Digits past the 255th overwrite the
// terminator's place; a value that leaves the 32-bit range marks the number too large
// before its 64-bit accumulator could wrap. Leaves the character after the number in
// nextc.
int number_tail(FILE *fp, int c, uint64_t val, int len)
{
	unsigned char *p = rd.rpos;
	bool too_large = val > (uint64_t)INT32_MAX;
	for (;;) {
		rd.token[len] = (char)c;
		len += len < TOKEN_MAX;
		val = val * 10 + (unsigned)(c - '0');
		too_large |= val > (uint64_t)INT32_MAX;
		c = *p++;
		if (!is_digit(c)) {
			c = skip_blank(fp, p, c);
			if (!is_digit(c)) {
				break;
			}
		}
	}
	rd.rpos = p;
	rd.nextc = c;
	rd.token[len] = 0;
	if (too_large) {
		report(MSG_TEXT_NUMBER_TOO_LARGE, rd.token);
		return -1;
	}
	rd.token_value = (int32_t)val;
	return TOKEN_NUM;
}

// The number token whose first digit is in nextc.
inline int read_number(FILE *fp)
{
	return number_tail(fp, rd.nextc, 0, 0);
}

// Writes the text of a number token of len digits (at most 9) and value val.
void number_text(uint32_t val, int len)
{
	rd.token[len] = 0;
	for (int i = len - 1; i >= 0; i--) {
		rd.token[i] = (char)('0' + val % 10);
		val /= 10;
	}
}

// Reads one token starting at nextc; its text goes to token, its kind is the result.
inline int next_token(FILE *fp)
{
	int c = rd.nextc;
	int len = 0;

	if (c == -1) {
		return -1;
	}
	if (is_digit(c)) {
		return read_number(fp);
	}
	if (is_letter(c)) {
		do {
			if (len < TOKEN_MAX) {
				rd.token[len++] = (char)c;
			}
			c = next_char(fp);
		} while (is_letter(c));
		rd.token[len] = 0;
		return TOKEN_NAME;
	}
	switch (c) {
	case ',':
	case ':':
	case '[':
	case ']':
	case '{':
	case '}':
		rd.token[0] = (char)c;
		rd.token[1] = 0;
		next_char(fp);
		return c;
	case '\'':
		// Blanks right after the opening quote are dropped, all others are kept.
		c = next_char(fp);
		while (c != '\'' && c != -1) {
			if (len < TOKEN_MAX) {
				rd.token[len++] = (char)c;
			}
			rd.nextc = c = read_char(fp);
		}
		next_char(fp);
		rd.token[len] = 0;
		return TOKEN_STR;
	default:
		rd.token[0] = (char)c;
		rd.token[1] = 0;
		report(MSG_TEXT_UNEXPECTED_CHAR, c);
		return -1;
	}
}

// Renders an expected token kind; the quoted form lives in a static buffer that the
// next call overwrites.
const char *toktypestr(int tok)
{
	static char quoted[4] = "' '";
	switch (tok) {
	case TOKEN_NUM:
		return "number";
	case TOKEN_NAME:
		return "name";
	case TOKEN_STR:
		return "string";
	default:
		quoted[1] = (char)tok;
		return quoted;
	}
}

// Reads one token and tells whether it is of kind tok; on a mismatch prints the
// expected-token message with the caller's label. A string's text is shown up to its
// first line break, so that the message stays one line.
bool expect(FILE *fp, int tok, const char *label)
{
	if (next_token(fp) == tok) {
		return true;
	}
	report(MSG_TEXT_EXPECTED, label, toktypestr(tok), (int)strcspn(rd.token, "\r\n"), rd.token);
	return false;
}

// Reads "[" r "," g "," b "]" entries; entries past the 256th are read and discarded.
int palette(FILE *fp, image *img)
{
	color scratch;

	if (!expect(fp, '[', "palette")) {
		return -1;
	}
	for (int n = 0;;) {
		int tok = next_token(fp);
		if (tok == ']') {
			return 0;
		}
		if (tok != '[') {
			report(MSG_TEXT_PALETTE_UNCLOSED);
			return -1;
		}
		// each component is stored as soon as it is read
		color *col = n < 256 ? &img->palette[n] : &scratch;
		if (!expect(fp, TOKEN_NUM, "palette")) {
			return -1;
		}
		col->r = (uint8_t)rd.token_value;
		if (!expect(fp, ',', "palette") || !expect(fp, TOKEN_NUM, "palette")) {
			return -1;
		}
		col->g = (uint8_t)rd.token_value;
		if (!expect(fp, ',', "palette") || !expect(fp, TOKEN_NUM, "palette")) {
			return -1;
		}
		col->b = (uint8_t)rd.token_value;
		if (!expect(fp, ']', "palette")) {
			return -1;
		}
		if (rd.nextc == ',') {
			next_token(fp);
		}
		if (n < 256) {
			n++;
		}
	}
}

// Reads one "{" key ":" number ... "}" range into rng; keys left out keep rng's values.
int crange(FILE *fp, colrange *rng)
{
	char key[TOKEN_MAX + 1];

	if (!expect(fp, '{', "crange")) {
		return -1;
	}
	while (rd.nextc != -1 && rd.nextc != '}') {
		if (!expect(fp, TOKEN_NAME, "crange")) {
			return -1;
		}
		memcpy(key, rd.token, sizeof key);
		if (!expect(fp, ':', "crange")) {
			return -1;
		}
		if (!expect(fp, TOKEN_NUM, "crange")) {
			return -1;
		}
		if (strcmp(key, "reverse") == 0) {
			rng->cmode = rd.token_value;
		} else if (strcmp(key, "rate") == 0) {
			rng->rate = (uint32_t)rd.token_value;
		} else if (strcmp(key, "low") == 0) {
			rng->low = rd.token_value;
		} else if (strcmp(key, "high") == 0) {
			rng->high = rd.token_value;
		} else {
			report(MSG_TEXT_RANGE_ATTRIBUTE, key);
			return -1;
		}
		if (rd.nextc == ',') {
			next_token(fp);
		}
	}
	if (!expect(fp, '}', "crange")) {
		return -1;
	}
	return 0;
}

// Reads a list of ranges into the record as a list, newest first, replacing any
// earlier one; ranges that would not move, and those past the most a picture keeps,
// are dropped.
int cycles(FILE *fp, image *img)
{
	if (!expect(fp, '[', "cycles")) {
		return -1;
	}
	tint_free_range_list(img->range);
	img->range = nullptr;
	img->num_ranges = 0;

	colrange *list = nullptr;
	int count = 0;
	bool dropped = false;
	while (rd.nextc == '{') {
		colrange *rng = (colrange *)calloc(1, sizeof *rng);
		if (!rng) {
			report_errno(MSG_TEXT_RANGE_ALLOC);
			tint_free_range_list(list);
			return -1;
		}
		if (crange(fp, rng) == -1) {
			free(rng);
			tint_free_range_list(list);
			return -1;
		}
		if (rng->low != rng->high && rng->rate != 0 && count == TINT_MAX_RANGES) {
			if (!dropped) {
				log_say(LOG_PROBLEM, MSG_RANGES_DROPPED, TINT_MAX_RANGES);
				dropped = true;
			}
			free(rng);
		} else if (rng->low != rng->high && rng->rate != 0) {
			rng->next = list;
			list = rng;
			count++;
		} else {
			free(rng);
		}
		if (rd.nextc == ',') {
			next_token(fp);
		}
	}
	if (next_token(fp) != ']') {
		report(MSG_TEXT_CYCLES_UNCLOSED);
		tint_free_range_list(list);
		return -1;
	}
	img->range = list;
	img->num_ranges = count;
	return 0;
}

// Reads the index list into a new, zero-filled pixel array of width x height bytes.
int pixels(FILE *fp, image *img)
{
	if (img->width <= 0 || img->height <= 0) {
		report(MSG_TEXT_PIXELS_TOO_EARLY);
		return -1;
	}
	if (tint_check_size(img->width, img->height) == -1) {
		rd.reported = true;
		return -1;
	}
	size_t total = (size_t)img->width * (size_t)img->height;
	free(img->pixels);
	img->pixels = (unsigned char *)calloc(total, 1);
	if (!img->pixels) {
		report_errno(MSG_TEXT_PIXELS_ALLOC);
		return -1;
	}
	if (!expect(fp, '[', "pixels")) {
		return -1;
	}

	// next_token unrolled for the numbers and commas that make up nearly all of the
	// list, with the buffer position in a local. The text of these tokens is only
	// seen if the list ends at the end of the input, so it is written then; a number
	// of more than nine digits is read the general way.
	unsigned char *pix = img->pixels;
	size_t n = 0;
	bool warned = false;
	unsigned char *p = rd.rpos;
	int c = rd.nextc;
	uint32_t val = 0;
	int len = 0;        // digits of the last token when it was a number read here
	bool comma = false; // the last token was a comma read here
	int tok = 0;
	for (;;) {
		if (!is_digit(c)) {
			if (len) {
				number_text(val, len);
			} else if (comma) {
				rd.token[0] = ',';
				rd.token[1] = 0;
			}
			rd.rpos = p;
			rd.nextc = c;
			tok = next_token(fp);
			break;
		}
		// Indices have up to three digits: those are taken without a loop.
		val = (unsigned)(c - '0');
		len = 1;
		comma = false;
		unsigned d = (unsigned)(p[0] - '0');
		if (d < 10) {
			val = val * 10 + d;
			len = 2;
			d = (unsigned)(p[1] - '0');
			if (d < 10) {
				val = val * 10 + d;
				len = 3;
				p++;
			}
			p++;
		}
		c = *p++;
		for (;;) {
			if (is_digit(c)) {
				if (len == 9) {
					number_text(val, len);
					rd.rpos = p;
					tok = number_tail(fp, c, val, len);
					p = rd.rpos;
					c = rd.nextc;
					val = (uint32_t)rd.token_value;
					len = 0;
					break;
				}
				val = val * 10 + (unsigned)(c - '0');
				len++;
				c = *p++;
				continue;
			}
			if (c == ',') {
				break;
			}
			// Digits after blanks join the number.
			c = skip_blank(fp, p, c);
			if (!is_digit(c)) {
				break;
			}
		}
		if (len == 0 && tok == -1) {
			rd.rpos = p;
			break;
		}
		if (n < total) {
			pix[n++] = (unsigned char)val;
		} else if (!warned) {
			log_say(LOG_PROBLEM, MSG_TEXT_PIXELS_EXTRA);
			warned = true;
		}
		if (c == ',') {
			len = 0;
			comma = true;
			c = *p++;
			if (!is_digit(c)) {
				c = skip_blank(fp, p, c);
			}
		}
	}
	if (tok != ']') {
		if (!rd.reported) {
			printf(MSG_TEXT_PIXELS_UNCLOSED);
		}
		rd.reported = true;
		return -1;
	}
	return 0;
}

// Reads one "name: value" attribute: 0 when it was read, 1 when none begins here (the
// block's normal end), -1 on a failure, which has been reported.
int attribute(FILE *fp, image *img)
{
	char name[TOKEN_MAX + 1];

	if (next_token(fp) != TOKEN_NAME) {
		return rd.reported ? -1 : 1;
	}
	memcpy(name, rd.token, sizeof name);
	if (next_token(fp) != ':') {
		return rd.reported ? -1 : 1;
	}

	if (strcmp(name, "filename") == 0) {
		if (next_token(fp) == TOKEN_STR) {
			return 0;
		}
		report(MSG_TEXT_FILENAME);
		return -1;
	}
	if (strcmp(name, "width") == 0 || strcmp(name, "height") == 0) {
		// The pixel array is sized by the dimensions it was read with.
		if (img->pixels) {
			report(MSG_TEXT_SIZE_AFTER_PIXELS, name);
			return -1;
		}
		if (next_token(fp) != TOKEN_NUM) {
			report(MSG_TEXT_NOT_A_NUMBER, name);
			return -1;
		}
		if (name[0] == 'w') {
			img->width = rd.token_value;
		} else {
			img->height = rd.token_value;
		}
		return 0;
	}
	// Each of these reports its own failure.
	if (strcmp(name, "colors") == 0) {
		return palette(fp, img);
	}
	if (strcmp(name, "cycles") == 0) {
		return cycles(fp, img);
	}
	if (strcmp(name, "pixels") == 0) {
		return pixels(fp, img);
	}
	report(MSG_TEXT_UNKNOWN_ATTRIBUTE, name);
	return -1;
}

// Reads the block whose "{" is in nextc. 0 when it ended normally; -1 when it could
// not start or stopped at a failure, which has been reported. Ranges are left as a
// list.
int image_block(FILE *fp, image *img)
{
	rd.reported = false;
	if (!expect(fp, '{', "image_block")) {
		return -1;
	}
	memset(img, 0, sizeof *img);
	img->width = -1;
	img->height = -1;
	img->bpp = 8;

	int res;
	while ((res = attribute(fp, img)) == 0) {
		if (rd.nextc == ',') {
			next_token(fp);
		}
	}
	return res == 1 ? 0 : -1;
}

// Bytes of a text file searched for the block's "{".
constexpr size_t TEXT_BLOCK_WITHIN = 65536;

} // namespace

int load_image_text(image *img, FILE *fp, const char *name)
{
	// A text picture starts with its block; a file that shows none this early is
	// something else, and is not read to its end.
	int c;
	size_t n = 0;
	reset_input();
	do {
		c = read_char(fp);
	} while (c != '{' && c != EOF && ++n < TEXT_BLOCK_WITHIN);
	if (c != '{' && (c != EOF || feof(fp))) {
		log_say(LOG_PROBLEM, MSG_TEXT_NO_BLOCK, name);
		return -1;
	}
	rd.nextc = c == EOF ? -1 : c;
	int res = image_block(fp, img);
	if (res == -1) {
		if (c == EOF) {
			log_say(LOG_PROBLEM, MSG_TEXT_BLOCK_FAILED, name);
		}
		tint_release_partial(img);
		return -1;
	}
	return 0;
}
