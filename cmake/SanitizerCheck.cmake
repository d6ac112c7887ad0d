# sanitizer_runtime_loaded: starts every program of the build tree (the three programs, every test
# program, the fuzz replays, the stand-ins built here) and fails unless the sanitizer runtime of
# BVWINS_SANITIZE is loaded in each (cmake/check_sanitizer_runtime.py). `make test` in CI runs it
# before the suite, so that the one build of CI is known to be sanitized.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(_programs "")
bv_all_targets(_targets)
foreach(_t IN LISTS _targets)
  get_target_property(_type ${_t} TYPE)
  if(_type STREQUAL "EXECUTABLE")
    list(APPEND _programs "$<TARGET_FILE:${_t}>")
  endif()
endforeach()
add_test(NAME sanitizer_runtime_loaded
         COMMAND Python3::Interpreter "${CMAKE_SOURCE_DIR}/cmake/check_sanitizer_runtime.py"
                 ${BVWINS_SANITIZE} ${_programs})
set_tests_properties(sanitizer_runtime_loaded PROPERTIES TIMEOUT 900)
