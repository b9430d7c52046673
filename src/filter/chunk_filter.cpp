#include "filter/chunk_filter.h"

#include "filter/line_end.h"
#include "filter/prompt.h"

namespace vesk {
void FilterWorkingText(WorkingText& text, LineFilter& filter, SessionSlot& slot,
                       std::string& output, ChunkScratch& scratch, HeldBackLines& known) {
  std::vector<BlockLine>& lines = scratch.lines;
  lines.clear();
  // Most held-back lines come out of the cut as they went in (see
  // CutsAlikeAgain), and none is a prompt: they are not cut again. They join the
  // gathered lines only when something is to be done with them, so that
  // lines that wait chunk after chunk cost nothing per chunk.
  const char* const front = text.rest().data();
  // Scans that go on where an earlier one stopped, instead of starting
  // afresh: that of the held-back unfinished line, and that of a line's rest
  // after a prompt, which a scan has already found to hold no line end.
  // Without them, a line that brings prompt after prompt would be searched
  // again for its line end after each one.
  struct Resume {
    const char* at = nullptr;  // where the text that was scanned starts
    std::size_t scanned = 0;   // how much of it holds no line end
    LineScan seen;             // what the scan saw there
  };
  const Resume held_rest{front + known.rest_offset,
                         known.rest_length,
                         {0, known.rest_has_escape, known.rest_has_bare_return}};
  Resume after_prompt;
  bool known_waiting = !known.lines.empty();
  text.Consume(known.length);
  const auto gather_known = [&] {
    if (!known_waiting) return;
    known_waiting = false;
    std::vector<BlockLine>& gathered = scratch.spare;
    gathered.clear();
    const char* at = front;
    for (const HeldBackLines::Line& line : known.lines) {
      gathered.push_back({{at, line.length}, line.has_escape, true, true});
      at += line.length + kCRLF.size();
    }
    gathered.insert(gathered.end(), lines.begin(), lines.end());
    lines.swap(gathered);
  };
  const auto end_block = [&](std::string_view prompt) {
    gather_known();
    filter.AppendBlock(lines, prompt, output);
    lines.clear();
    slot.VisibleLineSincePrompt = false;
    slot.LineSincePrompt = false;
  };

  LineScan last_scan;  // of the unfinished rest
  for (;;) {
    const std::string_view rest = text.rest();
    const Resume* const resume = rest.data() == after_prompt.at ? &after_prompt
                                 : rest.data() == held_rest.at  ? &held_rest
                                                                : nullptr;
    const LineScan scan = resume != nullptr
                              ? ResumeLineScan(rest, resume->scanned, resume->seen, text.consumed())
                              : ScanLineEnd(rest, text.consumed());
    const std::size_t end = scan.end;
    if (end == 0) {
      // With no line end the scan went over all of the rest, so it knows
      // whether a bare return may stand in it. Text that follows a prompt
      // taken from its front holds no line end either, so prompt after
      // prompt is taken without a scan; what the scan saw may have stood in
      // a prompt taken, which errs on the safe side.
      last_scan = scan;
      for (std::string_view unfinished = rest;; unfinished = text.rest()) {
        const std::size_t prompt = PromptLength(unfinished, scan.has_bare_return);
        if (prompt == 0) break;
        end_block(unfinished.substr(0, prompt));
        text.Consume(prompt);
      }
      break;
    }
    // The commonest line, ended by CR LF and holding no bare return, is cut
    // as the scan saw it.
    const auto [line, taken, crlf_follows] = scan.ends_in_crlf && !scan.has_bare_return
                                                 ? CutLine{rest.substr(0, end - 1), end + 1, true}
                                                 : CutLineAt(rest, end, scan.has_bare_return);

    const std::size_t prompt = PromptLength(line, scan.has_bare_return);
    if (prompt == 0) {
      lines.push_back({line, scan.has_escape, CutsAlikeAgain(line), crlf_follows});
      text.Consume(taken);
      continue;
    }
    // The block's lines still stand in front of the line, which the rest
    // of the line overwrites when it is put back: filter them first.
    end_block(line.substr(0, prompt));
    const std::string_view line_rest = line.substr(prompt);
    text.ReplaceFront(taken, line_rest);
    // The rest of the line holds no line end, unless its last character is
    // the CR that followed a bare return, which the scan looks at again.
    after_prompt = {
        text.rest().data(), line_rest.size(), {0, scan.has_escape, scan.has_bare_return}};
  }

  // No prompt is left: the gathered lines, ended by CR LF, and the
  // unfinished rest are the tail, of which what has to wait is held back.
  // Known lines that still wait start with the empty line that made them
  // wait, which waits again unless a visible line has come since.
  std::size_t handled = 0;
  if (!known_waiting || slot.VisibleLineSincePrompt) {
    gather_known();
    handled = filter.AppendTail(lines, output);
  }
  // What waits: the known lines still waiting, the lines from `handled` on,
  // each with its CR LF, and the unfinished rest. Mostly they stand so at
  // the end of the working text already, and stay there.
  const std::string_view rest = text.rest();
  const std::size_t rest_size = rest.size();
  const char* const held_begin = known_waiting            ? front
                                 : handled < lines.size() ? lines[handled].text.data()
                                                          : rest.data();
  bool in_place = true;
  for (std::size_t i = handled; i < lines.size() && in_place; ++i) {
    const char* const next = i + 1 < lines.size() ? lines[i + 1].text.data() : rest.data();
    in_place =
        lines[i].crlf_follows && lines[i].text.data() + lines[i].text.size() + kCRLF.size() == next;
  }
  if (in_place) {
    text.KeepFrom(held_begin);
  } else {
    std::string& held = scratch.held;
    held.clear();
    held.append(held_begin, known_waiting ? known.length : 0);
    for (std::size_t i = handled; i < lines.size(); ++i) held.append(lines[i].text).append(kCRLF);
    held.append(rest);
    text.Swap(held);
  }
  if (!known_waiting) known.clear();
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
    // The lines that now wait and would be cut alike again follow the
    // known ones that still wait directly, as the first line after those is
    // cut anew.
    for (auto line = lines.begin() + static_cast<std::ptrdiff_t>(handled);
         line != lines.end() && line->cuts_alike_again; ++line) {
      known.push_back({static_cast<std::uint32_t>(line->text.size()), line->has_escape});
    }
  }
  lines.clear();
}

}  // namespace vesk
