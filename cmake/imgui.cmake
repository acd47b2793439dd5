# Dear ImGui 1.92 from Debian's source package `imgui` (tools/fetch-deps unpacks it into
# TARNWICKE_DEPS), compiled the same way for every target:
# - 32-bit characters (IMGUI_USE_WCHAR32), so text above U+FFFF, emoji among it, survives typing,
#   pasting and drawing;
# - 32-bit draw indices: the OpenGL 2 backend cannot offset vertices, so with 16-bit ones a draw
#   list past 65,536 vertices would draw other rows' triangles;
# - FreeType rasterizes glyphs (misc/freetype), one at a time as they are first drawn.
# Needs deps::freetype. Defines deps::imgui, the core, whose include folders hold the backends'
# headers too, and IMGUI_BACKENDS_DIR, the folder of imgui_impl_glfw.cpp and
# imgui_impl_opengl2.cpp (the driver compiles those, with GLFW and OpenGL at hand).
set(IMGUI_DIR "${TARNWICKE_DEPS}/imgui")
set(IMGUI_BACKENDS_DIR "${IMGUI_DIR}/backends")
if(NOT EXISTS "${IMGUI_DIR}/misc/freetype/imgui_freetype.cpp")
  message(FATAL_ERROR "Dear ImGui 1.92's sources are missing in ${IMGUI_DIR}: run tools/fetch-deps "
                      "(after `rm -rf ${IMGUI_DIR}` if an older release is there)")
endif()

# Compiled as it comes, without warnings of ours.
add_library(tarnwicke_imgui STATIC
  "${IMGUI_DIR}/imgui.cpp"
  "${IMGUI_DIR}/imgui_draw.cpp"
  "${IMGUI_DIR}/imgui_tables.cpp"
  "${IMGUI_DIR}/imgui_widgets.cpp"
  "${IMGUI_DIR}/misc/freetype/imgui_freetype.cpp"
)
target_compile_definitions(tarnwicke_imgui PUBLIC
  IMGUI_USE_WCHAR32
  "ImDrawIdx=unsigned int"
  IMGUI_ENABLE_FREETYPE
  IMGUI_DISABLE_OBSOLETE_FUNCTIONS)
target_include_directories(tarnwicke_imgui SYSTEM PUBLIC
  "${IMGUI_DIR}" "${IMGUI_BACKENDS_DIR}" "${IMGUI_DIR}/misc/freetype")
target_link_libraries(tarnwicke_imgui PUBLIC deps::freetype)
target_compile_options(tarnwicke_imgui PRIVATE -w)
add_library(deps::imgui ALIAS tarnwicke_imgui)
