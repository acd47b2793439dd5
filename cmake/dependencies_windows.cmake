# The third-party libraries for the Windows build, from Debian source packages that
# tools/fetch-windows-deps unpacks (and GLFW, which it builds) into TARNWICKE_WINDOWS_DEPS.
# Defines the same targets as the native build: deps::imgui, deps::glfw, deps::opengl,
# Threads::Threads, and IMGUI_BACKENDS_DIR; with tests, GoogleTest built from /usr/src.
set(TARNWICKE_WINDOWS_DEPS "${PROJECT_SOURCE_DIR}/build/windows-deps"
    CACHE PATH "Folder filled by tools/fetch-windows-deps")
set(_deps "${TARNWICKE_WINDOWS_DEPS}")
if(NOT EXISTS "${_deps}/imgui/imgui.cpp" OR NOT EXISTS "${_deps}/glfw/lib/libglfw3.a")
  message(FATAL_ERROR "Windows dependencies missing in ${_deps}: run tools/fetch-windows-deps")
endif()

set(THREADS_PREFER_PTHREAD_FLAG ON)
find_package(Threads REQUIRED)

# Dear ImGui's core, compiled here as it comes (no warnings of ours on it).
set(IMGUI_DIR "${_deps}/imgui")
set(IMGUI_BACKENDS_DIR "${IMGUI_DIR}/backends")
add_library(tarnwicke_imgui STATIC
  "${IMGUI_DIR}/imgui.cpp"
  "${IMGUI_DIR}/imgui_demo.cpp"
  "${IMGUI_DIR}/imgui_draw.cpp"
  "${IMGUI_DIR}/imgui_tables.cpp"
  "${IMGUI_DIR}/imgui_widgets.cpp"
)
target_include_directories(tarnwicke_imgui SYSTEM PUBLIC "${IMGUI_DIR}" "${IMGUI_BACKENDS_DIR}")
target_compile_options(tarnwicke_imgui PRIVATE -w)
add_library(deps::imgui INTERFACE IMPORTED)
target_link_libraries(deps::imgui INTERFACE tarnwicke_imgui)

add_library(deps::glfw STATIC IMPORTED)
set_target_properties(deps::glfw PROPERTIES
  IMPORTED_LOCATION "${_deps}/glfw/lib/libglfw3.a"
  INTERFACE_INCLUDE_DIRECTORIES "${_deps}/glfw/include"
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
unset(_deps)
