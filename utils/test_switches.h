// Whether this build carries the switches only tests may use (running the
// unsigned demo packages, crashing on request). The build defines
// VELMORA_TEST_SWITCHES: 1 for development and test builds, 0 for the
// published release; a build that says nothing gets none.
#pragma once

#ifndef VELMORA_TEST_SWITCHES
#define VELMORA_TEST_SWITCHES 0
#endif

namespace Utils {

constexpr bool kBuildHasTestSwitches = VELMORA_TEST_SWITCHES != 0;

}  // namespace Utils
