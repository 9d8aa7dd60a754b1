# vexilo_module(NAME [DEPENDS targets...])
# Builds src/NAME/*.cpp into the static library vexilo_NAME (an interface
# library while the folder has no sources yet).
function(vexilo_module name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${name}/*.cpp)
  if(sources)
    add_library(vexilo_${name} STATIC ${sources})
    target_include_directories(vexilo_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(vexilo_${name} PUBLIC ${ARG_DEPENDS})
  else()
    add_library(vexilo_${name} INTERFACE)
    target_include_directories(vexilo_${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(vexilo_${name} INTERFACE ${ARG_DEPENDS})
  endif()
endfunction()

# vexilo_test(NAME LIBS targets...)
# Builds tests/NAME/*.cpp into test_NAME, linked with GoogleTest and the
# shared test support library; its tests carry the label NAME.
function(vexilo_test name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${name}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE ${ARG_LIBS} vexilo_test_support GTest::gtest GTest::gtest_main)
  target_compile_definitions(test_${name} PRIVATE VEXILO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(test_${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES LABELS ${name} TIMEOUT 300
    DISCOVERY_TIMEOUT 60)
endfunction()
