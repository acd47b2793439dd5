// The reader task's changes to the chat view's model, carried to the UI thread in batches. The
// store and the pending-id list stay the UI thread's alone, and a flood costs one piece of queued
// work and one whole-list redraw per batch instead of per message. The backlog is bounded: when
// the UI thread lags, the reader waits, so it stops reading and the socket holds the server back.
// The one exception is a UI thread that is writing to the connection: its write may wait for a
// server that reads nothing until it has sent what the reader is not reading, so the reader does
// not wait while such a write is under way.
//
// Threads: append, updateState, send and waitForRoom belong to the reader task; batches are
// applied on the UI thread, which also marks its writes; shutdown may come from any thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "client/chat_model.h"
#include "client/message.h"
#include "client/message_store.h"
#include "toolkit/widgets.h"

namespace client {

// Queues work for the UI thread and returns at once (App::runOnUiThread in the program).
using PostToUi = std::function<void(std::function<void()>)>;

class UiHandOff {
 public:
  struct Limits {
    // A batch is sent once it holds this many changes. Applying one is a pointer move per
    // message, so even a full batch takes the UI thread well under a millisecond.
    std::size_t batchChanges = 1024;
    // The reader waits while more than this many bytes of sent batches wait for the UI thread.
    std::size_t bytesInFlight = 8u << 20;
  };

  // `model` and `list` must outlive every batch sent.
  UiHandOff(PostToUi postToUi, ChatModel& model, toolkit::List& list, Limits limits);
  UiHandOff(PostToUi postToUi, ChatModel& model, toolkit::List& list)
      : UiHandOff(std::move(postToUi), model, list, Limits{}) {}
  UiHandOff(const UiHandOff&) = delete;
  UiHandOff& operator=(const UiHandOff&) = delete;

  // Adds an append of `message` to the batch. Its stored form is made here, off the UI thread,
  // with no allocation of its own.
  void append(const Message& message);
  // Adds a change of state of the message sent with `messageId`, applied after everything added
  // before it.
  void updateState(std::int32_t messageId, MState state);
  // Queues the batch, if it holds anything, as one piece of UI work. Never waits.
  void send();
  // Waits while the UI thread lags by more than limits.bytesInFlight, unless the UI thread is
  // writing to the connection; returns at once after shutdown or when such a write begins.
  void waitForRoom();
  // Bracket every write of the UI thread to the connection (see WriterSink).
  void writeBegins();
  void writeEnds();
  // Ends every wait at once and for good; what is sent afterwards is dropped.
  void shutdown();

 private:
  struct Change {
    const char* base = nullptr;  // an append: the block its message lies in; null for a state
    std::uint32_t offset = 0;    // of the appended message in its block
    std::int32_t messageId = 0;
    MState state = MStatePending;
  };
  // Made once and reused: its storage keeps its capacity from one round to the next, and the UI
  // thread frees nothing the reader allocated.
  struct Batch {
    std::vector<Change> changes;
    std::vector<MessageBlock> opened;  // blocks its appends opened, for the store to keep
    std::size_t bytes = 0;             // counted against limits.bytesInFlight
  };

  static constexpr std::size_t kMostReserved = 1024;  // changes a new batch sets room aside for

  Batch* newBatch();  // reader task
  void add(const Change& change, std::size_t bytes);
  void apply(Batch& batch);  // UI thread

  PostToUi postToUi_;
  ChatModel& model_;
  toolkit::List& list_;
  Limits limits_;

  // Reader task only.
  MessageArena arena_;                           // where appended messages are placed
  std::vector<std::unique_ptr<Batch>> batches_;  // every batch made, sent or not
  Batch* filling_ = nullptr;                     // gathered, not yet sent

  std::mutex mutex_;
  std::condition_variable roomMade_;
  std::size_t bytesInFlight_ = 0;  // guarded by mutex_: sent, not yet applied
  int writesUnderWay_ = 0;         // guarded by mutex_
  bool shutDown_ = false;          // guarded by mutex_
  std::vector<Batch*> applied_;    // guarded by mutex_: free for the reader to fill again
};

// The two operations through which the reader task's handlers report; each hands its whole
// work, the model change and the redraw, to the UI thread with the hand-off's next batch.
void appendMessages(UiHandOff& handOff, const Message& message);
void updateMessageState(UiHandOff& handOff, std::int32_t messageId, MState state);

}  // namespace client
