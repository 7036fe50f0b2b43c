// One platform font per size, shared by every text drawer that holds it, and
// the formatted text of the rate display and the status lines.
#pragma once

class FontCache {
 public:
  static constexpr int kSizes = 64;

  // Sizes outside 0-63 are ignored.
  static void acquire(int size);
  // A release without a holder is ignored.
  static void release(int size);
  // The font of `size` for `drawFormatText`, when someone holds it; otherwise
  // the previous choice stays.
  static void select(int size);

  static int refCount(int size);
  static int handle(int size);
  static int currentFont();

  // The screen context's part: counts to zero at start, fonts freed at exit.
  static void clearCounts();
  static void deleteAll();
  // As at program start: no font held, none selected. Called while the
  // platform is down, whose end freed the fonts.
  static void reset();
};

// printf-style text drawn with the selected font; cut to 255 bytes.
void drawFormatText(int x, int y, int colour, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
