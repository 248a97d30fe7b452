# Resources, menus, dialog boxes, common dialogs and help.

# The resource compiler, a host tool run while building.
add_library(px_rc_compiler STATIC rc/parse.cpp rc/generate.cpp)
target_include_directories(px_rc_compiler PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/rc)
set_target_properties(px_rc_compiler PROPERTIES AUTOMOC OFF)
add_executable(pxrc rc/main.cpp)
target_link_libraries(pxrc PRIVATE px_rc_compiler)
set_target_properties(pxrc PROPERTIES AUTOMOC OFF)

add_library(px_platform_ui STATIC
  resources.cpp menus.cpp dialogbox.cpp commdlg.cpp help.cpp)
target_link_libraries(px_platform_ui PUBLIC px_platform_base px_platform_window px_platform_profile)

# px_add_resources(target script.rc)
# Compiles a resource script into tables linked into `target`, which links
# px_platform (or px_platform_ui) itself.  A mistake in the script stops the
# build with its file and line.
function(px_add_resources target script)
  get_filename_component(path ${script} ABSOLUTE)
  get_filename_component(stem ${script} NAME_WE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_${stem}_rc.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND pxrc ${path} ${out} ${out}.d
    DEPENDS pxrc ${path}
    DEPFILE ${out}.d
    COMMENT "Compiling resources ${script}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
  # Only the tables' own header; the target's link line is left as it is.
  set_source_files_properties(${out} PROPERTIES INCLUDE_DIRECTORIES ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
endfunction()
