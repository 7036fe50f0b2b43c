#include "scenes/event/TextViewer.h"

#include <climits>
#include <cstdlib>

#include "frame/FontCache.h"
#include "frame/InputBase.h"
#include "platform/Platform.h"

namespace {

// The number after a command's two letters (blanks may stand before it);
// false when none follows. Numbers beyond an int are held at its limits.
bool commandNumber(const std::string& command, int& value) {
  const char* start = command.c_str() + 2;
  char* end = nullptr;
  const long n = std::strtol(start, &end, 10);
  if (end == start) return false;
  value = n < INT_MIN ? INT_MIN : n > INT_MAX ? INT_MAX : static_cast<int>(n);
  return true;
}

}  // namespace

TextViewer::TextViewer(int left, int top, int size, const ResourceEntry* entry) : x(left), y(top) {
  setFontSize(size);
  if (entry) load(*entry);
}

TextViewer::~TextViewer() { release(); }

void TextViewer::load(const ResourceEntry& entry) {
  FontCache::acquire(fontSize);
  fontHeld = true;
  reader.load(entry);
  block = 0;
  line = -1;
  typingFrames = 0;
  clearLines();
  state = Fetch;
}

void TextViewer::release() {
  if (!fontHeld) return;
  FontCache::release(fontSize);
  fontHeld = false;
  reader.unload();
}

void TextViewer::setFontSize(int size) {
  if (fontHeld) {
    FontCache::release(fontSize);
    FontCache::acquire(size);
  }
  fontSize = size;
}

void TextViewer::clearLines() { rows.assign(1, std::string()); }

std::string TextViewer::nextLine() {
  // "@C" and "@S" take no step of their own: the line after them is fetched
  // at once.
  for (;;) {
    ++line;
    typingFrames = 0;
    std::string s = reader.getLine(block, line);
    if (s.empty() || s[0] != '@') {
      state = state == Fast ? Fast : Typing;
      return {};
    }
    switch (s.size() > 1 ? s[1] : '\0') {
      case 'C':
        clearLines();
        continue;
      case 'E':
        state = WaitForKey;
        return {};
      case 'P':
        commandNumber(s, pause);
        state = Pause;
        return {};
      case 'S': {
        // A speed below 1 would divide by zero while typing; it is ignored.
        int n = 0;
        if (commandNumber(s, n) && n >= 1) speed = n;
        continue;
      }
      default:
        state = Fetch;
        return s;
    }
  }
}

std::string TextViewer::endOfLine() {
  if (line + 1 >= reader.getLineCount(block)) {
    // Also when the block does not exist at all: its "ERROR" is typed once
    // and the viewer stops instead of running on into the next blocks.
    ++block;
    state = BlockFinished;
    return {};
  }
  std::string command = nextLine();
  rows.emplace_back();
  return command;
}

std::string TextViewer::update() {
  const bool decide = isTrigger(GameButton::Decide);
  switch (state) {
    case Fetch:
      return nextLine();
    case Typing: {
      if (typingFrames > 3 && decide) state = Fast;
      ++typingFrames;
      if (typingFrames % speed != 0) return {};
      const long long shown = static_cast<long long>(typingFrames) * 2 / speed;
      const TextLine& text = reader.getTextLine(block, line);
      if (text.byteLength() > shown && !isHeld(GameButton::Menu)) {
        rows.back() = text.prefix(static_cast<int>(shown));
        return {};
      }
      rows.back() = text.text();
      return endOfLine();
    }
    case Fast:
      rows.back() = reader.getLine(block, line);
      return endOfLine();
    case WaitForKey:
      if (decide || isHeld(GameButton::Menu)) return nextLine();
      return {};
    case Pause:
      if (pause != 0 && !decide && !isHeld(GameButton::Menu)) {
        // A negative pause waits for a key; counting it down could overflow.
        if (pause > 0) --pause;
        return {};
      }
      pause = 0;
      return nextLine();
    default:
      return {};
  }
}

void TextViewer::draw() {
  FontCache::select(fontSize);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    DrawTextWithFont(x, y + fontSize * static_cast<int>(i), rows[i].c_str(), colour,
                     FontCache::currentFont());
  }
}
