# Target helpers shared by every subsystem.
#
# Subsystem libraries are OBJECT libraries: their units register tests, runtime
# initialisers and classes from static constructors, and a static archive would
# drop every unit nothing references. Executables therefore link the object
# files of every library they reach, computed once all folders are read.

define_property(TARGET PROPERTY NORVO_DEPS
  BRIEF_DOCS "Norvo libraries this library builds on"
  FULL_DOCS "Norvo libraries this library builds on")

# norvo_add_library(<name> SOURCES ... [DEPS norvo libs...] [EXTERNAL imported targets...])
function(norvo_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;EXTERNAL" ${ARGN})
  add_library(${name} OBJECT ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES NORVO_DEPS "${ARG_DEPS}")
  if(ARG_DEPS)
    # Usage requirements only; objects are gathered by the executables.
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
  if(ARG_EXTERNAL)
    target_link_libraries(${name} PUBLIC ${ARG_EXTERNAL})
  endif()
  set_property(GLOBAL APPEND PROPERTY NORVO_LIBRARIES ${name})
endfunction()

# norvo_add_tests(<library> SOURCES ... [LABELS extra labels...] [TIMEOUT seconds] [DEPS more libs])
# Builds <library>_tests, an OBJECT library of suites linked into the test host.
# Each test unit is recorded with its CTest labels for suite discovery.
function(norvo_add_tests lib)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LABELS;DEPS" ${ARGN})
  set(name ${lib}_tests)
  if(TARGET ${name})
    # Several folders of one library add their units to the same suite library.
    target_sources(${name} PRIVATE ${ARG_SOURCES})
    if(ARG_DEPS)
      get_target_property(deps ${name} NORVO_DEPS)
      list(APPEND deps ${ARG_DEPS})
      set_target_properties(${name} PROPERTIES NORVO_DEPS "${deps}")
      target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    endif()
  else()
    norvo_add_library(${name} SOURCES ${ARG_SOURCES} DEPS ${lib} norvo_testing_support ${ARG_DEPS}
                      EXTERNAL PkgConfig::UNITTESTPP)
    set_property(GLOBAL APPEND PROPERTY NORVO_TEST_LIBRARIES ${name})
    if(NORVO_SANITIZE)
      # Suites are thin callers of the optimised code: unoptimised, they build in half the time.
      target_compile_options(${name} PRIVATE -O0)
    endif()
  endif()
  string(REGEX REPLACE "^norvo_" "" label ${lib})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  list(PREPEND ARG_LABELS ${label})
  list(JOIN ARG_LABELS "," labels)
  foreach(src ${ARG_SOURCES})
    get_filename_component(abs ${src} ABSOLUTE)
    set_property(GLOBAL APPEND PROPERTY NORVO_TEST_UNITS "${abs}|${labels}|${ARG_TIMEOUT}")
  endforeach()
endfunction()

function(_norvo_closure out)
  set(seen "")
  set(stack ${ARGN})
  while(stack)
    list(POP_FRONT stack lib)
    if(lib IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${lib})
    get_target_property(deps ${lib} NORVO_DEPS)
    if(deps)
      list(APPEND stack ${deps})
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Fails configuration when library dependencies form a cycle.
function(_norvo_check_cycles)
  get_property(libs GLOBAL PROPERTY NORVO_LIBRARIES)
  foreach(lib ${libs})
    get_target_property(deps ${lib} NORVO_DEPS)
    if(NOT deps)
      continue()
    endif()
    _norvo_closure(reach ${deps})
    if(lib IN_LIST reach)
      message(FATAL_ERROR "Library dependency cycle through ${lib}")
    endif()
  endforeach()
endfunction()

function(_norvo_finish_executable exe)
  get_target_property(roots ${exe} NORVO_ROOTS)
  get_target_property(with_tests ${exe} NORVO_WITH_TESTS)
  if(with_tests)
    get_property(tests GLOBAL PROPERTY NORVO_TEST_LIBRARIES)
    list(APPEND roots ${tests})
  endif()
  _norvo_closure(all ${roots})
  target_link_libraries(${exe} PRIVATE ${all})
endfunction()

# norvo_add_executable(<name> SOURCES ... LIBS roots... [WITH_TESTS])
# Links the objects of the roots and of everything they build on; with
# WITH_TESTS also every suite library.
function(norvo_add_executable name)
  cmake_parse_arguments(ARG "WITH_TESTS" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  # Exported symbols let native stack traces name the engine's own functions.
  set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
  set_target_properties(${name} PROPERTIES NORVO_ROOTS "${ARG_LIBS}" NORVO_WITH_TESTS "${ARG_WITH_TESTS}")
  # Deferred arguments are expanded at call time, so bake the name in now.
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL _norvo_finish_executable [[${name}]])")
endfunction()

# Writes the table CTest uses to label and time each discovered suite.
function(_norvo_write_test_units)
  get_property(units GLOBAL PROPERTY NORVO_TEST_UNITS)
  set(text "")
  foreach(u ${units})
    string(APPEND text "${u}\n")
  endforeach()
  file(WRITE ${PROJECT_BINARY_DIR}/NativeTestUnits.txt "${text}")
endfunction()
