// The connection as the UI thread's buffered writer sees it. Each write is marked on the hand-off
// while it is under way: a server that reads nothing until it has sent all it has can hold the
// write for as long as the reader is not reading, so the reader must not wait for the UI thread
// meanwhile (the two would wait on each other for good).
//
// Threads: the UI thread's.
#pragma once

#include <span>

#include "client/ui_hand_off.h"
#include "protocol/io.h"

namespace client {

class WriterSink final : public protocol::ByteSink {
 public:
  // Both must outlive the sink.
  WriterSink(protocol::ByteSink& connection, UiHandOff& handOff)
      : connection_(connection), handOff_(handOff) {}

  protocol::IoResult write(std::span<const std::byte> in) override {
    const UnderWay mark(handOff_);
    return connection_.write(in);
  }

 private:
  struct UnderWay {
    explicit UnderWay(UiHandOff& handOff) : handOff(handOff) { handOff.writeBegins(); }
    ~UnderWay() { handOff.writeEnds(); }
    UnderWay(const UnderWay&) = delete;
    UnderWay& operator=(const UnderWay&) = delete;
    UiHandOff& handOff;
  };

  protocol::ByteSink& connection_;
  UiHandOff& handOff_;
};

}  // namespace client
