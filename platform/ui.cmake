# ui: filled in by its own work.
add_library(px_platform_ui INTERFACE)
target_link_libraries(px_platform_ui INTERFACE px_platform_base)
