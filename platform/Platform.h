// The media platform as the game sees it: window, clock, input, pictures,
// drawing, fonts, sounds, files and random numbers, under the names the game
// code uses. Every call goes to the host installed by `platformUseHost`; the
// game never learns which host that is.
//
// Conventions kept by every operation:
// - Handles 0 and -1 are never valid; drawing, playing or querying with them
//   does nothing (queries answer -1).
// - Colours are ints 0x00RRGGBB, -1 reads as white.
// - Settings calls (brightness, blend mode, window mode, caption) and font
//   and file calls are harmless before `platformStart` and after `platformEnd`.
// - Each start begins from a clean state, as in a new process: see
//   `platformStart`.
// - Text is UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class Host;

// How pictures, shapes and text meet the screen (see Canvas for the sums).
enum class BlendMode : int { None = 0, Alpha = 1, Add = 2, Subtract = 3 };

// How a sound plays: once in the background, or looping until stopped.
enum class PlayKind : int { Once = 1, Loop = 3 };
}  // namespace platform

// Installs the host every later call goes to. The host outlives the game run.
void platformUseHost(platform::Host* host);

// ---- Start-up, shut-down, loop ---------------------------------------------

// The window shows "icon.png" of the working folder, when there is one.
void SetWindowIconResource();
void EnableLogFile(int enable);
// 0: full screen (the picture scaled to fit, letterboxed), 1: a window.
int ChangeWindowMode(int windowed);
void SetWindowCaption(const char* utf8Caption);
// Takes the lock on the working folder that keeps a second copy of the game
// from running in it, so that the game need read nothing before it knows it
// is the only copy. 0 when held (also when it already was); -1, told to the
// player, when another copy holds it or the lock file cannot be used. Held
// until `platformEnd`, or until a start that fails.
int platformLockFolder();
// Takes the folder's lock when not yet held and joins the window system, no
// window yet, so that what the start does next (pictures decoded ahead) goes
// on while `platformStart` makes the window. 0 when joined (also when it
// already was); -1, told to the player, as for `platformStart`.
int platformConnect();
// Takes the folder's lock and joins the window system when not yet done,
// then opens the window and the font, and the sound output (on a real
// machine after the first frame; see beginOpeningSoundDecoder). -1, told to
// the player, when the platform cannot start (no display, no font, a picture
// or font library that cannot be loaded) or another copy runs in this working
// folder. A machine without a sound output or the sound library plays
// silently; a missing sound library is told to the player.
// The window takes the settings given before; everything else starts clean
// whatever came before: a black screen, no blending at full strength, full
// brightness, nearest sampling, and no pictures, sounds or files, their
// handles counted from 1 again. Fonts made since the last end are kept.
int platformStart();
// Frees everything the session held, lets the folder's lock go and forgets
// the settings given for it, so the next start is like the first. -1 when no
// session runs.
int platformEnd();
// Whether presenting waits for the display's refresh; takes effect at once
// when the platform runs, else at the next start.
void SetFlipVSyncWait(int wait);
int SelectDrawTarget(int target);
void SetTextureSplitting(int splitting);
void SetTransparentColor(int r, int g, int b);
// 0: nearest, 1: bilinear filtering for scaled, rotated and 3-D drawing.
void SetSamplingFilter(int filter);

int GetMillisecondCount();
void WaitMilliseconds(int ms);
// Non-zero when the window is closing; blocks while the window is inactive.
int ProcessMessage();
int FlipScreen();
int ClearScreen();

// Writes the message and a line end on standard error and shows the same
// words to the player in a message box titled with the window caption, over
// the window when it is open; returns once the player has closed it. For
// what a player must not miss: a fatal error, a save that could not be
// written or was found damaged. Where no display exists, and before a host
// is installed, only standard error has it.
void ReportToPlayer(const std::string& utf8Message);

// ---- Input ------------------------------------------------------------------

// Key codes of the settings file: 1 Escape, 200 Up, 208 Down, 203 Left,
// 205 Right, 44 Z, 45 X, 46 C, 30 A, 31 S, 32 D, and so on.
int IsKeyPressed(int keyCode);
// Fills 256 entries, 1 for a key that is down, 0 otherwise.
int GetKeyStateTable(char table[256]);
// The first game pad: bit 0 down, 1 left, 2 right, 3 up, bit k+3 for button k
// (k from 1). 0 with no pad.
int GetPadInputBits(int pad);

// ---- Pictures and drawing -----------------------------------------------------

struct PolygonVertex {
  float x, y, z;
  std::uint8_t b, g, r, a;
  float u, v;
};

int MakeScreenColor(int r, int g, int b);

int LoadImageToHandle(const char* path);
// Cuts `path` into `count` cells of w x h, cell k at column k % cols, row
// k / cols. 0 on success, -1 when the file is missing, undecodable or too small.
int LoadImageDivided(const char* path, int count, int cols, int rows, int w, int h, int* handles);
int DeleteImageHandle(int handle);
// Starts decoding these pictures on another thread, ahead of their first
// LoadImageToHandle or LoadImageDivided, which then takes them ready (or
// waits for the rest) and fails as it would have for a missing or damaged
// file. Pictures decoded ahead that no load took by the next call and that
// it does not name again are dropped then, and all of them at shut-down.
// Callable before the start, for the first pictures a session draws.
void PrefetchImages(const std::vector<std::string>& paths);
// 0, or -1 for an unknown handle. A cell handle reports the cell's size.
int GetImageSize(int handle, int* width, int* height);

int DrawImage(int x, int y, int handle, int transparent);
// x2 < x1 or y2 < y1 mirrors the picture within the same box.
int DrawImageStretched(int x1, int y1, int x2, int y2, int handle, int transparent);
// The picture's top-left, top-right, bottom-right and bottom-left corners go
// to points 1 to 4.
int DrawImageQuad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, int handle,
                  int transparent);
// The picture's own point (cx, cy) lands on (x, y), scaled and turned about it.
int DrawImageRotated(int x, int y, int cx, int cy, double scale, double angle, int handle,
                     int transparent, int mirror);
// As DrawImageRotated, to the same bytes, for a picture drawn the same way
// frame after frame without blending: from the second identical draw in a
// row on, only the pixels it paints are painted again from a kept copy.
int DrawImageRotatedKept(int x, int y, int cx, int cy, double scale, double angle, int handle,
                         int transparent, int mirror);
// Textured triangles in the 3-D view (eye at (320, 240, -240*sqrt(3)), +y up);
// (u, v) span the whole sheet even for a cell handle.
int DrawImageTriangles(const PolygonVertex* vertices, int triangleCount, int handle,
                       int transparent);
int SetDrawBrightness(int r, int g, int b);
// Strength 0-255 (clamped).
int SetBlendMode(platform::BlendMode mode, int strength);

// Right and bottom edges are exclusive.
int DrawRectangleShape(int x1, int y1, int x2, int y2, int colour, int filled);
int DrawLineShape(int x1, int y1, int x2, int y2, int colour, int thickness);
int DrawTriangleShape(int x1, int y1, int x2, int y2, int x3, int y3, int colour, int filled);
int DrawCircleShape(int x, int y, int radius, int colour, int filled);

// ---- Fonts and text -----------------------------------------------------------

// `size` is the pixel height of a row; the face is always the bundled Japanese
// gothic face, upright, without an edge.
int CreateFontToHandle(int size);
int DeleteFontHandle(int handle);
int DrawTextWithFont(int x, int y, const char* utf8Text, int colour, int font);
// Width in pixels of the first `byteLength` bytes of the text; a cut inside a
// character counts only the whole characters before it.
int GetTextWidthWithFont(const char* utf8Text, int byteLength, int font);

// ---- Sounds ---------------------------------------------------------------------

// WAV or Ogg Vorbis with `voices` duplicate buffers; -1 on failure.
int LoadSoundToHandle(const char* path, int voices);
// Music: WAV or Ogg Vorbis read from its file while it plays instead of held
// decoded in memory, with one voice; -1 on failure. The handle works with
// every call below. Only one piece of music sounds at a time: playing
// another stops it.
int LoadMusicToHandle(const char* path);
// 0 (silent) to 255 (full).
int SetSoundVolume(int volume, int handle);
// Each play takes the next voice in turn and plays it from the start,
// restarting it when it still sounds.
int PlaySoundHandle(int handle, platform::PlayKind kind);
int IsSoundPlaying(int handle);
int StopSoundHandle(int handle);
int DeleteSoundHandle(int handle);

// ---- Files ----------------------------------------------------------------------

// A handle, or 0 when the file cannot be opened or is a folder.
int OpenFileForReading(const char* path);
// Reads exactly `size` bytes or nothing. The number of bytes placed in the
// buffer (`size` or 0), or -1 for a bad handle.
int ReadFileBlock(void* buffer, int size, int handle);
// Reads one line, ended only by CR LF, into a 256-byte buffer, zero-ended and
// without the CR LF; a longer line is cut at 255 bytes and the rest skipped.
// The line's length, or -1 at the end of the file.
int ReadFileLine(char* buffer256, int handle);
int CloseReadFile(int handle);

// ---- Random numbers -------------------------------------------------------------

// A number from 0 to n inclusive; n <= 0 gives 0 and still counts as a draw.
int GetRandomUpTo(int n);
