// The picture, font and sound libraries, and the glyph rasteriser under the
// font library, reached through tables of their functions. They are loaded
// when the program asks for them, not when it starts: together they bring in
// some thirty more shared libraries (the sound library alone about twenty).
// The game's start loads the picture and font libraries on a thread while
// the window system makes its window, instead of before `main`, and the
// sound library once the first frame is shown, on the thread that opens the
// sound output.
//
// Only the platform layer's own files include this header.
#pragma once

#include <SDL2/SDL_image.h>
#include <SDL2/SDL_mixer.h>
#include <SDL2/SDL_ttf.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <string>

namespace platform {

// Each table's members are named after the functions they reach.
// clang-format off
#define PLATFORM_PICTURE_FUNCTIONS(X) X(IMG_Init) X(IMG_Load) X(IMG_SavePNG)
#define PLATFORM_FONT_FUNCTIONS(X)                                                                  \
  X(TTF_Init) X(TTF_Quit) X(TTF_OpenFontRW) X(TTF_CloseFont) X(TTF_SetFontSize) X(TTF_FontHeight)   \
  X(TTF_FontAscent) X(TTF_SizeUTF8) X(TTF_RenderUTF8_Blended) X(TTF_GetHarfBuzzVersion)
#define PLATFORM_SOUND_FUNCTIONS(X)                                                                 \
  X(Mix_Init) X(Mix_Quit) X(Mix_OpenAudio) X(Mix_CloseAudio) X(Mix_QuerySpec) X(Mix_AllocateChannels) \
  X(Mix_LoadWAV_RW) X(Mix_LoadMUS_RW) X(Mix_FreeChunk) X(Mix_FreeMusic) X(Mix_MusicDuration)        \
  X(Mix_PlayChannel) X(Mix_Volume) X(Mix_HaltChannel) X(Mix_Playing) X(Mix_PlayMusic)              \
  X(Mix_VolumeMusic) X(Mix_HaltMusic) X(Mix_PlayingMusic)
#define PLATFORM_RASTERISER_FUNCTIONS(X)                                                            \
  X(FT_Init_FreeType) X(FT_Done_FreeType) X(FT_New_Memory_Face) X(FT_Done_Face)                    \
  X(FT_Set_Char_Size) X(FT_Get_Char_Index) X(FT_Load_Glyph) X(FT_Render_Glyph) X(FT_Load_Sfnt_Table)
// clang-format on

#define PLATFORM_LIBRARY_MEMBER(name) decltype(&::name) name = nullptr;
struct PictureLibrary {
  PLATFORM_PICTURE_FUNCTIONS(PLATFORM_LIBRARY_MEMBER)
};
struct FontLibrary {
  PLATFORM_FONT_FUNCTIONS(PLATFORM_LIBRARY_MEMBER)
};
struct SoundLibrary {
  PLATFORM_SOUND_FUNCTIONS(PLATFORM_LIBRARY_MEMBER)
};
struct GlyphRasteriser {
  PLATFORM_RASTERISER_FUNCTIONS(PLATFORM_LIBRARY_MEMBER)
};
#undef PLATFORM_LIBRARY_MEMBER

// What the first frame needs: the picture and font libraries.
struct MediaLibraries {
  PictureLibrary picture;
  FontLibrary font;
  GlyphRasteriser rasteriser;
};

// Starts loading the picture and font libraries on a thread of their own,
// unless they are loaded or loading already. Where no thread can be made,
// nothing starts and the first `mediaLibraries` loads them.
void beginLoadingMediaLibraries();

// The picture and font libraries, once loaded: waits for a load under way,
// or loads them now on the calling thread. nullptr when one of them cannot be
// loaded, with the reason, and the package that brings it, in `error`; every
// later call says the same.
const MediaLibraries* mediaLibraries(std::string* error = nullptr);

// The sound library, loaded on the calling thread at the first call; the
// same as `mediaLibraries` otherwise.
const SoundLibrary* loadSoundLibrary(std::string* error = nullptr);

// SDL works out the processor's features at their first use, without a lock:
// a thread that asks while another thread is working them out is told there
// are none. SDL then finds no sample converters for this processor, and a
// music fails to load now and then. Called before a thread that uses SDL
// starts; only the first call does anything.
void settleSdlProcessorFeatures();

// The libraries, for code that runs only after `mediaLibraries` (or
// `loadSoundLibrary`) has succeeded: a font, picture or sound exists only
// then. End the program with the reason if they could not be loaded.
const MediaLibraries& loadedMediaLibraries();
const SoundLibrary& loadedSoundLibrary();

// The same, one library at a time.
inline const PictureLibrary& pictureLibrary() { return loadedMediaLibraries().picture; }
inline const FontLibrary& fontLibrary() { return loadedMediaLibraries().font; }
inline const SoundLibrary& soundLibrary() { return loadedSoundLibrary(); }
inline const GlyphRasteriser& rasteriser() { return loadedMediaLibraries().rasteriser; }

}  // namespace platform
