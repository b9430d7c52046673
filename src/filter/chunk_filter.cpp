#include "filter/chunk_filter.h"

#include <cassert>
#include <span>

#include "filter/line_end.h"
#include "filter/prompt.h"

namespace vesk {
void FilterWorkingText(WorkingText& text, LineFilter& filter, SessionSlot& slot,
                       std::string& output, ChunkScratch& scratch, HeldBackLines& known) {
  std::vector<BlockLine>& lines = scratch.lines;
  lines.clear();
  // Held-back lines come out of the cut as they went in, or as they came
  // out the time before (see RecutOf), and none is a prompt: they are not
  // cut again. They are looked at only when something is to be done with
  // them, so that lines that wait chunk after chunk cost nothing per chunk,
  // and then where they stand, in front of the lines gathered.
  const char* const front = text.rest().data();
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
  Resume resume{front + known.rest_offset,
                known.rest_length,
                {0, known.rest_has_escape, known.rest_has_bare_return}};
  bool known_waiting = !known.lines.empty();
  text.Consume(known.length);
  // Only a tail that is handled while known lines wait needs them among
  // the gathered lines; a block takes them where they stand.
  const auto gather_known = [&] {
    known_waiting = false;
    std::vector<BlockLine>& gathered = scratch.spare;
    gathered.clear();
    known.ForEachLine(front, [&](const BlockLine& line) { gathered.push_back(line); });
    gathered.insert(gathered.end(), lines.begin(), lines.end());
    lines.swap(gathered);
  };
  const auto end_block = [&](std::string_view prompt) {
    if (known_waiting) {
      filter.AppendBlock(known, front, lines, prompt, output);
      known_waiting = false;
    } else {
      filter.AppendBlock(lines, prompt, output);
    }
    lines.clear();
    slot.VisibleLineSincePrompt = false;
    slot.LineSincePrompt = false;
  };

  LineScan last_scan;  // of the unfinished rest
  // The rest is followed here as well as in `text`, which spares reading
  // the text's storage again after each line and prompt, and at the end:
  // nothing else moves it.
  std::string_view rest = text.rest();
  for (;;) {
    const LineScan scan = rest.data() == resume.at
                              ? ResumeLineScan(rest, resume.scanned, resume.seen, text.consumed())
                              : ScanLineEnd(rest, text.consumed());
    const std::size_t end = scan.end;
    if (end == 0) {
      // With no line end the scan went over all of the rest, so it knows
      // whether a bare return may stand in it. Text that follows a prompt
      // taken from its front holds no line end either, so prompt after
      // prompt is taken without a scan; what the scan saw may have stood in
      // a prompt taken, which errs on the safe side.
      last_scan = scan;
      for (;;) {
        const std::size_t prompt = PromptLength(rest, scan.has_bare_return);
        if (prompt == 0) break;
        end_block(rest.substr(0, prompt));
        text.Consume(prompt);
        rest.remove_prefix(prompt);
      }
      break;
    }
    // The commonest line, ended by CR LF and holding no bare return, is cut
    // as the scan saw it; holding no CR, it comes out of another cut alike.
    const bool plain = scan.ends_in_crlf && !scan.has_bare_return;
    const auto [line, taken, crlf_follows] =
        plain ? CutLine{std::string_view(rest.data(), end - 1), end + 1, true}
              : CutLineAt(rest, end, scan.has_bare_return);

    const std::size_t prompt = PromptLength(line, scan.has_bare_return);
    if (prompt == 0) {
      lines.push_back({line, scan.has_escape, plain ? Recut::kAlike : RecutOf(line), crlf_follows});
      text.Consume(taken);
      rest.remove_prefix(taken);
      continue;
    }
    // The block's lines still stand in front of the line, which the rest
    // of the line overwrites when it is put back: filter them first.
    end_block(line.substr(0, prompt));
    const std::string_view line_rest = line.substr(prompt);
    text.ReplaceFront(taken, line_rest);
    rest = text.rest();
    // The rest of the line holds no line end, unless its last character is
    // the CR that followed a bare return, which the scan looks at again.
    resume = {rest.data(), line_rest.size(), {0, scan.has_escape, scan.has_bare_return}};
  }

  // No prompt is left: the gathered lines, ended by CR LF, and the
  // unfinished rest are the tail, of which what has to wait is held back.
  // Known lines that still wait start with the empty line that made them
  // wait, which waits again unless a visible line has come since.
  std::size_t handled = 0;
  if (!known_waiting || slot.VisibleLineSincePrompt) {
    if (known_waiting) gather_known();
    handled = filter.AppendTail(lines, output);
  }
  // What waits: the known lines still waiting, the lines from `handled` on,
  // each with a CR LF after it, and the unfinished rest. Mostly they stand
  // so at the end of the working text already, and stay there; where a line
  // end is not a CR LF, one is put in its place. A known line that keeps a
  // return has none, so each pass that holds it back puts one more CR LF
  // after it. The lines that now wait follow the known ones directly, and
  // are known up to the first that another cut would change, which is cut
  // anew with what follows it.
  const std::size_t rest_size = rest.size();
  const std::span<const BlockLine> waiting = std::span(lines).subspan(handled);
  const char* const held_begin = known_waiting     ? front
                                 : waiting.empty() ? rest.data()
                                                   : waiting.front().text.data();
  std::vector<WorkingText::LineEnd>& line_ends = scratch.line_ends;
  line_ends.clear();
  if (known_waiting) {
    for (const HeldBackLines::KeptReturn& kept : known.kept_returns) {
      line_ends.push_back({kept.end, 0});
    }
    known.HoldBackAgain();
  } else {
    known.ForgetLines();
  }
  bool knowing = true;
  for (std::size_t i = 0; i < waiting.size(); ++i) {
    const BlockLine& line = waiting[i];
    knowing = knowing && line.recut != Recut::kChanges;
    if (knowing) {
      known.push_back({static_cast<std::uint32_t>(line.text.size()), line.has_escape,
                       line.recut == Recut::kKeepsReturn});
    }
    // A line followed by its CR LF is followed by the next line right after
    // it, as the lines were cut one after the other.
    const char* const end = line.text.data() + line.text.size();
    const char* const next = i + 1 < waiting.size() ? waiting[i + 1].text.data() : rest.data();
    assert(!line.crlf_follows || next == end + kCRLF.size());
    if (!line.crlf_follows) {
      line_ends.push_back(
          {static_cast<std::size_t>(end - held_begin), static_cast<std::size_t>(next - end)});
    }
  }
  text.KeepFrom(held_begin, line_ends);
  const std::string_view held = text.rest();
  if (held.size() > kMaxHeldBackText) {
    filter.AppendReleased(held, output);
    text.Clear();
    known.clear();
  } else {
    known.rest_offset = held.size() - rest_size;
    known.rest_length = rest_size;
    known.rest_has_escape = last_scan.has_escape;
    known.rest_has_bare_return = last_scan.has_bare_return;
  }
}

}  // namespace vesk
