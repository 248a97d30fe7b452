# The Debian package: `cmake --workflow --preset package` configures, builds
# (with Debian's hardened build flags, cmake/buildflags.cmake)
# and writes build/package/paxmora_<version>_<arch>.deb with CPack.  Its
# dependencies are what dpkg-shlibdeps finds the executable linked against,
# plus what it loads at run time without linking: the mincho and Konatu
# fonts its windows are drawn in, the gothic of its menus and dialogs, and
# Qt's Japanese texts for the toolkit's buttons.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME paxmora)
set(CPACK_PACKAGE_VERSION 1.00)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "Paxmora developers <paxmora@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "bar graph of the last 30 days of charges from Zov's record file")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Paxmora reads the charge record file that the logging program Zov writes,
one line per charge in yen, and shows in one small window a bar graph of
the sums of the last 30 days and a summary of the daily average, today,
last month and this month, each in a colour the user picks.  Started with
-L it also writes these figures, every day listed, to a text report.
.
All its text is Japanese.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-mincho, fonts-ipafont-gothic, fonts-konatu, qt6-translations-l10n")
# Needed only on a Wayland session without XWayland.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-wayland")
include(CPack)

# The documents every Debian package carries (the changelog compressed
# without a time stamp).
set(px_doc ${CMAKE_INSTALL_DATAROOTDIR}/doc/paxmora)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/deb/copyright DESTINATION ${px_doc})
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/changelog.Debian.gz
  COMMAND gzip -9nc ${CMAKE_CURRENT_LIST_DIR}/deb/changelog > ${CMAKE_BINARY_DIR}/changelog.Debian.gz
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/deb/changelog)
add_custom_target(px_deb_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.Debian.gz)
install(FILES ${CMAKE_BINARY_DIR}/changelog.Debian.gz DESTINATION ${px_doc})
