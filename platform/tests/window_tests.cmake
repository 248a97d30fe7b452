px_add_gtest(platform_gdi_test SOURCES gdi_test.cpp LIBS px_platform_window)
