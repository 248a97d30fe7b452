# libFuzzer targets need clang, while the program's directories need GCC's
# -fexec-charset=CP932.  The fuzzers only take sources without Japanese text,
# so the sanitizer build compiles them as a small clang project of their own
# (fuzz/CMakeLists.txt) and runs each one briefly as a test.
if(PX_SANITIZE)
  find_program(PX_CLANGXX clang++)
  if(NOT PX_CLANGXX)
    message(FATAL_ERROR "the sanitizer build needs clang++ for the fuzzers")
  endif()
  include(ExternalProject)
  ExternalProject_Add(px_fuzzers
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/fuzz
    BINARY_DIR ${PROJECT_BINARY_DIR}/fuzz
    CMAKE_ARGS -DCMAKE_CXX_COMPILER=${PX_CLANGXX} -DCMAKE_BUILD_TYPE=RelWithDebInfo
               -DPX_SOURCE_DIR=${PROJECT_SOURCE_DIR}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
  add_test(NAME fuzz_smoke
    COMMAND ${PROJECT_SOURCE_DIR}/fuzz/run-all ${PROJECT_BINARY_DIR}/fuzz)
  set_tests_properties(fuzz_smoke PROPERTIES TIMEOUT 900)
endif()
