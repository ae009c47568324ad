# Target helpers shared by every subsystem.
#
# Subsystem units register tests, runtime initialisers and classes from static
# constructors, and a static archive would drop every unit nothing references.
# So a library is either
#  - an OBJECT library whose objects every executable that reaches it links
#    (the optimised tree: the player and the benchmarks are single files), or
#  - with NORVO_SHARED_LIBS (the sanitizer tree), a shared library that every
#    executable reaching it loads, so its constructors run at load and its
#    code is linked once rather than into each of some fifty executables.
# Either way executables link the closure computed once all folders are read.

define_property(TARGET PROPERTY NORVO_PROCESS_OBJECTS
  BRIEF_DOCS "Objects of a library that every executable reaching it holds itself"
  FULL_DOCS "Objects of a library that every executable reaching it holds itself")
define_property(TARGET PROPERTY NORVO_DEPS
  BRIEF_DOCS "Norvo libraries this library builds on"
  FULL_DOCS "Norvo libraries this library builds on")

# Links <name> to the libraries it builds on. Objects are gathered by the
# executables; a shared library also records what it loads, except other
# suite libraries: the loader would start those first, and the suites would
# register out of the order a static link gives them. Their symbols resolve
# at load from the executable, which loads every suite library.
function(_norvo_link_deps name)
  set(deps "")
  foreach(dep ${ARGN})
    if(NORVO_SHARED_LIBS AND dep MATCHES "_tests$")
      if(TARGET ${dep})
        get_target_property(under ${dep} NORVO_DEPS)
        if(under)
          _norvo_link_deps(${name} ${under})
        endif()
      else()
        # Declared in a folder read later.
        cmake_language(EVAL CODE
          "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL _norvo_link_deps [[${name}]] [[${dep}]])")
      endif()
    else()
      list(APPEND deps ${dep})
    endif()
  endforeach()
  if(deps)
    target_link_libraries(${name} PUBLIC ${deps})
  endif()
endfunction()

# norvo_add_library(<name> SOURCES ... [DEPS norvo libs...] [EXTERNAL imported targets...])
function(norvo_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;EXTERNAL" ${ARGN})
  if(NORVO_SHARED_LIBS)
    add_library(${name} SHARED ${ARG_SOURCES})
  else()
    add_library(${name} OBJECT ${ARG_SOURCES})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES NORVO_DEPS "${ARG_DEPS}"
                        UNITY_BUILD ${NORVO_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE ${NORVO_UNITY_BATCH_SIZE})
  if(ARG_DEPS)
    _norvo_link_deps(${name} ${ARG_DEPS})
  endif()
  if(ARG_EXTERNAL)
    target_link_libraries(${name} PUBLIC ${ARG_EXTERNAL})
  endif()
  set_property(GLOBAL APPEND PROPERTY NORVO_LIBRARIES ${name})
  _norvo_take_waiting_units(${name})
endfunction()

# norvo_exempt_from_werror([TARGETS targets...] [SOURCES units... OF target])
# Code we did not write (under External/) and generated code keep their
# warnings, but those do not stop the build.
function(norvo_exempt_from_werror)
  cmake_parse_arguments(ARG "" "OF" "TARGETS;SOURCES" ${ARGN})
  foreach(target ${ARG_TARGETS})
    target_compile_options(${target} PRIVATE -Wno-error)
  endforeach()
  if(ARG_SOURCES)
    _norvo_absolute(sources ${ARG_SOURCES})
    set_property(SOURCE ${sources} TARGET_DIRECTORY ${ARG_OF} APPEND PROPERTY COMPILE_OPTIONS -Wno-error)
  endif()
endfunction()

# Every unit is listed in the CMakeLists.txt of its own folder; a folder
# whose units belong to a library declared elsewhere lists them with
#   norvo_add_sources(<library> units...)
# and its suites with norvo_add_tests(<library> ...). When the library's
# folder is read later, the units wait and join the library as it is
# declared, so the order folders are read in does not matter.
function(norvo_add_sources lib)
  if(TARGET ${lib})
    target_sources(${lib} PRIVATE ${ARGN})
    return()
  endif()
  _norvo_absolute(files ${ARGN})
  set_property(GLOBAL APPEND PROPERTY NORVO_WAITING_SOURCES_${lib} ${files})
  set_property(GLOBAL APPEND PROPERTY NORVO_WAITING_LIBRARIES ${lib})
endfunction()

# The files, relative to the folder being read, as absolute paths.
function(_norvo_absolute out)
  set(files "")
  foreach(src ${ARGN})
    get_filename_component(abs ${src} ABSOLUTE)
    list(APPEND files ${abs})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# Suites waiting for their library: one record per norvo_add_tests call.
function(_norvo_wait_for_library lib)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LABELS;DEPS" ${ARGN})
  get_property(count GLOBAL PROPERTY NORVO_WAITING_TESTS_${lib})
  if(NOT count)
    set(count 0)
  endif()
  _norvo_absolute(sources ${ARG_SOURCES})
  set(call SOURCES ${sources})
  foreach(key LABELS DEPS TIMEOUT)
    if(ARG_${key})
      list(APPEND call ${key} ${ARG_${key}})
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY NORVO_WAITING_TESTS_${lib}_${count} "${call}")
  math(EXPR count "${count} + 1")
  set_property(GLOBAL PROPERTY NORVO_WAITING_TESTS_${lib} ${count})
  set_property(GLOBAL APPEND PROPERTY NORVO_WAITING_LIBRARIES ${lib})
endfunction()

# Waiting units follow the library's own: its sources at once, its suites
# once its folder (with the folder's own suites) has been read.
function(_norvo_take_waiting_units lib)
  get_property(sources GLOBAL PROPERTY NORVO_WAITING_SOURCES_${lib})
  if(sources)
    target_sources(${lib} PRIVATE ${sources})
  endif()
  get_property(count GLOBAL PROPERTY NORVO_WAITING_TESTS_${lib})
  if(count)
    # Deferred arguments are expanded at call time, so bake the name in now.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL _norvo_take_waiting_tests [[${lib}]])")
  else()
    _norvo_stop_waiting(${lib})
  endif()
endfunction()

function(_norvo_take_waiting_tests lib)
  get_property(count GLOBAL PROPERTY NORVO_WAITING_TESTS_${lib})
  math(EXPR last "${count} - 1")
  foreach(index RANGE ${last})
    get_property(call GLOBAL PROPERTY NORVO_WAITING_TESTS_${lib}_${index})
    norvo_add_tests(${lib} ${call})
  endforeach()
  _norvo_stop_waiting(${lib})
endfunction()

function(_norvo_stop_waiting lib)
  get_property(waiting GLOBAL PROPERTY NORVO_WAITING_LIBRARIES)
  list(REMOVE_ITEM waiting ${lib})
  set_property(GLOBAL PROPERTY NORVO_WAITING_LIBRARIES "${waiting}")
endfunction()

# Fails configuration when units wait for a library no folder declared.
function(_norvo_check_waiting_units)
  get_property(waiting GLOBAL PROPERTY NORVO_WAITING_LIBRARIES)
  if(waiting)
    list(REMOVE_DUPLICATES waiting)
    message(FATAL_ERROR "Units are listed for libraries no folder declares: ${waiting}")
  endif()
endfunction()

# norvo_add_tests(<library> SOURCES ... [LABELS extra labels...] [TIMEOUT seconds] [DEPS more libs])
# Builds <library>_tests, an OBJECT library of suites linked into the test host.
# Each test unit is recorded with its CTest labels for suite discovery. A
# call from a folder read before <library> is declared waits for it.
function(norvo_add_tests lib)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LABELS;DEPS" ${ARGN})
  set(name ${lib}_tests)
  if(NOT TARGET ${lib})
    _norvo_wait_for_library(${lib} ${ARGN})
    return()
  endif()
  if(TARGET ${name})
    # Several folders of one library add their units to the same suite library.
    target_sources(${name} PRIVATE ${ARG_SOURCES})
    if(ARG_DEPS)
      get_target_property(deps ${name} NORVO_DEPS)
      list(APPEND deps ${ARG_DEPS})
      set_target_properties(${name} PROPERTIES NORVO_DEPS "${deps}")
      _norvo_link_deps(${name} ${ARG_DEPS})
    endif()
  else()
    norvo_add_library(${name} SOURCES ${ARG_SOURCES} DEPS ${lib} norvo_testing_support ${ARG_DEPS}
                      EXTERNAL PkgConfig::UNITTESTPP)
    set_property(GLOBAL APPEND PROPERTY NORVO_TEST_LIBRARIES ${name})
    if(norvo_instrumented OR NORVO_COVERAGE)
      # Suites are thin callers of the optimised code: unoptimised, they build in half the time.
      target_compile_options(${name} PRIVATE -O0)
    endif()
    if(NORVO_SHARED_LIBS)
      target_link_options(${name} PRIVATE
                          "-Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/SuiteLibrarySymbols.map")
      set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/SuiteLibrarySymbols.map)
    endif()
    if(NORVO_SANITIZE)
      # The undefined-behaviour and use-after-scope checks stay on the
      # libraries' code the suites call; on the suites' own code they more
      # than doubled its compile time.
      target_compile_options(${name} PRIVATE -fno-sanitize=undefined -fno-sanitize-address-use-after-scope)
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

# norvo_add_process_sources(<library> files...)
# Units that must sit in each executable itself, as the replaced global
# operator new and delete: from a shared library they would lose to the
# sanitizer runtime's, which the loader sees first.
function(norvo_add_process_sources lib)
  if(NOT NORVO_SHARED_LIBS)
    target_sources(${lib} PRIVATE ${ARGN})
    return()
  endif()
  _norvo_absolute(files ${ARGN})
  if(TARGET ${lib}_process)
    target_sources(${lib}_process PRIVATE ${files})
  else()
    add_library(${lib}_process OBJECT ${files})
    target_link_libraries(${lib}_process PUBLIC ${lib})
    set_target_properties(${lib} PROPERTIES NORVO_PROCESS_OBJECTS ${lib}_process)
  endif()
endfunction()

function(_norvo_finish_executable exe)
  get_target_property(roots ${exe} NORVO_ROOTS)
  get_target_property(with_tests ${exe} NORVO_WITH_TESTS)
  if(with_tests)
    get_property(tests GLOBAL PROPERTY NORVO_TEST_LIBRARIES)
    if(NORVO_TSAN)
      foreach(suite ${NORVO_TSAN_SUITES})
        if(NOT suite IN_LIST tests)
          message(FATAL_ERROR "NORVO_TSAN_SUITES names ${suite}, which is no suite library")
        endif()
      endforeach()
      set(tests ${NORVO_TSAN_SUITES})
    endif()
    list(APPEND roots ${tests})
  endif()
  _norvo_closure(all ${roots})
  if(NORVO_COVERAGE)
    # What scripts/coverage-report.py counts as the executable's code.
    list(JOIN all "\n" reach)
    file(WRITE ${PROJECT_BINARY_DIR}/coverage/libraries/${exe}.txt "${reach}\n")
  endif()
  if(NORVO_SHARED_LIBS)
    # The loader starts libraries nothing orders in the reverse of the link
    # line: reversed, their static constructors (and so the suites' order)
    # run as they do in a static link.
    list(REVERSE all)
  endif()
  target_link_libraries(${exe} PRIVATE ${all})
  foreach(lib ${all})
    get_target_property(process ${lib} NORVO_PROCESS_OBJECTS)
    if(process)
      target_sources(${exe} PRIVATE $<TARGET_OBJECTS:${process}>)
    endif()
  endforeach()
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

# Writes <tree>/NorvoLibraries.txt: every library norvo_add_library made in
# this tree, one a line, without the suite libraries (<lib>_tests). The check
# of docs/ARCHITECTURE.md (scripts/check-architecture-map.sh) reads it.
function(_norvo_write_library_list)
  get_property(libs GLOBAL PROPERTY NORVO_LIBRARIES)
  get_property(suites GLOBAL PROPERTY NORVO_TEST_LIBRARIES)
  set(text "")
  foreach(lib ${libs})
    if(NOT lib IN_LIST suites)
      string(APPEND text "${lib}\n")
    endif()
  endforeach()
  file(WRITE ${PROJECT_BINARY_DIR}/NorvoLibraries.txt "${text}")
endfunction()

# Writes the table scripts/check-include-layering.py reads, LayeringTable.txt
# in the build tree, one record a line, fields split by "|":
#   root|<folder>                 a folder project includes are taken from
#   library|<name>|<closure>      a norvo library (suite libraries too) and
#                                 every library it reaches, itself included
#   source|<name>|<file>          a unit the library compiles (absolute)
#   owner|<file>|<name>           a project file and the library it belongs to
#   unit|<target>|<file>          a unit another target of the tree compiles
#                                 (executables, plug-ins, outside libraries)
# Ownership: a unit belongs to each library that lists it; a header
# (.h .hpp .inl .inc) belongs to the library that compiles the unit of the
# same stem in the same folder (X.h with X.cpp, X.c or X.cc). A header with
# no such unit is header-only and belongs to no library: the check skips it.
set(NORVO_HEADER_EXTENSIONS h hpp inl inc)

# The units (.c .cc .cpp .cxx) <target> compiles, as absolute paths.
function(_norvo_target_units out target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(found "")
  foreach(src ${sources})
    if(src MATCHES "^\\$<" OR NOT src MATCHES "\\.(c|cc|cpp|cxx)$")
      continue()
    endif()
    get_filename_component(src ${src} ABSOLUTE BASE_DIR ${dir})
    list(APPEND found ${src})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
function(_norvo_write_layering_table)
  get_property(libs GLOBAL PROPERTY NORVO_LIBRARIES)
  set(records "root|${PROJECT_SOURCE_DIR}\nroot|${PROJECT_BINARY_DIR}/generated\n")
  set(owners "")
  foreach(lib ${libs})
    _norvo_closure(reach ${lib})
    string(APPEND records "library|${lib}|${reach}\n")
    set(targets ${lib})
    # Units that go into each executable (norvo_add_process_sources) are the library's too.
    get_target_property(process ${lib} NORVO_PROCESS_OBJECTS)
    if(process)
      list(APPEND targets ${process})
    endif()
    foreach(target ${targets})
      _norvo_target_units(lib_units ${target})
      foreach(src ${lib_units})
        string(APPEND records "source|${lib}|${src}\n")
        string(APPEND owners "owner|${src}|${lib}\n")
        string(REGEX REPLACE "\\.[^./]+$" "" stem ${src})
        foreach(ext ${NORVO_HEADER_EXTENSIONS})
          if(EXISTS ${stem}.${ext})
            string(APPEND owners "owner|${stem}.${ext}|${lib}\n")
          endif()
        endforeach()
      endforeach()
    endforeach()
  endforeach()
  # The units of every other target, for the check that each unit is built
  # (scripts/check-units-listed.py).
  set(units "")
  set(dirs ${PROJECT_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(children DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${children})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(target IN_LIST libs OR type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
        continue()
      endif()
      _norvo_target_units(target_units ${target})
      foreach(src ${target_units})
        string(APPEND units "unit|${target}|${src}\n")
      endforeach()
    endforeach()
  endwhile()
  file(WRITE ${PROJECT_BINARY_DIR}/LayeringTable.txt "${records}${owners}${units}")
endfunction()

# norvo_test_data_path(<Name> <path>)
# Defines TestDataPaths::<Name>() (declared in Runtime/Testing/TestDataPaths.h)
# to return the path. All of them land in one generated unit of
# norvo_test_data_paths: the paths of this checkout reach no other unit, so
# the rest compiles alike in any clone and the compiler cache serves it.
function(norvo_test_data_path name path)
  set_property(GLOBAL APPEND PROPERTY NORVO_TEST_DATA_PATHS "${name}|${path}")
endfunction()

function(_norvo_write_test_data_paths)
  get_property(entries GLOBAL PROPERTY NORVO_TEST_DATA_PATHS)
  set(text "// Written by CMake: paths of this checkout and build tree.\n")
  string(APPEND text "#include \"Runtime/Testing/TestDataPaths.h\"\n\n")
  foreach(entry ${entries})
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 0 name)
    list(GET fields 1 path)
    string(APPEND text "std::string TestDataPaths::${name}() { return \"${path}\"; }\n")
  endforeach()
  # Generated, not configured: paths may name targets ($<TARGET_FILE:...>).
  file(GENERATE OUTPUT ${NORVO_TEST_DATA_PATHS_SOURCE} CONTENT "${text}")
endfunction()

# Batches of NORVO_UNITY_BATCH_SIZE units in source order, named so that the
# batches link, and their static constructors (suites, initialisers, class
# registrations) run, in source order as in a build without batches: CMake's
# own batching links them last to first.
function(_norvo_order_batches)
  if(NOT NORVO_UNITY_BUILD)
    return()
  endif()
  get_property(libs GLOBAL PROPERTY NORVO_LIBRARIES)
  foreach(lib ${libs})
    set_target_properties(${lib} PROPERTIES UNITY_BUILD_MODE GROUP)
    get_target_property(sources ${lib} SOURCES)
    get_target_property(dir ${lib} SOURCE_DIR)
    set(index 0)
    foreach(src ${sources})
      get_filename_component(src ${src} ABSOLUTE BASE_DIR ${dir})
      get_source_file_property(skip ${src} TARGET_DIRECTORY ${lib} SKIP_UNITY_BUILD_INCLUSION)
      if(src MATCHES "\\.(cpp|cc|cxx)$" AND NOT skip)
        math(EXPR batch "${index} / ${NORVO_UNITY_BATCH_SIZE} + 1000")
        set_source_files_properties(${src} TARGET_DIRECTORY ${lib} PROPERTIES UNITY_GROUP "batch${batch}")
        math(EXPR index "${index} + 1")
      endif()
    endforeach()
  endforeach()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/SoftwareRendererLocks.cmake)

# The folder's drawn entries that hold no renderer lock yet take one each
# (cmake/SoftwareRendererLocks.cmake).
function(norvo_share_the_software_renderer)
  get_property(tests DIRECTORY PROPERTY TESTS)
  set(index 0)
  foreach(test ${tests})
    get_test_property(${test} LABELS labels)
    get_test_property(${test} RESOURCE_LOCK locks)
    if("window" IN_LIST labels AND NOT locks)
      norvo_take_a_renderer_lock(${test} ${index})
      math(EXPR index "${index} + 1")
    endif()
  endforeach()
endfunction()
