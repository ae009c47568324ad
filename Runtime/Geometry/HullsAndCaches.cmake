# Light hulls and frustum bounds, areas and clipping, game-object bounds and
# the particle plane-collider cache.
target_sources(norvo_math PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AABBUtility.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BoundingUtils.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ComputionalGeometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlaneColliderCache.cpp)

norvo_add_tests(norvo_math SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/AABBUtilityTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BoundingUtilsTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ComputionalGeometryTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IntersectionReferenceTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlaneColliderCacheTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlaneTests.cpp)

if(NORVO_SANITIZE)
  # Cell indices come from arbitrary floats; catch any conversion that is not
  # range-checked first (this check is not part of -fsanitize=undefined).
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/PlaneColliderCache.cpp TARGET_DIRECTORY norvo_math
                              PROPERTIES COMPILE_OPTIONS -fsanitize=float-cast-overflow)
endif()
