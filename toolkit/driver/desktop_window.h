// The application's window and its event loop, on GLFW. Main (UI) thread only.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "toolkit/app.h"
#include "toolkit/driver/input_queue.h"
#include "toolkit/focus_order.h"
#include "toolkit/ui_queue.h"

struct GLFWwindow;

namespace toolkit::driver {

class ImguiSession;
class LoopSignal;
struct LoopStep;

// Frames drawn after anything happens, so that hover, focus and layout settle.
inline constexpr int kSettleFrames = 3;
// Queued UI work run between two looks at input at most, so a flood never holds up typing; frames
// are paced by the display's refresh (see FramePacer).
inline constexpr auto kWorkBudget = std::chrono::milliseconds(8);

class DesktopWindow : public Window {
 public:
  // settings, queue and signal must outlive the window.
  DesktopWindow(std::string title, const Settings& settings, UiQueue& queue, LoopSignal& signal);
  // The teardown of the window and its drawing state: showAndRun leaves them standing.
  ~DesktopWindow() override;

  // Takes effect at the start of the next frame, so content replaced from inside a frame
  // (a submit handler) stays alive until that frame is done.
  void setContent(std::shared_ptr<Widget> content) override;
  void showAndRun() override;

 private:
  void open();
  void close();
  bool shouldEnd() const;
  void waitForEvents(const LoopStep& step);
  static int displayRefreshRate();
  void requestFrames() { framesWanted_ = kSettleFrames; }
  float contentScale() const;
  Context frameContext(const Theme& theme);
  void takeNewContent();
  // Screen coordinates (pixels on X11 and Windows).
  struct Size {
    int width = 0, height = 0;
  };
  // Makes the content's minimum size the window's, and resizes the window to `size` (its
  // current size when none), grown to that minimum.
  void fitContent(const Context& ctx, std::optional<Size> size);
  void drawOneFrame();

  static DesktopWindow& of(GLFWwindow* window);
  void installCallbacks();

  std::string title_;
  const Settings& settings_;
  UiQueue& queue_;
  LoopSignal& signal_;

  GLFWwindow* window_ = nullptr;
  std::unique_ptr<ImguiSession> session_;
  InputQueue input_;
  FocusOrder focus_;
  int framesWanted_ = 0;

  std::shared_ptr<Widget> content_;
  std::shared_ptr<Widget> newContent_;
  bool hasNewContent_ = false;
  bool fitPending_ = false;  // fit the window to the content's minimum size next frame
};

}  // namespace toolkit::driver
