# The record reader's fuzzer: the fast reader against the plain one.  The
# plain reader is left out of the coverage instrumentation: its branches
# would only steer the fuzzer away from the fast reader's and cost time.
add_library(charge_refreader OBJECT ${PX_SOURCE_DIR}/charge/tests/refreader.cpp)
target_compile_options(charge_refreader PRIVATE -fsanitize=address,undefined -fno-sanitize-recover=undefined)
target_include_directories(charge_refreader PRIVATE ${PX_SOURCE_DIR}/platform/include ${PX_SOURCE_DIR}/platform ${PX_SOURCE_DIR} ${PX_SOURCE_DIR}/charge)
px_add_fuzzer(charge_reader_fuzz
  ${PX_SOURCE_DIR}/charge/fuzz/reader_fuzz.cpp
  $<TARGET_OBJECTS:charge_refreader>
  ${PX_SOURCE_DIR}/charge/reader.cpp
  ${PX_SOURCE_DIR}/charge/datekey.cpp
  ${PX_SOURCE_DIR}/platform/kernel/lstr.cpp
  ${PX_SOURCE_DIR}/platform/kernel/slices.cpp
  ${PX_SOURCE_DIR}/platform/driver.cpp)
target_include_directories(charge_reader_fuzz PRIVATE ${PX_SOURCE_DIR}/charge ${PX_SOURCE_DIR}/charge/tests)
