// A test card that shows what the media layer draws: a turning floor of
// textured triangles in the 3-D view with depth fog, colour-keyed, rotated and
// mirrored sprites, the blend modes and Japanese text. It runs until Escape
// or the window closes; the game's own modes take its place.
#pragma once

namespace platform {
class Host;
}

// Runs the card on `host` from the working folder that holds "testcard/".
// 0 after a normal end, -1 when the platform cannot start.
int runTestCard(platform::Host& host);
