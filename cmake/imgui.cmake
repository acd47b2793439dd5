# Dear ImGui 1.86 from Debian's source package `imgui` (tools/fetch-deps unpacks it into
# TARNWICKE_DEPS), compiled the same way for every target. Characters are 32-bit
# (IMGUI_USE_WCHAR32), so text above U+FFFF, emoji among it, survives typing, pasting and drawing.
# Defines deps::imgui, the core, whose include folders hold the backends' headers too, and
# IMGUI_BACKENDS_DIR, the folder of imgui_impl_glfw.cpp and imgui_impl_opengl2.cpp (the driver
# compiles those, with GLFW and OpenGL at hand).
set(IMGUI_DIR "${TARNWICKE_DEPS}/imgui")
set(IMGUI_BACKENDS_DIR "${IMGUI_DIR}/backends")
if(NOT EXISTS "${IMGUI_DIR}/imgui.cpp")
  message(FATAL_ERROR "Dear ImGui's sources are missing in ${IMGUI_DIR}: run tools/fetch-deps")
endif()

# Compiled as it comes, without warnings of ours.
add_library(tarnwicke_imgui STATIC
  "${IMGUI_DIR}/imgui.cpp"
  "${IMGUI_DIR}/imgui_draw.cpp"
  "${IMGUI_DIR}/imgui_tables.cpp"
  "${IMGUI_DIR}/imgui_widgets.cpp"
)
target_compile_definitions(tarnwicke_imgui PUBLIC IMGUI_USE_WCHAR32)
target_include_directories(tarnwicke_imgui SYSTEM PUBLIC "${IMGUI_DIR}" "${IMGUI_BACKENDS_DIR}")
target_compile_options(tarnwicke_imgui PRIVATE -w)
add_library(deps::imgui ALIAS tarnwicke_imgui)
