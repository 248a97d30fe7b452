# Debian's build flags, as dpkg-buildflags gives them with every hardening
# feature on, for the package build (PX_DEB_BUILDFLAGS, the `package`
# preset): fortified C library calls, the stack protector, full RELRO with
# immediate binding.  Executables are position independent, GCC's default
# on Debian.
option(PX_DEB_BUILDFLAGS "Build with Debian's hardened build flags (dpkg-buildflags)" OFF)
if(PX_DEB_BUILDFLAGS)
  find_program(PX_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
  function(px_deb_buildflag name out)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${PX_DPKG_BUILDFLAGS} --get ${name}
                    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    set(${out} "${flags}" PARENT_SCOPE)
  endfunction()
  px_deb_buildflag(CPPFLAGS px_cppflags)
  px_deb_buildflag(CXXFLAGS px_cxxflags)
  px_deb_buildflag(LDFLAGS px_ldflags)
  string(APPEND CMAKE_CXX_FLAGS " ${px_cppflags} ${px_cxxflags}")
  string(APPEND CMAKE_EXE_LINKER_FLAGS " ${px_ldflags}")
  string(APPEND CMAKE_SHARED_LINKER_FLAGS " ${px_ldflags}")
  string(APPEND CMAKE_MODULE_LINKER_FLAGS " ${px_ldflags}")
endif()
