# vexilo_include_folder(TARGET NAME SCOPE)
# Gives TARGET the include folder include/TARGET of the build tree, which
# holds the single link NAME -> src/NAME: "NAME/Header.h" is found there and
# no other folder of src/ is.  With SCOPE PUBLIC or INTERFACE the folder
# reaches every target that links TARGET, so a library sees its own headers
# and those of the libraries it depends on, and nothing else of src/.
function(vexilo_include_folder target name scope)
  set(folder ${CMAKE_BINARY_DIR}/include/${target})
  set(link ${folder}/${name})
  file(MAKE_DIRECTORY ${folder})
  set(linked "")
  if(IS_SYMLINK ${link})
    file(READ_SYMLINK ${link} linked)
  endif()
  if(NOT linked STREQUAL ${CMAKE_SOURCE_DIR}/src/${name})
    file(REMOVE ${link})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${name} ${link} SYMBOLIC)
  endif()
  target_include_directories(${target} ${scope} ${folder})
endfunction()

# vexilo_header_check(TARGET NAME)
# Compiles every header below src/NAME alone, with the include folders
# TARGET gives its users: a header that needs a folder its library does not
# depend on, or leans on what its includer happened to include first, fails
# the build.
function(vexilo_header_check target name)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/src/${name}/*.h)
  if(NOT headers)
    return()
  endif()
  set(checks)
  foreach(header ${headers})
    string(REGEX REPLACE "\\.h$" ".cpp" check ${CMAKE_BINARY_DIR}/header_check/${header})
    file(CONFIGURE OUTPUT ${check} CONTENT "#include \"${header}\"\n")
    list(APPEND checks ${check})
  endforeach()
  add_library(${target}_headers OBJECT ${checks})
  target_link_libraries(${target}_headers PRIVATE ${target})
endfunction()

# vexilo_module(NAME [DEPENDS targets...])
# Builds src/NAME/*.cpp into the static library vexilo_NAME (an interface
# library while the folder has no sources yet), whose include folder shows
# src/NAME and, through DEPENDS, the folders of the libraries it uses.
function(vexilo_module name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${name}/*.cpp)
  if(sources)
    add_library(vexilo_${name} STATIC ${sources})
    vexilo_include_folder(vexilo_${name} ${name} PUBLIC)
    target_link_libraries(vexilo_${name} PUBLIC ${ARG_DEPENDS})
  else()
    add_library(vexilo_${name} INTERFACE)
    vexilo_include_folder(vexilo_${name} ${name} INTERFACE)
    target_link_libraries(vexilo_${name} INTERFACE ${ARG_DEPENDS})
  endif()
  vexilo_header_check(vexilo_${name} ${name})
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
