// The keyboard: keys from a key source, ten function key strings, the
// one-key read, the line editor, keyboard value input and line input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace console {

class Screen;
class Display;

// One key as the key source reports it.
struct Key {
  enum class Code {
    kChar,      // a key with a character code (Enter 13, Esc 27, Backspace 8, Ctrl-C 3, ...)
    kFunction,  // F1..F10, number in `number`
    kUp,
    kDown,
    kLeft,
    kRight,
    kHome,
    kEnd,
    kInsert,
    kDelete,
    kCtrlHome,
    kCtrlEnd,
    kCtrlLeft,
    kCtrlRight,
    kBreak,    // Ctrl-Break
    kOther,    // any other key without a character code
    kNoGlyph,  // a typed character that the PC character set does not have
  };
  Code code = Code::kChar;
  uint8_t ch = 0;  // for kChar
  int number = 0;  // for kFunction, 1-10

  static Key character(uint8_t c) { return {Code::kChar, c, 0}; }
  static Key function(int n) { return {Code::kFunction, 0, n}; }
  static Key of(Code c) { return {c, 0, 0}; }
  bool operator==(const Key&) const = default;
};

// A key's name, for the terminal demo and test messages: "Char 97" for a
// character key, "F1", "Home", "C-Left", "Break", "Other", "No glyph" for
// the others.
std::string key_name(const Key& key);

// Where keys come from: the real terminal or a script.
class KeySource {
 public:
  virtual ~KeySource() = default;
  // Waits for the next key.
  virtual Key next_key() = 0;
  // Whether a Ctrl-Break has been pressed and not read yet; when true, the
  // next next_key() returns it. A source that can tell lets a break cut a
  // function-key expansion short.
  virtual bool break_waiting() { return false; }

  // Has next_key() call `on_ready`, on the thread that waits, each time
  // `fd` is readable while it waits for a key, and then wait on: no key is
  // delivered for it, and a key that is there is delivered first, so no key
  // waits for the fd. `on_ready` runs between keys, so it is quick: it
  // takes what another thread has ready and never waits itself. It must
  // read what made `fd` readable, or it is called again at once; an
  // exception from it leaves next_key(). An fd that hangs up or is closed
  // is no longer watched. Watching an fd again replaces its call. Returns
  // false when the source cannot watch (the default): it then only
  // delivers keys.
  virtual bool watch(int fd, std::function<void()> on_ready) {
    (void)fd;
    (void)on_ready;
    return false;
  }
  // Stops watching `fd`; before `fd` is closed.
  virtual void unwatch(int fd) { (void)fd; }
};

// The fds a key source watches while it waits for a key, each with its call
// (see KeySource::watch): the one list that the terminal and the scripted
// keys of the tests both keep.
class FdWatches {
 public:
  // Watches `fd` with `call`, in place of the call it had.
  void set(int fd, std::function<void()> call);
  void erase(int fd);
  // Makes the call of `fd`; false when `fd` is not watched. The call may
  // stop or replace its own watch.
  bool call(int fd);
  // The fds watched, in the order their watches began.
  std::vector<int> fds() const;

 private:
  std::vector<std::pair<int, std::function<void()>>> watches_;
};

// Shows the screen model; the real terminal draws it.
class Display {
 public:
  virtual ~Display() = default;
  // Brings the visible screen up to date with the model (and sounds the
  // tones written since the last call).
  virtual void show(const Screen& screen) = 0;
};

class Keyboard {
 public:
  Keyboard(KeySource& source, Screen& screen, Display& display);

  // Key n (1-10) delivers the first 15 characters of `text`; other numbers:
  // "Illegal function call". Blanks row 25 in the current colour pair and
  // leaves the cursor where it was.
  void define_function_key(int n, std::string_view text);
  const std::string& function_key(int n) const;

  // One-key read: the next key's character, nothing echoed; code 0 for keys
  // without a character code and empty function keys; code 3 after a break.
  uint8_t read_key();
  // The one-key read of a text that is kept: a typed character that the PC
  // character set does not have is refused with the warning tone (it
  // would stand in the text as code 0), and the next key is read.
  uint8_t read_text_key();

  // The line editor: reads an edited line of up to 255 characters at the
  // cursor. Ctrl-C and Ctrl-Break end the program with the break notice.
  std::string read_line() { return read_line(std::string_view()); }
  // The same, with the line holding `initial` (written at the cursor, cut to
  // 255 characters) and the cursor at its start: an in-place edit of a shown
  // text. With `home_to_start`, Home moves the cursor to the start of the
  // line instead of being refused.
  std::string read_line(std::string_view initial, bool home_to_start = false);

  bool insert_flag() const { return insert_; }

  // Watching an fd while the keyboard waits for a key, for as long as the
  // Watch lives (it outlives neither the keyboard nor the fd).
  class Watch {
   public:
    Watch() = default;
    Watch(Watch&& other) noexcept;
    Watch& operator=(Watch&& other) noexcept;
    ~Watch();
    // False when the key source cannot watch: the call is never made.
    bool active() const { return source_ != nullptr; }

   private:
    friend class Keyboard;
    Watch(KeySource* source, int fd) : source_(source), fd_(fd) {}
    void end();
    KeySource* source_ = nullptr;
    int fd_ = -1;
  };

  // While the keyboard waits for a key, runs `on_ready` each time `fd` is
  // readable (see KeySource::watch), then shows the screen, so what it
  // changed is seen at once while the operator is not typing. The cursor,
  // the colour pair and the cursor shape are put back after it: the line
  // being typed goes on where it was (so the call writes within its rows,
  // and scrolls nothing).
  [[nodiscard]] Watch watch(int fd, std::function<void()> on_ready);

  static constexpr int kLineLimit = 255;
  static constexpr std::size_t kFunctionKeyLength = 15;

 private:
  void set_insert(bool on);

  // Next raw key, taking a pending function-key expansion first and showing
  // the screen before waiting on the source.
  Key next();

  KeySource& source_;
  Screen& screen_;
  Display& display_;
  std::string keys_[10];
  std::deque<uint8_t> pending_;
  bool insert_ = false;
};

// Value types of keyboard value input and file value reads.
enum class ValueType { kInteger, kReal, kText };

struct Value {
  ValueType type = ValueType::kText;
  int16_t integer = 0;
  float real = 0;
  std::string text;
};

enum class ValueParse { kOk, kRedo, kOverflow };

// Takes the values of `types` from an answer line, as keyboard value input
// does. kRedo: "?Redo from start"; kOverflow: "Overflow" and then redo.
ValueParse parse_values(std::string_view line, const std::vector<ValueType>& types,
                        std::vector<Value>& values);

// Keyboard value input: the prompt, an optional "? ", an edited line, a line
// end (the line-end flag of every use), the values; asks again on a wrong
// answer.
std::vector<Value> input_values(Keyboard& keyboard, Screen& screen, std::string_view prompt,
                                bool question_mark, const std::vector<ValueType>& types);
std::string input_text(Keyboard& keyboard, Screen& screen, std::string_view prompt,
                       bool question_mark = false);
float input_real(Keyboard& keyboard, Screen& screen, std::string_view prompt,
                 bool question_mark = false);
int16_t input_integer(Keyboard& keyboard, Screen& screen, std::string_view prompt,
                      bool question_mark = false);

// Keyboard line input: the prompt, an edited line returned exactly as typed,
// then a line end.
std::string input_line(Keyboard& keyboard, Screen& screen, std::string_view prompt);

}  // namespace console
