# The Windows build's own libraries: GLFW and FreeType, which tools/fetch-deps --windows builds
# from Debian's source packages into TARNWICKE_DEPS, and the system's OpenGL. Defines the same
# targets as the native build (deps::glfw, deps::freetype, deps::opengl, Threads::Threads); with
# tests, GoogleTest built from /usr/src.
set(_glfw "${TARNWICKE_DEPS}/glfw-windows")
set(_freetype "${TARNWICKE_DEPS}/freetype-windows")
foreach(_lib "${_glfw}/lib/libglfw3.a" "${_freetype}/lib/libfreetype.a")
  if(NOT EXISTS "${_lib}")
    message(FATAL_ERROR "${_lib} is missing: run tools/fetch-deps --windows")
  endif()
endforeach()

add_library(deps::freetype STATIC IMPORTED)
set_target_properties(deps::freetype PROPERTIES
  IMPORTED_LOCATION "${_freetype}/lib/libfreetype.a"
  INTERFACE_INCLUDE_DIRECTORIES "${_freetype}/include/freetype2")

set(THREADS_PREFER_PTHREAD_FLAG ON)
find_package(Threads REQUIRED)

add_library(deps::glfw STATIC IMPORTED)
set_target_properties(deps::glfw PROPERTIES
  IMPORTED_LOCATION "${_glfw}/lib/libglfw3.a"
  INTERFACE_INCLUDE_DIRECTORIES "${_glfw}/include"
  INTERFACE_LINK_LIBRARIES gdi32)

add_library(deps::opengl INTERFACE IMPORTED)
target_link_libraries(deps::opengl INTERFACE opengl32)

# GoogleTest from Debian's sources, compiled with the cross compiler. A package redirect makes
# the tests' find_package(GTest) take these targets instead of looking in the sysroot.
if(TARNWICKE_BUILD_TESTS)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
  foreach(_lib gtest gtest_main gmock gmock_main)
    if(NOT TARGET GTest::${_lib})
      add_library(GTest::${_lib} ALIAS ${_lib})
    endif()
  endforeach()
  add_library(GTest::GTest ALIAS gtest)
  add_library(GTest::Main ALIAS gtest_main)
  file(WRITE "${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/gtest-config.cmake" "set(GTest_FOUND TRUE)\n")
  file(WRITE "${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/gtest-config-version.cmake"
       "set(PACKAGE_VERSION 1.12.1)\nset(PACKAGE_VERSION_COMPATIBLE TRUE)\n")
endif()
unset(_glfw)
unset(_freetype)
unset(_lib)
