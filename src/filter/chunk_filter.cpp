#include "filter/chunk_filter.h"

#include <cassert>
#include <span>

#include "filter/line_end.h"
#include "filter/prompt.h"

namespace vesk {
namespace {

// One pass over the working text of a chunk, in the steps that
// FilterWorkingText takes in turn. Inline throughout: each step runs once a
// chunk, and the pass is one function to the compiler.
class ChunkPass {
 public:
  ChunkPass(WorkingText& text, LineFilter& filter, SessionSlot& slot, std::string& output,
            ChunkScratch& scratch, HeldBackLines& held_back_lines)
      : text_(text),
        filter_(filter),
        slot_(slot),
        output_(output),
        scratch_(scratch),
        held_back_lines_(held_back_lines),
        lines_(scratch.lines),
        front_(text.rest().data()) {}

  // Steps over the held-back lines known from the chunk before. They come
  // out of the cut as they went in, or as they came out the time before
  // (see RecutOf), and none is a prompt: they are not cut again. They are
  // looked at only when something is to be done with them, so that lines
  // that wait chunk after chunk cost nothing per chunk, and then where they
  // stand, in front of the lines gathered.
  void SkipHeldBackLines() {
    lines_.clear();
    // The scan of the held-back unfinished line goes on where it stopped.
    resume_ = {front_ + held_back_lines_.rest_offset,
               held_back_lines_.rest_length,
               {0, held_back_lines_.rest_has_escape, held_back_lines_.rest_has_bare_return}};
    held_back_lines_wait_ = !held_back_lines_.lines.empty();
    // The held-back lines were recorded for this text, which a chunk only
    // lengthens.
    assert(held_back_lines_.length <= text_.rest().size());
    text_.Consume(held_back_lines_.length);
    rest_ = text_.rest();
  }

  // Cuts the text into prompt blocks, filtering each as it is found, until
  // no prompt is left; the lines after the last one stay gathered.
  void CutPromptBlocks() {
    for (;;) {
      const LineScan scan =
          rest_.data() == resume_.at
              ? ResumeLineScan(rest_, resume_.scanned, resume_.seen, text_.consumed())
              : ScanLineEnd(rest_, text_.consumed());
      if (scan.end == 0) {
        TakeUnfinishedPrompts(scan);
        return;
      }
      CutLineAtScan(scan);
    }
  }

  // Filters the tail: the gathered lines, ended by CR LF, up to an empty
  // line that has to wait. Known lines that still wait start with the empty
  // line that made them wait, which waits again unless a visible line has
  // come since. Returns how many of the gathered lines were handled.
  std::size_t FilterTail() {
    if (held_back_lines_wait_ && !slot_.VisibleLineSincePrompt) return 0;
    if (held_back_lines_wait_) GatherHeldBackLines();
    return filter_.AppendTail(lines_, output_);
  }

  // Leaves in the text what waits: the held-back lines still waiting, the lines
  // from `handled` on, each with a CR LF after it, and the unfinished rest;
  // and records its lines for the next chunk, or releases it when
  // it has grown too long.
  void HoldBack(std::size_t handled) {
    const std::size_t rest_size = rest_.size();
    KeepWaitingLines(std::span<const BlockLine>(lines_).subspan(handled));
    const std::string_view held = text_.rest();
    if (held.size() > kMaxHeldBackText) {
      filter_.AppendReleased(held, output_);
      text_.Clear();
      held_back_lines_.clear();
      return;
    }
    held_back_lines_.rest_offset = held.size() - rest_size;
    held_back_lines_.rest_length = rest_size;
    held_back_lines_.rest_has_escape = last_scan_.has_escape;
    held_back_lines_.rest_has_bare_return = last_scan_.has_bare_return;
  }

 private:
  // A scan that goes on where an earlier one stopped, instead of starting
  // afresh: first that of the held-back unfinished line, then that of the
  // rest of the last prompt line, which a scan has already found to hold no
  // line end. Without it, a line that brings prompt after prompt would be
  // searched again for its line end after each one. (A prompt among the
  // lines cut anew in front of the held-back line has that line scanned
  // afresh, once.)
  struct Resume {
    const char* at = nullptr;  // where the text that was scanned starts
    std::size_t scanned = 0;   // how much of it holds no line end
    LineScan seen;             // what the scan saw there
  };

  // The rest holds no line end: takes the prompts at its front. With no
  // line end the scan went over all of the rest, so it knows whether a bare
  // return may stand in it. Text that follows a prompt taken from its front
  // holds no line end either, so prompt after prompt is taken without a
  // scan; what the scan saw may have stood in a prompt taken, which errs on
  // the safe side.
  void TakeUnfinishedPrompts(const LineScan& scan) {
    last_scan_ = scan;
    for (;;) {
      const std::size_t prompt = PromptLength(rest_, scan.has_bare_return);
      if (prompt == 0) return;
      EndBlock(rest_.substr(0, prompt));
      text_.Consume(prompt);
      rest_.remove_prefix(prompt);
    }
  }

  // Cuts the line that the scan found the line end of: it joins the block's
  // lines, or, when it starts with a prompt, ends the block.
  void CutLineAtScan(const LineScan& scan) {
    const std::size_t end = scan.end;
    // The commonest line, ended by CR LF and holding no bare return, is cut
    // as the scan saw it; holding no CR, it comes out of another cut alike.
    const bool plain = scan.ends_in_crlf && !scan.has_bare_return;
    const auto [line, taken, crlf_follows] =
        plain ? CutLine{std::string_view(rest_.data(), end - 1), end + 1, true}
              : CutLineAt(rest_, end, scan.has_bare_return);

    const std::size_t prompt = PromptLength(line, scan.has_bare_return);
    if (prompt == 0) {
      lines_.push_back(
          {line, scan.has_escape, plain ? Recut::kAlike : RecutOf(line), crlf_follows});
      text_.Consume(taken);
      rest_.remove_prefix(taken);
      return;
    }
    // The block's lines still stand in front of the line, which the rest
    // of the line overwrites when it is put back: filter them first.
    EndBlock(line.substr(0, prompt));
    const std::string_view line_rest = line.substr(prompt);
    text_.ReplaceFront(taken, line_rest);
    rest_ = text_.rest();
    // The rest of the line holds no line end, unless its last character is
    // the CR that followed a bare return, which the scan looks at again.
    resume_ = {rest_.data(), line_rest.size(), {0, scan.has_escape, scan.has_bare_return}};
  }

  // Filters the block of the gathered lines (behind the held-back lines that
  // wait, if any) that `prompt` ends.
  void EndBlock(std::string_view prompt) {
    if (held_back_lines_wait_) {
      filter_.AppendBlock(held_back_lines_, front_, lines_, prompt, output_);
      held_back_lines_wait_ = false;
    } else {
      filter_.AppendBlock(lines_, prompt, output_);
    }
    lines_.clear();
    slot_.VisibleLineSincePrompt = false;
    slot_.LineSincePrompt = false;
  }

  // Puts the held-back lines that wait in front of the gathered lines; only a
  // tail needs them there, as a block takes them where they stand.
  void GatherHeldBackLines() {
    held_back_lines_wait_ = false;
    std::vector<BlockLine>& gathered = scratch_.spare;
    gathered.clear();
    held_back_lines_.ForEachLine(front_, [&](const BlockLine& line) { gathered.push_back(line); });
    gathered.insert(gathered.end(), lines_.begin(), lines_.end());
    lines_.swap(gathered);
  }

  // Mostly the lines that wait stand so at the end of the working text
  // already, and stay there; where a line end is not a CR LF, one is put in
  // its place. A held-back line that keeps a return has none, so each pass that
  // holds it back puts one more CR LF after it. The lines that now wait
  // follow the held-back ones directly, and are recorded up to the first that
  // another cut would change, which is cut anew with what follows it.
  void KeepWaitingLines(std::span<const BlockLine> waiting) {
    const char* const held_begin = held_back_lines_wait_ ? front_
                                   : waiting.empty()     ? rest_.data()
                                                         : waiting.front().text.data();
    std::vector<WorkingText::LineEnd>& line_ends = scratch_.line_ends;
    line_ends.clear();
    if (held_back_lines_wait_) {
      for (const HeldBackLines::KeptReturn& kept : held_back_lines_.kept_returns) {
        line_ends.push_back({kept.end, 0});
      }
      held_back_lines_.HoldBackAgain();
    } else {
      held_back_lines_.ForgetLines();
    }
    // Whether every line so far comes out of another cut alike, and so is
    // recorded as a held-back line.
    bool cut_alike_so_far = true;
    for (std::size_t i = 0; i < waiting.size(); ++i) {
      const BlockLine& line = waiting[i];
      cut_alike_so_far = cut_alike_so_far && line.recut != Recut::kChanges;
      if (cut_alike_so_far) {
        held_back_lines_.push_back({static_cast<std::uint32_t>(line.text.size()), line.has_escape,
                                    line.recut == Recut::kKeepsReturn});
      }
      // A line followed by its CR LF is followed by the next line right
      // after it, as the lines were cut one after the other.
      const char* const end = line.text.data() + line.text.size();
      const char* const next = i + 1 < waiting.size() ? waiting[i + 1].text.data() : rest_.data();
      assert(!line.crlf_follows || next == end + kCRLF.size());
      if (!line.crlf_follows) {
        line_ends.push_back(
            {static_cast<std::size_t>(end - held_begin), static_cast<std::size_t>(next - end)});
      }
    }
    text_.KeepFrom(held_begin, line_ends);
  }

  WorkingText& text_;
  LineFilter& filter_;
  SessionSlot& slot_;
  std::string& output_;
  ChunkScratch& scratch_;
  HeldBackLines& held_back_lines_;
  std::vector<BlockLine>& lines_;  // the lines of the block being cut
  const char* const front_;        // where the working text, and the held-back lines, start
  Resume resume_;
  // Whether held-back lines of the chunk before still wait, in front of
  // the lines gathered.
  bool held_back_lines_wait_ = false;
  // The rest is followed here as well as in the text, which spares reading
  // the text's storage again after each line and prompt, and at the end:
  // nothing else moves it.
  std::string_view rest_;
  LineScan last_scan_;  // of the unfinished rest
};

}  // namespace

void FilterWorkingText(WorkingText& text, LineFilter& filter, SessionSlot& slot,
                       std::string& output, ChunkScratch& scratch, HeldBackLines& held_back_lines) {
  ChunkPass pass(text, filter, slot, output, scratch, held_back_lines);
  pass.SkipHeldBackLines();
  pass.CutPromptBlocks();
  pass.HoldBack(pass.FilterTail());
}

}  // namespace vesk
