// A small program on the real driver for the GUI smoke test: a label and an entry; each submitted
// text goes to standard output as one line. Ends with status 0 when the loop returns.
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
  entry->setOnSubmitted([entry = entry.get()](const std::string& text) {
    writeLine("submitted: " + text);
    entry->setText("");
    entry->refresh();
  });
  window.setContent(std::make_shared<toolkit::VBox>(std::vector<std::shared_ptr<toolkit::Widget>>{
      std::make_shared<toolkit::Label>("say something:"), entry}));
  // Work queued from another thread before the loop runs must reach the loop.
  std::thread([&app] { app.runOnUiThread([] { writeLine("ready"); }); }).join();
  window.showAndRun();
  writeLine("closed");
  return EXIT_SUCCESS;
}
