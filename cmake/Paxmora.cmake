# Helpers shared by every directory.

# The program's own directories keep UTF-8 sources and get Shift-JIS text.
function(px_program_target target)
  target_compile_options(${target} PRIVATE -finput-charset=UTF-8 -fexec-charset=CP932)
endfunction()

# px_add_gtest(name SOURCES a.cpp ... LIBS lib ... [CP932] [NO_TOOLKIT])
# One GoogleTest binary, run as one CTest test on Qt's offscreen platform,
# or with NO_TOOLKIT on the null driver without Qt Widgets or a QApplication.
function(px_add_gtest name)
  cmake_parse_arguments(T "CP932;NO_TOOLKIT" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(T_NO_TOOLKIT)
    target_link_libraries(${name} PRIVATE ${T_LIBS} px_test_main_null GTest::gtest)
  else()
    target_link_libraries(${name} PRIVATE ${T_LIBS} px_test_main GTest::gtest)
  endif()
  if(T_CP932)
    px_program_target(${name})
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;PX_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    TIMEOUT 600)
endfunction()
