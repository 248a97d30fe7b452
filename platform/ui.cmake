# Resources, menus, dialog boxes, common dialogs and help.
add_library(px_platform_ui STATIC menus.cpp)
target_link_libraries(px_platform_ui PUBLIC px_platform_base)
