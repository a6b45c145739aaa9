// Check partial: the calls of a master list (a MASTER.SCP file of active
// contest calls) that contain what has been typed of a call so far, laid
// out on one screen row so the operator sees at once who the station might
// be.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "aids/data_file.h"

namespace aids {

inline constexpr int kPartialRowWidth = 80;

class MasterList {
 public:
  // The calls of a master list's text, in its order: one call per line;
  // lines whose first character is '#' are comments, blank lines are
  // skipped, blanks and a CR around a call are ignored, and lower case is
  // taken as upper case. A line that is not a call (a character other than
  // letters, digits and '/', or a blank inside) is left out and noted in
  // problems(). The calls' index is built on a thread of its own, so that
  // the start-up does not wait for it; the first matches() waits for it
  // should it come before the index is done.
  explicit MasterList(std::string_view text);

  // Reads the master list at `path`. Nothing, with `error` set to a
  // message naming the file, when it cannot be read or holds no call.
  static std::optional<MasterList> load(const std::string& path, std::string& error);

  std::size_t size() const { return calls_->size(); }
  const LineProblems& problems() const { return problems_; }

  // The calls that contain `partial` (in any case), in the list's order, as
  // many as fit in `width` columns one blank apart: the first call that
  // does not fit in what is left of the row ends the list. A call longer
  // than the whole width is never shown. An empty partial matches nothing.
  // The views point into this list.
  std::vector<std::string_view> matches(std::string_view partial,
                                        int width = kPartialRowWidth) const;

 private:
  // The calls one after another, call i from starts[i] to starts[i + 1].
  // Shared with the index's thread and never changed after the list is
  // read, so that views into them survive a move of the list.
  struct Calls {
    std::vector<char> chars;
    std::vector<std::uint32_t> starts;
    std::size_t size() const { return starts.size() - 1; }
    std::string_view call(std::size_t i) const {
      return {chars.data() + starts[i], starts[i + 1] - starts[i]};
    }
  };
  // For each pair and each triple of call characters, the calls that hold
  // it, in the list's order: a lookup reads only the calls of the partial's
  // rarest pair or triple instead of the whole list.
  struct Postings {
    std::vector<std::uint32_t> first;  // per code: where its calls begin in `calls`
    std::vector<std::uint32_t> calls;
  };
  struct Index {
    Postings pairs, triples;
  };
  // The index being built, and once a lookup has waited for it, the index
  // itself: later lookups read it without asking the future again.
  struct Building {
    std::shared_future<std::shared_ptr<const Index>> future;
    std::atomic<const Index*> ready{nullptr};
  };
  const Index& index() const;
  static std::shared_ptr<const Index> index_of(const Calls& calls);
  // Fills `postings` for the codes of n characters; `last` is room for
  // one number per code.
  static void index_codes(const Calls& calls, Postings& postings, std::size_t n,
                          std::vector<std::uint32_t>& last);

  std::shared_ptr<const Calls> calls_;
  std::shared_ptr<Building> index_;
  LineProblems problems_;
};

// The check-partial row: the calls one blank apart from column 1, the rest
// of the row blank, and where each call stands so that the caller can show
// the calls already logged on the band in reverse video.
struct PartialRow {
  struct Call {
    int column = 0;  // 1-based
    std::string_view call;
  };
  std::string text;  // exactly `width` characters
  std::vector<Call> calls;
};

// Lays out `calls` (as matches() gives them) on a row of `width` columns;
// the first call that would not fit ends the row.
PartialRow lay_out_partial_row(const std::vector<std::string_view>& calls,
                               int width = kPartialRowWidth);

}  // namespace aids
