# Helpers shared by every directory.

# The program's own directories keep UTF-8 sources and get Shift-JIS text.
function(px_program_target target)
  target_compile_options(${target} PRIVATE -finput-charset=UTF-8 -fexec-charset=CP932)
endfunction()

# px_add_gtest(name SOURCES a.cpp ... LIBS lib ... [CP932])
# One GoogleTest binary, run as one CTest test on Qt's offscreen platform.
function(px_add_gtest name)
  cmake_parse_arguments(T "CP932" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} px_test_main GTest::gtest)
  if(T_CP932)
    px_program_target(${name})
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;PX_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    TIMEOUT 600)
endfunction()
