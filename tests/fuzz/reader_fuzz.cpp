// Arbitrary server bytes through the real reader task, its handlers, the message store and the
// message list drawn headless, with the hand-off to the UI thread run at once, while the user
// sends messages of their own. Crashes, leaks and undefined behaviour are the sanitizers' to
// find; this checks what they cannot see: the process end, the trace's last words, every handed
// message stored in order, every confirmation applied to its own message, and heap use bounded by
// the input's size.
//
// An input is four header bytes, then the bytes the server sends:
//   byte 0  bits 0-1: how the stream ends: 1 the connection breaks, 2 the window closes (the
//           shutdown mark is set, then the connection is closed), else the server's orderly end;
//           bit 2: the list follows its newest row; bits 3-7: seed of the arrival sizes
//   byte 1  the largest arrival in bytes; 0 sends everything in one arrival
//   byte 2  the buffered reader's size; 0 for the program's 4096
//   byte 3  how many messages the user sends, one before each arrival
// Missing header bytes count as 0.
#include <imgui.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/chat_model.h"
#include "client/connection_state.h"
#include "client/forced_variant.h"
#include "client/reader_task.h"
#include "client/rows.h"
#include "client/ui_hand_off.h"
#include "protocol/buffered_reader.h"
#include "protocol/buffered_writer.h"
#include "tests/fuzz/allocation_watch.h"
#include "tests/toolkit/headless.h"
#include "toolkit/app.h"
#include "toolkit/widgets.h"

namespace {

// What one input's bytes may cost on the heap while they are read and stored: the store keeps a
// record of some tens of bytes for every 8-byte body, and a text cut short is padded up to 64 KiB.
constexpr std::size_t kReadingBytesPerInputByte = 32;
constexpr std::size_t kReadingSlack = 256 * 1024;
// What drawing the list may cost, whatever the input: a row hands the drawing library only what
// fits its width, so no text's length reaches a frame. The glyph texture comes on top (see
// glyphTextureBytes).
constexpr std::size_t kDrawingBound = 1024 * 1024;
// Frames drawn between arrivals in one input: enough to interleave drawing with the stream.
constexpr int kMostFramesPerInput = 16;
constexpr std::size_t kHeaderSize = 4;

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "reader_fuzz: %s\n", what.c_str());
  std::abort();
}

void check(bool condition, const char* what) {
  if (!condition) fail(what);
}

enum class End { ServerEnd, Broken, WindowClosed };

struct Plan {
  End end = End::ServerEnd;
  bool followNewest = false;
  std::uint32_t seed = 0;
  std::size_t largestArrival = 0;  // 0: no limit
  std::size_t readerSize = 4096;
  int submissions = 0;
  std::span<const std::byte> wire;
};

Plan planOf(const std::uint8_t* data, std::size_t size) {
  std::uint8_t header[kHeaderSize] = {};
  const std::size_t headerSize = std::min(size, kHeaderSize);
  for (std::size_t i = 0; i < headerSize; ++i) header[i] = data[i];
  Plan plan;
  plan.end = (header[0] & 3) == 1   ? End::Broken
             : (header[0] & 3) == 2 ? End::WindowClosed
                                    : End::ServerEnd;
  plan.followNewest = (header[0] & 4) != 0;
  plan.seed = header[0] >> 3;
  plan.largestArrival = header[1];
  plan.readerSize = header[2] == 0 ? 4096 : header[2];
  plan.submissions = header[3];
  plan.wire = {reinterpret_cast<const std::byte*>(data) + headerSize, size - headerSize};
  return plan;
}

// The server's bytes in arrivals of sizes drawn from the plan, then the plan's end. Before each
// arrival the reader would wait on the network: the UI thread gets its turn there.
class Arrivals final : public protocol::ByteSource {
 public:
  Arrivals(const Plan& plan, std::atomic<bool>& shutdownMark, std::function<void()> beforeArrival)
      : plan_(plan),
        rng_(plan.seed * 2654435761u + 1),
        shutdownMark_(shutdownMark),
        beforeArrival_(std::move(beforeArrival)) {}

  protocol::IoResult read(std::span<std::byte> out) override {
    if (out.empty()) return {};
    if (left_ == 0) {
      beforeArrival_();
      if (offset_ == plan_.wire.size()) return endOfStream();
      left_ = std::min(nextArrivalSize(), plan_.wire.size() - offset_);
    }
    const std::size_t n = std::min(out.size(), left_);
    std::copy_n(plan_.wire.begin() + static_cast<std::ptrdiff_t>(offset_), n, out.begin());
    offset_ += n;
    left_ -= n;
    return {n, {}};
  }

 private:
  std::size_t nextArrivalSize() {
    if (plan_.largestArrival == 0) return plan_.wire.size();
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return 1 + rng_ % plan_.largestArrival;
  }

  protocol::IoResult endOfStream() {
    switch (plan_.end) {
      case End::Broken:
        return {0, "Connection reset by peer"};
      case End::WindowClosed:
        shutdownMark_ = true;  // start-up sets the mark before it closes the connection
        return {0, "Bad file descriptor"};
      case End::ServerEnd:
        break;
    }
    return {0, protocol::kEof};
  }

  const Plan& plan_;
  std::uint32_t rng_;
  std::atomic<bool>& shutdownMark_;
  std::function<void()> beforeArrival_;
  std::size_t offset_ = 0;  // into plan_.wire
  std::size_t left_ = 0;    // of the current arrival
};

// The settings the rows read their text size from: the program's theme.
class FixedSettings final : public toolkit::Settings {
 public:
  void setTheme(std::shared_ptr<const toolkit::Theme> theme) override { theme_ = std::move(theme); }
  std::shared_ptr<const toolkit::Theme> theme() const override { return theme_; }
  toolkit::ThemeVariant variant() const override { return toolkit::kVariantDark; }

 private:
  std::shared_ptr<const toolkit::Theme> theme_ =
      std::make_shared<client::forcedVariant>(toolkit::defaultTheme(), toolkit::kVariantDark);
};

class DiscardingSink final : public protocol::ByteSink {
 public:
  protocol::IoResult write(std::span<const std::byte> in) override { return {in.size(), {}}; }
};

// One drawing context for the whole run, the pointer over the list: building the font atlas per
// input would dwarf the rest.
toolkit::testing::Headless& screen() {
  struct Screen {
    Screen() {
      ImGui::GetIO().MousePos = {320, 240};
      // ImGui indexes a font size's glyphs by character, up to the highest one asked for: a
      // one-time cost of some megabytes for the last plane, the program's and not an input's.
      const float rowSize = headless.theme().Size(toolkit::SizeName::Text) * headless.ctx().scale;
      ImGui::GetIO().Fonts->Fonts[0]->GetFontBaked(rowSize)->GetCharAdvance(
          IM_UNICODE_CODEPOINT_MAX);
    }
    toolkit::testing::Headless headless;
  };
  static Screen screen;
  return screen.headless;
}

// Messages in the order they were handed to the UI thread, as a count and a running hash.
struct Tally {
  std::size_t count = 0;
  std::uint64_t hash = 1469598103934665603u;

  void add(std::string_view sender, std::string_view content) {
    ++count;
    for (std::string_view part :
         {sender, std::string_view("\n"), content, std::string_view("\n")}) {
      for (const char c : part) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
    }
  }
};

// The UI thread's side as start-up builds it, and what the reader task handed over to it.
struct ChatSide {
  client::ChatModel model;
  FixedSettings settings;
  std::shared_ptr<toolkit::List> list =
      std::make_shared<toolkit::List>([this] { return client::messageCount(model.store); },
                                      [this] { return client::newMessageRow(settings); },
                                      [this](std::int64_t index, toolkit::Widget& row) {
                                        client::updateMessageRow(model.store, index, row);
                                      });
  toolkit::Entry entry;
  DiscardingSink sink;
  protocol::BufferedWriter writer{sink};

  Tally handed;                       // server messages, in the order handed over
  std::vector<bool> expectConfirmed;  // by message id: confirmed once recorded
  std::size_t changesSinceFrame = 0;  // to the model, since the list was last drawn

  void submit() {
    client::submitMessage(model, *list, writer, entry,
                          "mine " + std::to_string(expectConfirmed.size()));
    expectConfirmed.push_back(false);
    ++changesSinceFrame;
  }
};

// What the program's process end and trace output were asked to do.
struct Trace {
  std::string last;
  std::size_t afterShutdown = 0;  // lines printed with the shutdown mark set
  std::vector<int> exits;
};

void checkOutcome(const Plan& plan, const ChatSide& side, const Trace& trace) {
  const client::ChatModel& model = side.model;
  std::vector<bool> mine(model.store.size());
  for (std::size_t id = 0; id < model.pendingIds.size(); ++id) {
    const std::size_t index = model.pendingIds[id];
    check(index < model.store.size(), "a sent message is stored");
    mine[index] = true;
    const bool confirmed = model.store[index].state() == client::MStateConfirmed;
    check(confirmed == side.expectConfirmed[id], "a confirmation changes its own message only");
  }
  Tally stored;
  for (std::size_t i = 0; i < model.store.size(); ++i) {
    if (mine[i]) continue;
    check(model.store[i].state() == client::MStateConfirmed,
          "a server message is stored confirmed");
    stored.add(model.store[i].sender(), model.store[i].content());
  }
  check(stored.count == side.handed.count && stored.hash == side.handed.hash,
        "every message handed over is stored, in the order handed");
  if (plan.end == End::WindowClosed) {
    check(trace.exits.empty(), "a closed window leaves the process end to start-up");
    check(trace.afterShutdown == 0, "nothing is printed once the shutdown mark is set");
  } else {
    check(trace.exits == std::vector<int>{1}, "a failed type-code read ends the process with 1");
    check(trace.last == "connection closed", "the trace ends with \"connection closed\"");
  }
}

// The program's wiring of the reader task to the UI thread, with the hand-off run at once.
void runReader(const Plan& plan, fuzzing::HeapTally& drawing) {
  ChatSide side;
  int frames = 0;
  const auto drawFrame = [&] {
    const fuzzing::AllocationWatch watch(drawing);
    if (plan.followNewest)
      screen().wheel(*side.list, -1e6f);
    else
      screen().frame(*side.list);
  };
  // The hand-off runs each batch at once; the reader sends its batch before each arrival, as it
  // does before each read that may wait.
  client::UiHandOff handOff(
      [&side](std::function<void()> work) {
        ++side.changesSinceFrame;
        work();
      },
      side.model, *side.list);
  std::atomic<bool> shutdownMark{false};
  Arrivals source(plan, shutdownMark, [&] {
    handOff.send();
    if (side.expectConfirmed.size() < static_cast<std::size_t>(plan.submissions)) side.submit();
    if (side.changesSinceFrame == 0 || frames == kMostFramesPerInput) return;
    side.changesSinceFrame = 0;
    ++frames;
    drawFrame();
  });
  protocol::BufferedReader reader(source, plan.readerSize);

  client::ConnectionState state{
      reader,
      [&](std::int32_t messageId, client::MState newState) {
        if (messageId >= 0 && static_cast<std::size_t>(messageId) < side.expectConfirmed.size())
          side.expectConfirmed[static_cast<std::size_t>(messageId)] = true;
        client::updateMessageState(handOff, messageId, newState);
      },
      [&](const client::Message& message) {
        side.handed.add(message.sender, message.content);
        client::appendMessages(handOff, message);
      },
  };
  Trace trace;
  const client::ReaderEnvironment env{
      shutdownMark,
      [&](std::string_view line) {
        trace.last = line;
        if (shutdownMark.load()) ++trace.afterShutdown;
      },
      [&](int status) { trace.exits.push_back(status); },
  };

  client::handleConnection(state, env);
  handOff.send();
  drawFrame();
  checkOutcome(plan, side, trace);
}

// The glyph texture grows as characters are first drawn, and while it grows the old pixels and
// the new live at once: bounded by the glyph cache, whatever the texts' lengths.
std::size_t glyphTextureBytes() {
  const ImTextureData* texture = ImGui::GetIO().Fonts->TexData;
  return texture ? static_cast<std::size_t>(texture->GetSizeInBytes()) : 0;
}

void checkHeap(const char* phase, const fuzzing::HeapTally& tally, std::size_t bound) {
  if (tally.largestAllocation <= bound && tally.peak <= static_cast<std::int64_t>(bound)) return;
  std::fprintf(stderr, "reader_fuzz: %s: largest allocation %zu bytes, peak growth %lld bytes\n",
               phase, tally.largestAllocation, static_cast<long long>(tally.peak));
  fail(std::string("more heap than the input justifies while ") + phase + " (bound " +
       std::to_string(bound) + " bytes)");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Plan plan = planOf(data, size);
  screen();  // built before the watch: its font atlas is the program's, not the input's
  fuzzing::HeapTally reading, drawing;
  {
    const fuzzing::AllocationWatch watch(reading);
    runReader(plan, drawing);
  }
  checkHeap("reading", reading, kReadingBytesPerInputByte * size + kReadingSlack);
  checkHeap("drawing", drawing, kDrawingBound + 2 * glyphTextureBytes());
  return 0;
}
