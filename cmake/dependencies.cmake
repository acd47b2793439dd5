# Imported targets for the third-party libraries, the same names on every platform:
#   deps::imgui   Dear ImGui core (headers include the backends folder)
#   deps::glfw    GLFW 3.3
#   deps::opengl  the system's OpenGL library
# IMGUI_BACKENDS_DIR names the folder holding imgui_impl_glfw.cpp and imgui_impl_opengl2.cpp.
if(WIN32)
  include(dependencies_windows)
  return()
endif()

find_package(PkgConfig REQUIRED)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
pkg_check_modules(GLFW REQUIRED IMPORTED_TARGET glfw3)
find_package(OpenGL REQUIRED)
find_package(Threads REQUIRED)

set(IMGUI_BACKENDS_DIR "/usr/share/doc/libimgui-dev/examples/backends")

add_library(deps::imgui INTERFACE IMPORTED)
target_link_libraries(deps::imgui INTERFACE PkgConfig::IMGUI)
target_include_directories(deps::imgui SYSTEM INTERFACE /usr/include/imgui "${IMGUI_BACKENDS_DIR}")

add_library(deps::glfw INTERFACE IMPORTED)
target_link_libraries(deps::glfw INTERFACE PkgConfig::GLFW)

add_library(deps::opengl INTERFACE IMPORTED)
target_link_libraries(deps::opengl INTERFACE OpenGL::GL)
