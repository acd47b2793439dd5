// The connection as the reader task's buffered reader sees it. The buffered reader reads its
// source only when it holds no byte, so each read here may wait on the network: before it, what
// the reader gathered goes out (the batch for the UI thread, then the trace lines that tell of
// it), and the reader waits while the UI thread lags too far behind. Nothing gathered waits behind
// the network, and the backlog stays bounded.
//
// Threads: the reader task's.
#pragma once

#include <span>

#include "client/trace_output.h"
#include "client/ui_hand_off.h"
#include "protocol/io.h"

namespace client {

class ReaderSource final : public protocol::ByteSource {
 public:
  // All three must outlive the source.
  ReaderSource(protocol::ByteSource& connection, UiHandOff& handOff, TraceOutput& trace)
      : connection_(connection), handOff_(handOff), trace_(trace) {}

  protocol::IoResult read(std::span<std::byte> out) override {
    // The batch first: a confirmation's change is queued before its line is out.
    handOff_.send();
    trace_.send();
    handOff_.waitForRoom();
    return connection_.read(out);
  }

 private:
  protocol::ByteSource& connection_;
  UiHandOff& handOff_;
  TraceOutput& trace_;
};

}  // namespace client
