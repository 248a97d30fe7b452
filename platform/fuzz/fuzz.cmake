# The profile file parser and editor on arbitrary bytes.
px_add_fuzzer(ini_parser_fuzz
  ${PX_SOURCE_DIR}/platform/fuzz/ini_parser_fuzz.cpp
  ${PX_SOURCE_DIR}/platform/kernel/inifile.cpp)
