// Replacing a whole file so that a crash or a full disk at any moment leaves
// either the old contents or the new ones, never a truncated mix.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Writes `data` to a temporary file next to `path`, flushes it to the disk,
// then renames it over `path`. On failure the temporary file is removed,
// `path` is left as it was, and `error` says what went wrong.
bool replaceFileContents(const std::string& path, const void* data, std::size_t size, std::string& error);

// The file `replaceFileContents` was writing when the name `name` was made
// for it (`<target>.tmp-<pid>-<n>`), or empty when `name` is not of that form.
std::string temporaryTarget(std::string_view name);

// Removes the temporary files a killed write left in `folder`, for the
// targets `isOurs` accepts; anything else there is kept. Only safe while no
// other process can be writing in the folder. Returns the names removed.
std::vector<std::string> removeStaleTemporaryFiles(const std::string& folder,
                                                   const std::function<bool(std::string_view target)>& isOurs);

}  // namespace platform
