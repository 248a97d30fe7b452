px_add_gtest(platform_gdi_test SOURCES gdi_test.cpp LIBS px_platform_window)
px_add_gtest(platform_window_test SOURCES window_test.cpp LIBS px_platform_window)
target_include_directories(platform_window_test PRIVATE ${PROJECT_SOURCE_DIR}/platform)

# The X11 tests run a tiny program on the platform against the test Xvfb.
add_executable(px_window_probe window_probe.cpp)
target_link_libraries(px_window_probe PRIVATE px_platform_main)
px_add_gtest(platform_x11_test SOURCES x11_test.cpp x11_client.cpp LIBS px_platform_base X11::X11)
target_compile_definitions(platform_x11_test PRIVATE PX_PROBE="$<TARGET_FILE:px_window_probe>")
add_dependencies(platform_x11_test px_window_probe)
