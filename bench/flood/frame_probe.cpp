// Preloaded (LD_PRELOAD) into a program under measurement, never linked into the product: logs
// every glfwSwapBuffers and whether a rectangle of the frame being shown holds a white pixel.
//
// Environment:
//   FRAME_PROBE_LOG      file that gets one Record per swap, appended with one write each.
//   FRAME_PROBE_CONTROL  optional file of four native int32 (x, y, width, height: the probed
//                        rectangle in window pixels, origin at the top left). It is mapped once and
//                        read at every swap, so the driver can set the rectangle at any moment;
//                        a width of 0 probes nothing.
#include <GLFW/glfw3.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

struct Record {
  std::int64_t monotonicNs;  // CLOCK_MONOTONIC, just after the real swap returned
  std::int32_t white;        // 1: the probed rectangle held a (255, 255, 255) pixel
  std::int32_t reserved;
};

struct Probe {
  using Swap = void (*)(GLFWwindow*);
  Swap realSwap = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "glfwSwapBuffers"));
  int log = -1;
  const volatile std::int32_t* control = nullptr;
  std::vector<unsigned char> pixels;

  Probe() {
    if (const char* path = std::getenv("FRAME_PROBE_LOG"))
      log = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (const char* path = std::getenv("FRAME_PROBE_CONTROL")) {
      const int fd = open(path, O_RDONLY | O_CLOEXEC);
      if (fd >= 0) {
        void* map = mmap(nullptr, 4 * sizeof(std::int32_t), PROT_READ, MAP_SHARED, fd, 0);
        if (map != MAP_FAILED) control = static_cast<const volatile std::int32_t*>(map);
        close(fd);
      }
    }
  }

  // Reads the back buffer, which holds the frame about to be shown.
  bool whiteInRectangle(GLFWwindow* window) {
    if (control == nullptr) return false;
    int width = 0, height = 0;
    glfwGetFramebufferSize(window, &width, &height);
    const int x = std::clamp(int{control[0]}, 0, width);
    const int top = std::clamp(int{control[1]}, 0, height);
    const int w = std::clamp(int{control[2]}, 0, width - x);
    const int h = std::clamp(int{control[3]}, 0, height - top);
    if (w == 0 || h == 0) return false;
    pixels.resize(std::size_t(w) * std::size_t(h) * 4);
    glReadPixels(x, height - top - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    for (std::size_t i = 0; i < pixels.size(); i += 4)
      if (pixels[i] == 255 && pixels[i + 1] == 255 && pixels[i + 2] == 255) return true;
    return false;
  }
};

}  // namespace

extern "C" void glfwSwapBuffers(GLFWwindow* window) {
  static Probe probe;
  const bool white = probe.whiteInRectangle(window);
  probe.realSwap(window);
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const Record record{std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec, white ? 1 : 0, 0};
  if (probe.log >= 0) (void)!write(probe.log, &record, sizeof record);
}
