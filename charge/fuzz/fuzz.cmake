# The record reader's fuzzer: the fast reader against the plain one.
px_add_fuzzer(charge_reader_fuzz
  ${PX_SOURCE_DIR}/charge/fuzz/reader_fuzz.cpp
  ${PX_SOURCE_DIR}/charge/tests/refreader.cpp
  ${PX_SOURCE_DIR}/charge/reader.cpp
  ${PX_SOURCE_DIR}/charge/datekey.cpp
  ${PX_SOURCE_DIR}/platform/kernel/lstr.cpp)
target_include_directories(charge_reader_fuzz PRIVATE ${PX_SOURCE_DIR}/charge ${PX_SOURCE_DIR}/charge/tests)
