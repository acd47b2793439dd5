// Watches the console's quit requests, says "ready", and on the first request says "quit" and
// ends with status 0. Driven by console_quit_test.py.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "client/trace.h"
#include "toolkit/driver/platform.h"

int main() {
  client::prepareStandardStreams();
  HANDLE quit = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  toolkit::driver::watchConsoleQuit([quit] { SetEvent(quit); });
  client::writeTraceLine("ready");
  if (WaitForSingleObject(quit, 60000) != WAIT_OBJECT_0) {
    client::writeTraceLine("no quit request");
    client::endProcess(1);
  }
  client::writeTraceLine("quit");
  client::endProcess(0);
}
