/*
 * Runs the window tests with one headless window system shared by all of them.
 */
#include <gtest/gtest.h>

#include "tests/window/window_test_support.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new SkinUI::HeadlessWindowSystem);
  return RUN_ALL_TESTS();
}
