// Replacing a whole file so that a crash or a full disk at any moment leaves
// either the old contents or the new ones, never a truncated mix.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Writes `data` to a temporary file next to `path`, flushes it to the disk,
// then renames it over `path`. On failure the temporary file is removed,
// `path` is left as it was, and `error` says what went wrong.
bool replaceFileContents(const std::string& path, const void* data, std::size_t size, std::string& error);

}  // namespace platform
