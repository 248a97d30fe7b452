# profile: filled in by its own work.
add_library(px_platform_profile INTERFACE)
target_link_libraries(px_platform_profile INTERFACE px_platform_base)
