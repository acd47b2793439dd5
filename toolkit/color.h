// Theme colours in ImGui's forms. An 8-bit channel is the 16-bit one's high byte, so
// Rgba::grey8(150) becomes exactly 150 and white exactly 255.
#pragma once

#include <imgui.h>

#include "toolkit/theme.h"

namespace toolkit {

constexpr ImU32 toImU32(Rgba c) {
  return IM_COL32(c.r >> 8, c.g >> 8, c.b >> 8, c.a >> 8);
}

inline ImVec4 toImVec4(Rgba c) {
  return {static_cast<float>(c.r >> 8) / 255.0f, static_cast<float>(c.g >> 8) / 255.0f,
          static_cast<float>(c.b >> 8) / 255.0f, static_cast<float>(c.a >> 8) / 255.0f};
}

}  // namespace toolkit
