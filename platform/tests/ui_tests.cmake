# Resources, menus, dialogs, common dialogs and help.
px_add_gtest(platform_rc_test SOURCES rc_test.cpp LIBS px_rc_compiler)
target_compile_definitions(platform_rc_test PRIVATE PX_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")

px_add_gtest(platform_ui_test SOURCES ui_test.cpp menu_test.cpp LIBS px_platform)
px_add_resources(platform_ui_test data/ui_test.rc)

# pxrc itself: a mistake stops it with the file and line, and no output.
add_test(NAME pxrc_rejects_a_bad_script
  COMMAND ${CMAKE_COMMAND} -DPXRC=$<TARGET_FILE:pxrc> -DDIR=${CMAKE_CURRENT_BINARY_DIR}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/pxrc_bad_script.cmake)

# On a real X11 server: a small program with the test menu, driven by xdotool.
add_executable(pxui_menu_check menu_e2e_app.cpp)
target_link_libraries(pxui_menu_check PRIVATE px_platform_main)
px_add_resources(pxui_menu_check data/ui_test.rc)
px_add_gtest(platform_ui_x11_test SOURCES ui_x11_test.cpp x11_client.cpp LIBS Qt6::Core X11::X11)
target_compile_definitions(platform_ui_x11_test PRIVATE PX_MENU_CHECK_APP="$<TARGET_FILE:pxui_menu_check>")
add_dependencies(platform_ui_x11_test pxui_menu_check)
# Tests that type into windows of the one test Xvfb take turns, or one
# could steal the other's keyboard focus.
set_property(TEST platform_ui_x11_test APPEND PROPERTY RESOURCE_LOCK xvfb)
if(TEST platform_x11_test)
  set_property(TEST platform_x11_test APPEND PROPERTY RESOURCE_LOCK xvfb)
endif()
