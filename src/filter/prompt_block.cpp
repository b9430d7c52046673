/*
 * Gathers complete lines, rewritten to end in CR LF, until one starts with a prompt, which closes
 * the block; the rest of that line goes back to be cut next. The unfinished rest is tried for a
 * prompt only once no line end is left.
 */
#include "filter/prompt_block.h"

#include <cassert>
#include <cstring>

#include "filter/line_end.h"
#include "filter/prompt.h"

namespace vesk {

void WorkingText::PutBack(std::string& block) {
  block.append(rest());
  // The rest is already in the block, so the swap makes the gathered lines the storage's new
  // front.
  text_.swap(block);
  start_ = 0;
  block.clear();
}

void WorkingText::MakeCRLFs(const std::vector<LineEnd>& line_ends) {
  std::size_t growth = 0;
  for (const LineEnd& line_end : line_ends) {
    assert(line_end.length <= kCRLF.size());
    growth += kCRLF.size() - line_end.length;
  }
  std::size_t part_end = text_.size();
  text_.resize(text_.size() + growth);
  char* const data = text_.data();
  // Going backwards, no part is overwritten before it moves: in "a LF b LF", b moves from 2 to 3.
  for (auto line_end = line_ends.rbegin(); line_end != line_ends.rend(); ++line_end) {
    // The part after the line end moves as far as all line ends in front
    // of it grow.
    const std::size_t part = line_end->at + line_end->length;
    if (growth != 0) std::memmove(data + part + growth, data + part, part_end - part);
    growth -= kCRLF.size() - line_end->length;
    // Written even without growth, as two characters may be LF CR.
    std::memcpy(data + line_end->at + growth, kCRLF.data(), kCRLF.size());
    part_end = line_end->at;
  }
}

bool NextPromptBlock(WorkingText& text, std::string& block) {
  block.clear();
  for (;;) {
    const std::string_view rest = text.rest();
    const std::size_t end = FindLineEnd(rest);
    if (end == 0) break;
    const auto [line, taken, crlf_follows] = CutLineAt(rest, end, true);

    const std::size_t prompt = PromptLength(line);
    if (prompt == 0) {
      block.append(line);
      block.append(kCRLF);
      text.Consume(taken);
      continue;
    }
    // Copied first, because ReplaceFront may overwrite the prompt: "> go" with a lone LF restarts
    // at offset 1.
    block.append(line.substr(0, prompt));
    text.ReplaceFront(taken, line.substr(prompt));
    return true;
  }

  const std::string_view rest = text.rest();
  const std::size_t prompt = PromptLength(rest);
  if (prompt > 0) {
    block.append(rest.substr(0, prompt));
    text.Consume(prompt);
    return true;
  }
  text.PutBack(block);
  return false;
}

bool NextPromptBlock(std::string& text, std::string& block) {
  WorkingText working(text);
  const bool taken = NextPromptBlock(working, block);
  working.KeepRest();
  return taken;
}

}  // namespace vesk
