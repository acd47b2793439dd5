// Start-up and shutdown. Everything created here lives until the process ends: the reader task
// is never joined and may still use the connection state, the model and the list, so main never
// returns and nothing is destroyed; the process ends through endProcess.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "client/chat_model.h"
#include "client/connection_state.h"
#include "client/forced_variant.h"
#include "client/reader_source.h"
#include "client/reader_task.h"
#include "client/rows.h"
#include "client/trace.h"
#include "client/trace_output.h"
#include "client/ui_hand_off.h"
#include "client/views.h"
#include "client/writer_sink.h"
#include "protocol/buffered_reader.h"
#include "protocol/buffered_writer.h"
#include "protocol/connection.h"
#include "toolkit/app.h"
#include "toolkit/theme.h"
#include "toolkit/widgets.h"

#ifndef TARNWICKE_SERVER_HOST
#error "TARNWICKE_SERVER_HOST must name the chat server's host"
#endif

namespace {

std::unique_ptr<protocol::Connection> connectOrExit() {
  std::string error;
  auto connection = protocol::Connection::open(TARNWICKE_SERVER_HOST, protocol::kServerPort, error);
  if (connection == nullptr) {
    client::writeErrorLine(error);
    client::endProcess(2);
  }
  return connection;
}

}  // namespace

int main() {
  client::prepareStandardStreams();

  const std::unique_ptr<protocol::Connection> connection = connectOrExit();
  client::ChatModel model;

  toolkit::App app;
  toolkit::Window& window = app.newWindow("tarnwicke");
  app.settings().setTheme(
      std::make_shared<client::forcedVariant>(toolkit::defaultTheme(), toolkit::kVariantDark));

  const auto list =
      std::make_shared<toolkit::List>([&model] { return client::messageCount(model.store); },
                                      [&app] { return client::newMessageRow(app.settings()); },
                                      [&model](std::int64_t index, toolkit::Widget& row) {
                                        client::updateMessageRow(model.store, index, row);
                                      });
  client::UiHandOff handOff(
      [&app](std::function<void()> work) { app.runOnUiThread(std::move(work)); }, model, *list);
  // The UI thread writes through the sink that lets the reader go on while a write is under way.
  client::WriterSink writerSink(*connection, handOff);
  protocol::BufferedWriter writer(writerSink);

  const auto updateButton = std::make_shared<toolkit::Button>("Update", client::onUpdateTapped);
  const auto messageEntry = std::make_shared<toolkit::Entry>();
  messageEntry->setPlaceholder("kel dorny");
  // Raw references, not shared pointers: the entry must not own itself through its handler.
  messageEntry->setOnSubmitted(
      [&model, &messageList = *list, &writer, &entry = *messageEntry](const std::string& text) {
        client::submitMessage(model, messageList, writer, entry, text);
      });
  const std::shared_ptr<toolkit::Widget> inputRow = client::newInputRow(messageEntry, updateButton);

  client::TraceOutput trace(client::writeStandardOutput);
  // The buffered reader reads the connection through the source that hands over what the reader
  // gathered before each read that may wait.
  client::ReaderSource readerSource(*connection, handOff, trace);
  protocol::BufferedReader reader(readerSource);
  client::ConnectionState state{
      reader,
      [&handOff](std::int32_t messageId, client::MState newState) {
        client::updateMessageState(handOff, messageId, newState);
      },
      [&handOff](const client::Message& message) { client::appendMessages(handOff, message); },
  };

  const auto userNameEntry = std::make_shared<toolkit::Entry>();
  userNameEntry->setOnSubmitted(
      [&model, &window, &inputRow, &list, &writer](const std::string& text) {
        client::submitUsername(model.userName, window, inputRow, list, writer, text);
      });
  window.setContent(client::newLoginView(userNameEntry));

  std::atomic<bool> shutdownMark{false};
  std::thread([&state, environment = client::processEnvironment(shutdownMark, trace)] {
    client::handleConnection(state, environment);
  }).detach();

  window.showAndRun();

  // The mark and the trace's refusal of further lines in one step: a line the reader gathers from
  // here on, after a look that found the mark clear, is dropped.
  trace.markShutdown(shutdownMark);
  handOff.shutdown();  // a reader waiting for the UI thread goes on, to find the mark set
  connection->close();
  trace.finish();  // the lines gathered before the mark, within a bounded time; none after
  client::endProcess(0);
}
