# Windows, messages, painting, GDI and fonts (px_platform_window), and the
# program's entry point (px_platform_main, kept apart so tests have their own).
find_package(PkgConfig REQUIRED)
pkg_check_modules(PX_FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
find_package(X11 REQUIRED)

# The font aliases are built into the program, so a copy of the executable
# alone finds its fonts.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fonts/paxmora-fonts.conf)
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/fonts/paxmora-fonts.conf PX_FONTS_CONF)
configure_file(fonts/fonts_conf.cpp.in ${CMAKE_CURRENT_BINARY_DIR}/fonts_conf.cpp @ONLY)

add_library(px_platform_window STATIC
  window.cpp message.cpp qtwindow.cpp qtwindow.h window_internal.h gdi_internal.h
  gdi.cpp font.cpp fontmatch.cpp ${CMAKE_CURRENT_BINARY_DIR}/fonts_conf.cpp)
target_link_libraries(px_platform_window PUBLIC px_platform_base px_platform_ui PRIVATE PkgConfig::PX_FONTCONFIG)

add_library(px_platform_main STATIC main.cpp x11display.cpp)
target_link_libraries(px_platform_main PUBLIC px_platform PRIVATE X11::X11)
