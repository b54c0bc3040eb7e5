# Applied to every target of ours through sky_library / sky_executable.
function(sky_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(EMSCRIPTEN)
    # The Coroutines TS header of the browser build's compiler warns that it is going away, and
    # the arguments of EM_ASM's inline JavaScript are written $0, $1.
    target_compile_options(${target} PRIVATE -Wno-deprecated-experimental-coroutine
                                             -Wno-dollar-in-identifier-extension)
  endif()
  if(SKY_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# A library made of every .cpp below the given folders (relative to the current source dir).
function(sky_library name)
  cmake_parse_arguments(A "" "" "DIRS;PUBLIC;PRIVATE" ${ARGN})
  set(srcs)
  foreach(d ${A_DIRS})
    file(GLOB_RECURSE s CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp)
    list(APPEND srcs ${s})
  endforeach()
  if(NOT srcs)
    # Folders fill up over time; an empty library still links.
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${stub} "")
    set(srcs ${stub})
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_PUBLIC} PRIVATE ${A_PRIVATE})
  sky_warnings(${name})
endfunction()

# One GoogleTest executable per test folder, every *_test.cpp in it.
function(sky_test_dir name dir)
  file(GLOB_RECURSE s CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*_test.cpp)
  if(NOT s)
    return()
  endif()
  add_executable(${name} ${s})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE SKY_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  sky_warnings(${name})
  # One environment entry at most: gtest_discover_tests passes a list on as separate arguments.
  if(SKY_TEST_EXTRA_ENV)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "${SKY_TEST_EXTRA_ENV}")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
