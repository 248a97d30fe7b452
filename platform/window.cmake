# window: filled in by its own work.
add_library(px_platform_window INTERFACE)
target_link_libraries(px_platform_window INTERFACE px_platform_base)
