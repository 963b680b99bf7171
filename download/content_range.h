// Whether a 206 answer's Content-Range is exactly the range that was asked
// for: "bytes FIRST-LAST/TOTAL" (TOTAL may be "*"). A numeric total must be
// the package's length, so an answer from a file that changed since the
// length was learnt is refused as well.
#pragma once
#include <cstdint>
#include <string>

bool ContentRangeMatches(const std::string& headerValue, int64_t first, int64_t last, int64_t total);
