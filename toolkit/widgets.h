// The widgets and layouts the client builds its views from. Create and use on the UI thread
// (construction before the loop runs is fine).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/widget.h"

namespace toolkit {

// A virtualized list: rows exist only for what is in view and are reused for other indexes.
// A click or Tab gives it the keyboard focus; Up, Down, Page Up, Page Down, Home and End then
// scroll it.
class List : public Widget {
 public:
  using CountFn = std::function<std::int64_t()>;
  using CreateRowFn = std::function<std::shared_ptr<Widget>()>;
  using UpdateRowFn = std::function<void(std::int64_t index, Widget& row)>;

  List(CountFn count, CreateRowFn createRow, UpdateRowFn updateRow);
  ~List() override;

  // Asks the count again, measures a fresh row, refills every visible row. Never scrolls.
  // Allowed before the list is first shown.
  void refresh();
  // Refills row `index` if it is in view; nothing before the list's first layout.
  void refreshItem(std::int64_t index);

  Vec2 minSize(const Context& ctx) override;
  void layout(const Context& ctx, Rect rect) override;
  void draw(const Context& ctx) override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// One line of editable text.
class Entry : public Widget {
 public:
  using SubmitFn = std::function<void(const std::string& text)>;

  Entry();
  ~Entry() override;

  void setPlaceholder(std::string placeholder);
  // Replaces the text without calling any callback; clears the undo history.
  void setText(std::string text);
  const std::string& text() const;
  // Called with the text on Enter or keypad Enter while focused, even when empty.
  void setOnSubmitted(SubmitFn onSubmitted);
  // Shows the current text at the next frame.
  void refresh();

  Vec2 minSize(const Context& ctx) override;
  void draw(const Context& ctx) override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Tapped by a click, and while it holds the keyboard focus by Space, Enter or keypad Enter.
class Button : public Widget {
 public:
  Button(std::string text, std::function<void()> onTapped);

  Vec2 minSize(const Context& ctx) override;
  void draw(const Context& ctx) override;

 private:
  std::string text_;
  std::function<void()> onTapped_;
};

enum class Alignment { Leading, Center, Trailing };

class Label : public Widget {
 public:
  explicit Label(std::string text, Alignment alignment = Alignment::Leading, TextStyle style = {});

  Vec2 minSize(const Context& ctx) override;
  void draw(const Context& ctx) override;

 private:
  std::string text_;
  Alignment alignment_;
  TextStyle style_;
};

// Text in a fixed colour and size (logical pixels); changes show at the next frame.
class CanvasText : public Widget {
 public:
  CanvasText(std::string text, Rgba color, float textSize);

  void setText(std::string text) { text_ = std::move(text); }
  void setColor(Rgba color) { color_ = color; }
  const std::string& text() const { return text_; }
  Rgba color() const { return color_; }
  float textSize() const { return textSize_; }

  Vec2 minSize(const Context& ctx) override;
  void draw(const Context& ctx) override;

 private:
  std::string text_;
  Rgba color_;
  float textSize_;
};

// Top and bottom at full width and natural height, left and right at natural width between
// them, the centre takes the rest. Any part may be null. Parts are drawn, and reached by Tab, in
// reading order: top; left, centre, right; bottom.
class Border : public Widget {
 public:
  Border(std::shared_ptr<Widget> top, std::shared_ptr<Widget> bottom, std::shared_ptr<Widget> left,
         std::shared_ptr<Widget> right, std::shared_ptr<Widget> center);

  Vec2 minSize(const Context& ctx) override;
  void layout(const Context& ctx, Rect rect) override;
  void draw(const Context& ctx) override;

 private:
  std::shared_ptr<Widget> top_, bottom_, left_, right_, center_;
};

// Children top to bottom at full width; spacers share the height the others leave.
class VBox : public Widget {
 public:
  explicit VBox(std::vector<std::shared_ptr<Widget>> children);

  Vec2 minSize(const Context& ctx) override;
  void layout(const Context& ctx, Rect rect) override;
  void draw(const Context& ctx) override;

 private:
  std::vector<std::shared_ptr<Widget>> children_;
};

// One child with the theme's padding around it.
class Padded : public Widget {
 public:
  explicit Padded(std::shared_ptr<Widget> child);

  const std::shared_ptr<Widget>& child() const { return child_; }

  Vec2 minSize(const Context& ctx) override;
  void layout(const Context& ctx, Rect rect) override;
  void draw(const Context& ctx) override;

 private:
  std::shared_ptr<Widget> child_;
};

// Flexible space in a VBox.
class Spacer : public Widget {
 public:
  Vec2 minSize(const Context&) override { return {}; }
  void draw(const Context&) override {}
};

}  // namespace toolkit
