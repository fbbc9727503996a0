// last_error: where window and renderer code leave the reason of a failure for the caller's log.
#pragma once

namespace platform::detail {

void setLastError(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace platform::detail
