# Resources, menus, dialogs, common dialogs and help.
px_add_gtest(platform_rc_test SOURCES rc_test.cpp LIBS px_rc_compiler)
target_compile_definitions(platform_rc_test PRIVATE PX_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")

px_add_gtest(platform_ui_test SOURCES ui_test.cpp LIBS px_platform_ui)
px_add_resources(platform_ui_test data/ui_test.rc)

# pxrc itself: a mistake stops it with the file and line, and no output.
add_test(NAME pxrc_rejects_a_bad_script
  COMMAND ${CMAKE_COMMAND} -DPXRC=$<TARGET_FILE:pxrc> -DDIR=${CMAKE_CURRENT_BINARY_DIR}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/pxrc_bad_script.cmake)
