// A small program on the real driver for the GUI smoke test: a label and an entry; each submitted
// text goes to standard output as one line, and submitting "grow" replaces the content with a
// larger view around the same entry. Ends with status 0 when the loop returns.
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "toolkit/app.h"
#include "toolkit/widgets.h"

namespace {

void writeLine(std::string line) {
  line += '\n';
  // One unbuffered write, so the test sees the line as soon as it is submitted.
  [[maybe_unused]] const auto written = ::write(STDOUT_FILENO, line.data(), line.size());
}

}  // namespace

int main() {
  toolkit::App app;
  toolkit::Window& window = app.newWindow("driver demo");
  auto entry = std::make_shared<toolkit::Entry>();
  entry->setPlaceholder("type here");
  using Widgets = std::vector<std::shared_ptr<toolkit::Widget>>;
  entry->setOnSubmitted([&window, weak = std::weak_ptr(entry)](const std::string& text) {
    const auto self = weak.lock();  // the entry owns this handler: no strong cycle
    writeLine("submitted: " + text);
    self->setText("");
    self->refresh();
    if (text == "grow") {
      window.setContent(std::make_shared<toolkit::VBox>(Widgets{
          std::make_shared<toolkit::Label>("a second view, wider and taller than the first"),
          std::make_shared<toolkit::Label>("with more lines"),
          std::make_shared<toolkit::Label>("say more:"), self}));
    }
  });
  window.setContent(std::make_shared<toolkit::VBox>(
      Widgets{std::make_shared<toolkit::Label>("say something:"), entry}));
  // Work queued from another thread before the loop runs must reach the loop.
  std::thread([&app] { app.runOnUiThread([] { writeLine("ready"); }); }).join();
  window.showAndRun();
  writeLine("closed");
  return EXIT_SUCCESS;
}
