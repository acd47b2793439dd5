# The third-party libraries, as targets of the same names on every platform:
#   deps::imgui     Dear ImGui core, compiled by us (cmake/imgui.cmake); IMGUI_BACKENDS_DIR
#   deps::freetype  FreeType 2, ImGui's glyph rasterizer
#   deps::glfw      GLFW 3.3
#   deps::opengl    the system's OpenGL library
set(TARNWICKE_DEPS "${PROJECT_SOURCE_DIR}/build/deps"
    CACHE PATH "Folder of the Debian source packages that tools/fetch-deps unpacks")
if(WIN32)
  include(dependencies_windows)
  include(imgui)
  return()
endif()

find_package(PkgConfig REQUIRED)
pkg_check_modules(GLFW REQUIRED IMPORTED_TARGET glfw3)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
add_library(deps::freetype INTERFACE IMPORTED)
target_link_libraries(deps::freetype INTERFACE PkgConfig::FREETYPE)
include(imgui)
find_package(OpenGL REQUIRED)
find_package(Threads REQUIRED)

add_library(deps::glfw INTERFACE IMPORTED)
target_link_libraries(deps::glfw INTERFACE PkgConfig::GLFW)

add_library(deps::opengl INTERFACE IMPORTED)
target_link_libraries(deps::opengl INTERFACE OpenGL::GL)
