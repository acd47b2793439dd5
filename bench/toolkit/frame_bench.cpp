// Headless frame cost of a chat-like view: the list's cost follows its height, not its length.
// Run: build/default/bench/toolkit/toolkit_bench
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <memory>
#include <string>

#include "toolkit/fonts.h"
#include "toolkit/frame.h"
#include "toolkit/line_text.h"
#include "toolkit/widgets.h"

namespace toolkit {
namespace {

// A headless context whose stand-in renderer takes every texture request without drawing.
struct Ui {
  std::shared_ptr<const Theme> theme = defaultTheme();
  ImGuiContext* context = ImGui::CreateContext();
  GlyphCache glyphs{*ImGui::GetIO().Fonts};

  Ui() {
    ImGuiIO& io = ImGui::GetIO();
    configureIo(io);
    io.BackendFlags |= ImGuiBackendFlags_RendererHasTextures;
    glyphs.load(*theme);
    io.DisplaySize = {800, 600};
    io.DeltaTime = 1.0f / 60;
  }
  ~Ui() { ImGui::DestroyContext(context); }

  void frame(Widget& root) {
    const Context ctx{*theme};
    ImGui::NewFrame();
    applyTheme(ImGui::GetStyle(), ctx);
    drawFrame(root, ctx);
    ImGui::Render();
    for (ImTextureData* texture : ImGui::GetPlatformIO().Textures) {
      if (texture->Status == ImTextureStatus_WantCreate) texture->SetTexID(1);
      if (texture->Status == ImTextureStatus_WantDestroy) {
        texture->SetTexID(ImTextureID_Invalid);
        texture->SetStatus(ImTextureStatus_Destroyed);
      } else {
        texture->SetStatus(ImTextureStatus_OK);
      }
    }
    glyphs.trim();
  }
};

void BM_ChatFrame(benchmark::State& state) {
  Ui ui;
  const std::int64_t rows = state.range(0);
  auto list = std::make_shared<List>(
      [rows] { return rows; },
      [] { return std::make_shared<Padded>(std::make_shared<CanvasText>("", Rgba::white(), 16)); },
      [](std::int64_t index, Widget& row) {
        auto& text = static_cast<CanvasText&>(*static_cast<Padded&>(row).child());
        text.setText("kel: message number " + std::to_string(index));
        text.setColor(index % 2 ? Rgba::white() : Rgba::grey8(150));
      });
  auto entry = std::make_shared<Entry>();
  entry->setPlaceholder("kel dorny");
  auto input = std::make_shared<Border>(nullptr, nullptr, nullptr,
                                        std::make_shared<Button>("Update", [] {}), entry);
  Border root(nullptr, input, nullptr, nullptr, list);
  ui.frame(root);
  ImGui::GetIO().AddMousePosEvent(100, 100);
  float wheel = -1;
  for (auto _ : state) {
    // Scroll down and back up a notch a frame, so rows keep coming into view.
    ImGui::GetIO().AddMouseWheelEvent(0, wheel);
    wheel = -wheel;
    ui.frame(root);
  }
}
BENCHMARK(BM_ChatFrame)->Arg(10)->Arg(100)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

// One visible row whose content is state.range(0) bytes long, filled anew each frame as a
// whole-list refresh does when a message arrives. Goal: 300 MB costs at most 1.2 times 100 bytes.
void BM_LongRowFrame(benchmark::State& state) {
  Ui ui;
  const std::string content(static_cast<std::size_t>(state.range(0)), 'w');
  auto list = std::make_shared<List>(
      [] { return std::int64_t{1}; },
      [] { return std::make_shared<Padded>(std::make_shared<CanvasText>("", Rgba::white(), 16)); },
      [&content](std::int64_t, Widget& row) {
        auto& text = static_cast<CanvasText&>(*static_cast<Padded&>(row).child());
        text.setText(lineText({"kel: ", content}));
      });
  ui.frame(*list);
  for (auto _ : state) {
    list->refresh();
    ui.frame(*list);
  }
}
BENCHMARK(BM_LongRowFrame)->Arg(100)->Arg(1 << 20)->Arg(300 << 20)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace toolkit
