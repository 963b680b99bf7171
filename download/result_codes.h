// The download engines' own failure results. libcurl's results are positive
// and success is 0; these negative values name which of the engines' own
// steps failed (the silent mode words them for the user).
#pragma once
#include <cstdint>

constexpr int32_t kLengthUnknown = -998;     // length not learnt, below 1 MiB or above the ceiling
constexpr int32_t kNoHandle = -997;          // no transfer handle
constexpr int32_t kPartFileUnopened = -996;  // the single stream's ".part" could not be opened
constexpr int32_t kRenameFailed = -995;      // the complete file could not become the package
constexpr int32_t kPartUnopened = -2;        // a ranged part's file could not be opened
