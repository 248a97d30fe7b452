# Private profile files and the module file name.  The format itself
# (inifile.cpp) needs no toolkit, so the fuzzer can build it alone.
add_library(px_platform_profile STATIC profile.cpp inifile.cpp module.cpp)
target_link_libraries(px_platform_profile PUBLIC px_platform_base)
