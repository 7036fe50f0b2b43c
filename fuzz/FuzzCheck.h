// The fuzz targets' checks. A broken guarantee aborts, so libFuzzer keeps the
// input that broke it like any crash.
#pragma once

namespace fuzzsupport {

// Keeps a copy of standard error for the failure messages: the runs close the
// target's own (-close_fd_mask=2) so that the game's messages about damaged
// input do not flood the logs.
void keepErrorOutput();
[[noreturn]] void fail(const char* condition, const char* file, int line);

}  // namespace fuzzsupport

#define FUZZ_CHECK(condition) ((condition) ? (void)0 : ::fuzzsupport::fail(#condition, __FILE__, __LINE__))
