# Collects the C++ sources below a directory (headers included so that AUTOMOC sees them).
function(bv_glob_sources out dir)
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS
       "${dir}/*.cpp" "${dir}/*.h")
  set(${out} ${_src} PARENT_SCOPE)
endfunction()

# Adds every direct subdirectory of the current source directory that holds a CMakeLists.txt.
function(bv_add_subdirectories)
  file(GLOB _children LIST_DIRECTORIES true CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*")
  list(SORT _children)
  foreach(_child IN LISTS _children)
    if(IS_DIRECTORY "${_child}" AND EXISTS "${_child}/CMakeLists.txt")
      add_subdirectory("${_child}")
    endif()
  endforeach()
endfunction()

# Every target defined in the project's directories (call at the end of the top CMakeLists.txt).
function(bv_all_targets out)
  set(_all "")
  set(_dirs "${CMAKE_SOURCE_DIR}")
  while(_dirs)
    list(POP_FRONT _dirs _dir)
    get_property(_targets DIRECTORY "${_dir}" PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND _all ${_targets})
    get_property(_children DIRECTORY "${_dir}" PROPERTY SUBDIRECTORIES)
    list(APPEND _dirs ${_children})
  endwhile()
  set(${out} ${_all} PARENT_SCOPE)
endfunction()
