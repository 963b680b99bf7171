include(GoogleTest)

# Build folders as the test programs see them: under Wine the host's root is
# drive Z:.
if(CMAKE_CROSSCOMPILING AND WIN32)
  set(VELMORA_TEST_HOST_ROOT "Z:")
else()
  set(VELMORA_TEST_HOST_ROOT "")
endif()
set(VELMORA_TEST_BIN_DIR "${VELMORA_TEST_HOST_ROOT}${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")

# velmora_add_test(NAME <name> LABEL <unit|integration|e2e|fuzz-smoke>
#                  SOURCES <files...> LIBS <targets...> [TIMEOUT <seconds>]
#                  [RESOURCE_LOCK <name>] [OWN_MAIN])
# One GoogleTest executable; each of its cases becomes its own CTest test
# "<name>.<Suite>.<Case>" carrying the label, so a failure or a hang names
# the case. Cases are listed when ctest runs (not at build time), which keeps
# sanitizer and cross builds from running programs while they build.
# OWN_MAIN: the sources bring their own main() (for process-wide set-up).
function(velmora_add_test)
  cmake_parse_arguments(T "OWN_MAIN" "NAME;LABEL;TIMEOUT;RESOURCE_LOCK" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock Threads::Threads)
  if(NOT T_OWN_MAIN)
    target_link_libraries(${T_NAME} PRIVATE GTest::gtest_main)
  endif()
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  # One variable only: the discovery step flattens the properties into one
  # list, so a second ENVIRONMENT entry would become a property name.
  set(properties LABELS ${T_LABEL} TIMEOUT ${T_TIMEOUT}
      ENVIRONMENT "VELMORA_BIN_DIR=${VELMORA_TEST_BIN_DIR}")
  if(T_RESOURCE_LOCK)
    list(APPEND properties RESOURCE_LOCK ${T_RESOURCE_LOCK})
  endif()
  gtest_discover_tests(${T_NAME} TEST_PREFIX "${T_NAME}." DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                       PROPERTIES ${properties})
endfunction()

# Subfolder helper: add every child folder that has a CMakeLists.txt.
function(velmora_add_child_folders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
