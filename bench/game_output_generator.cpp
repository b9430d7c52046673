/*
 * Turns one seed into a stream of game text by drawing each choice from random_, so the order of
 * the draws fixes the bytes. AppendBurst picks a line-end style, may add ambient news, writes one
 * scene and finishes with a prompt. The scenes mostly build a line in scratch_ and pass it to
 * Line, which adds the burst's line end, or to Text, which adds none. Combat leaves its foe in
 * foe_ for the next StatusPrompt to name and clear. GenerateGameOutput gathers bursts in a buffer
 * and cuts them to the exact length asked for.
 */
#include "bench/game_output_generator.h"

#include <algorithm>

#include "bench/game_vocabulary.h"

namespace vesk::bench {
namespace {

using namespace std::string_view_literals;

constexpr std::string_view kReset = "\x1b[0m";

}  // namespace

GameOutputGenerator::GameOutputGenerator(std::uint64_t seed) : random_(seed) {}

// The table's length goes into the draw, so adding an entry to any table changes which texts are
// picked from then on. The view returned points into the table and copies nothing.
std::string_view GameOutputGenerator::Pick(const std::string_view* items, std::size_t count) {
  return items[random_.Below(count)];
}

// Copies the text into the output at once, so callers may pass scratch_ and refill it straight
// after. It needs out_ and style_, which AppendBurst sets before any scene runs.
void GameOutputGenerator::Line(std::string_view text) {
  out_->append(text);
  switch (style_) {
    case LineEndStyle::CrLf:
      out_->append("\r\n");
      break;
    case LineEndStyle::LfCr:
      out_->append("\n\r");
      break;
    case LineEndStyle::Lf:
      out_->push_back('\n');
      break;
    case LineEndStyle::Cr:
      out_->push_back('\r');
      break;
  }
}

// Because && stops early, Chance is called only in the LF CR style. Swapping the two operands
// would take an extra draw in the other styles and shift all output after it.
void GameOutputGenerator::BlankLine() {
  // Servers that end lines in LF CR often write a lone LF for a blank line
  // before the prompt, which gives LF CR LF.
  if (style_ == LineEndStyle::LfCr && random_.Chance(40)) {
    out_->push_back('\n');
    return;
  }
  Line("");
}

void GameOutputGenerator::AppendBurst(std::string& out) {
  out_ = &out;
  ++bursts_;
  const std::uint64_t style = random_.Below(100);
  // The draw decides the style for the whole burst: 84 in 100 are CR LF, 8 LF CR, 5 LF and 3 CR. A
  // draw of 90 fails the first test, passes the second and gives LF CR.
  style_ = style < 84   ? LineEndStyle::CrLf
           : style < 92 ? LineEndStyle::LfCr
           : style < 97 ? LineEndStyle::Lf
                        : LineEndStyle::Cr;
  // After a prompt the server usually starts on a fresh line; news that
  // arrives while the player is idle may follow the prompt directly.
  if (after_prompt_ && random_.Chance(85)) Line("");
  // Bursts count from 1, so the prompts turn immortal at burst 400, stay so through 799 and turn
  // back at 800. The switch comes before Prompt and already holds for this burst.
  if (bursts_ % 400 == 0) immortal_ = !immortal_;

  if (random_.Chance(55)) Ambient();
  // The limits are cumulative, so a scene's share is the gap to the limit before it: combat has 50
  // - 24 = 26 in 100, and the single world line at the end has the remaining 17.
  const std::uint64_t kind = random_.Below(100);
  if (kind < 24) {
    Room();
  } else if (kind < 50) {
    Combat();
  } else if (kind < 62) {
    Chatter();
  } else if (kind < 72) {
    RoomTalk();
  } else if (kind < 78) {
    Score();
  } else if (kind < 81) {
    WhoList();
  } else if (kind < 83) {
    NoteEditor();
  } else {
    Line(Pick(kWorld));
  }
  if (random_.Chance(8)) NearMissLine();
  if (random_.Chance(30)) BlankLine();
  Prompt();
}

void GameOutputGenerator::Room() {
  const RoomText& room = kRooms[random_.Below(std::size(kRooms))];
  scratch_.assign("\x1b[1;36m").append(room.name).append(kReset);
  Line(scratch_);
  for (std::string_view text : room.lines) {
    // Rooms with a shorter description fill their spare slots with empty texts; passing those to
    // Line would put blank lines inside the room.
    if (!text.empty()) Line(text);
  }
  scratch_.assign("\x1b[32m[ Exits: ").append(room.exits).append(" ]").append(kReset);
  Line(scratch_);
  // Gives 0 to 3 extra lines, each an object or a standing player.
  const std::uint64_t extras = random_.Below(4);
  for (std::uint64_t i = 0; i < extras; ++i) {
    if (random_.Chance(50)) {
      Line(Pick(kObjects));
    } else {
      scratch_.assign("\x1b[33m")
          .append(Pick(kPlayers))
          .append(" is standing here.")
          .append(kReset);
      Line(scratch_);
    }
  }
}

void GameOutputGenerator::Combat() {
  const Foe& foe = kFoes[random_.Below(std::size(kFoes))];
  const std::uint64_t rounds = random_.Between(2, 5);
  for (std::uint64_t i = 0; i < rounds; ++i) {
    if (random_.Chance(50)) {
      scratch_.assign("Your slash ")
          .append(Pick(kHitWords))
          .append(" ")
          .append(foe.name)
          .append(".");
    } else {
      scratch_.assign("\x1b[31m");
      // Raises the first letter by ASCII arithmetic: for "the grey wolf", 't' (116) - 97 + 65 is
      // 84, 'T'. This works only while foe names start with a lower-case ASCII letter.
      scratch_.append(1, static_cast<char>(foe.name[0] - 'a' + 'A')).append(foe.name.substr(1));
      scratch_.append("'s ").append(foe.attack).append(" ").append(Pick(kHitWords));
      scratch_.append(" you.").append(kReset);
    }
    Line(scratch_);
  }
  if (random_.Chance(15)) {
    scratch_.assign(1, static_cast<char>(foe.name[0] - 'a' + 'A'));
    scratch_.append(foe.name.substr(1)).append(" is DEAD!!");
    Line(scratch_);
    Line("You receive 112 experience points.");
  }
  // The pointer outlives this call because foe is an entry of the constant table kFoes. It stays
  // set until a StatusPrompt uses it.
  foe_ = &foe;
}

void GameOutputGenerator::Chatter() {
  const std::uint64_t count = random_.Between(1, 3);
  for (std::uint64_t i = 0; i < count; ++i) ChannelLine();
}

void GameOutputGenerator::RoomTalk() {
  scratch_.assign(Pick(kPlayers)).append(" smiles happily.");
  Line(scratch_);
  // Two draws share this chain. Since C++17 the calls on the left are evaluated before the
  // arguments further right, so the player is drawn before the message with every compiler; the
  // same bytes everywhere depend on that.
  scratch_.assign("\x1b[32m").append(Pick(kPlayers)).append(" says '").append(Pick(kMessages));
  scratch_.append("'").append(kReset);
  Line(scratch_);
  if (random_.Chance(50)) {
    scratch_.assign("You say '").append(Pick(kMessages)).append("'");
    Line(scratch_);
  }
}

void GameOutputGenerator::Score() {
  scratch_.assign("You are ").append(Pick(kPlayers)).append(" the Wanderer, level 14.");
  Line(scratch_);
  Line("Race: Human  Class: Ranger  Alignment: Light  Age: 23 years.");
  Line("You have 212/240 hit points, 88/120 spirit and 140/140 movement.");
  Line("You carry 1204 gold coins and 31 items weighing 96 pounds.");
  Line("\x1b[1;33mYou are standing.\x1b[0m");
  if (random_.Chance(40)) {
    // These two lines open with the same marks as the prompts "* HP:" and "o HP:", but they are
    // ordinary text closed by a line end.
    Line("* You are protected by the blessing of the Dawn.");
    Line("o Your stomach growls.");
  }
}

void GameOutputGenerator::WhoList() {
  Line("Players of Korvath");
  Line("------------------");
  const std::uint64_t count = random_.Between(8, 20);
  for (std::uint64_t i = 0; i < count; ++i) {
    scratch_.assign("[").append(std::to_string(random_.Between(1, 50))).append(" Ranger] ");
    scratch_.append(Pick(kPlayers)).append(" the Wanderer");
    // The pager prompt comes after the seventh entry. The count is drawn from 8 upwards, so the
    // list gets that far.
    if (i == 6) {
      Line(scratch_);
      Text("* Press <Return> to continue, q to quit *>");
      // Written directly and not through Line, so the pager is followed by CR LF whatever style
      // the burst has.
      out_->append("\r\n");
      continue;
    }
    Line(scratch_);
  }
  scratch_.assign(std::to_string(count)).append(" players visible.");
  Line(scratch_);
}

void GameOutputGenerator::NoteEditor() {
  Line("Enter the body of your note, end with a single @.");
  for (int i = 0; i < 3; ++i) {
    // Text adds no line end, so each message lands on the same line as the "] " before it, like
    // typed input echoed after a prompt.
    Text("] ");
    Line(Pick(kMessages));
  }
  Text("> ");
  Line("Note posted.");
}

void GameOutputGenerator::Ambient() {
  if (random_.Chance(70)) {
    ChannelLine();
  } else {
    Line(Pick(kWorld));
  }
}

void GameOutputGenerator::ChannelLine() {
  // Name, message and speaker are drawn before the switch, so these draws are spent even in cases
  // that ignore them. Most cases below only write up to the opening quote; the end of the method
  // adds the message and closes it. Cases that write their whole line return early.
  const std::string_view name = Pick(kPlayers);
  const std::string_view message = Pick(kMessages);
  const bool own = random_.Chance(20);
  std::string& s = scratch_;
  switch (random_.Below(14)) {
    case 0:
    case 1:
      s.assign("\x1b[33m").append(own ? "You narrate '" : name);
      if (!own) s.append(" narrates '");
      break;
    case 2:
    case 3:
      s.assign("\x1b[35m").append(own ? "You chat '" : name);
      if (!own) s.append(" chats '");
      break;
    case 4:
      s.assign("\x1b[36m").append(Pick(kImmortals));
      s.append(random_.Chance(50) ? " speaks from the Light '" : " speaks from the Dark '");
      break;
    case 5:
      if (own) {
        s.assign("You ask ").append(name).append(" '").append(Pick(kQuestions)).append("'");
      } else {
        s.assign(name).append(" asks you '").append(Pick(kQuestions)).append("'");
      }
      Line(s);
      return;
    case 6:
      s.assign("\x1b[32m");
      s.append(own ? (random_.Chance(30) ? "You hiss '" : "You say '") : name);
      if (!own) s.append(random_.Chance(30) ? " hisses '" : " says '");
      break;
    case 7:
      if (own) {
        s.assign(random_.Chance(50) ? "You shout '" : "You wizshout <h> '");
      } else {
        static constexpr std::string_view kTags[] = {"<h> '", "<t> '", "<a> '", "<o> '",
                                                     "<d> '", "<s> '", "<m> '", "<12> '"};
        s.assign("\x1b[1;31m").append(name).append(" shouts ");
        s.append(random_.Chance(50) ? Pick(kTags) : "'");
      }
      break;
    case 8:
      if (own) {
        s.assign("You flash '");
      } else {
        static constexpr std::string_view kBeasts[] = {"A rat squeaks '", "A raven caws '",
                                                       "The grey wolf Fenric flashes '"};
        s.assign(Pick(kBeasts));
      }
      break;
    case 9:
    case 10:
      s.assign("\x1b[31m");
      if (own) {
        s.append(random_.Chance(50) ? "You tell " : "You reply to ").append(name).append(" '");
      } else {
        s.append(name).append(" tells you '");
      }
      break;
    case 11:
      s.assign("\x1b[31m");
      if (own) {
        s.append("You whisper to ").append(name).append(", '");
      } else {
        s.append(name).append(" whispers to you, '");
      }
      break;
    case 12:
      s.assign(own ? "You bellow '" : name);
      if (!own) s.append(" bellows '");
      break;
    default:
      NearMissLine();
      return;
  }
  s.append(message).append(random_.Chance(15) ? "'." : "'");
  // A line that opened with a colour starts with ESC and has to be reset. "You shout '" starts
  // with 'Y' and gets no reset. Every case that reaches this point has put text in s, so front()
  // has a character to read.
  if (s.front() == '\x1b') s.append(kReset);
  Line(s);
}

void GameOutputGenerator::NearMissLine() {
  const std::string_view name = Pick(kPlayers);
  switch (random_.Below(6)) {
    case 0:
      // The message is split over two lines, so the first has an opening quote without a closing
      // one and the second the reverse.
      scratch_.assign(name).append(" narrates 'and then the bridge gave way under us, and");
      Line(scratch_);
      Line("we all fell into the river'");
      break;
    case 1:
      // Differs from a chat line only by the space after the closing quote.
      scratch_.assign(name).append(" chats '").append(Pick(kMessages)).append("' ");
      Line(scratch_);
      break;
    case 2:
      scratch_.assign(name).append(" says 'Maelis narrates 'boo''");
      Line(scratch_);
      break;
    case 3:
      Line("You speak from the Light 'peace be with you'");
      break;
    case 4:
      // The tag <0> is not among the tags ChannelLine gives to shouts.
      scratch_.assign(name).append(" shouts <0> 'run!'");
      Line(scratch_);
      break;
    default:
      Line("I have nothing for you, stranger.");
      break;
  }
}

void GameOutputGenerator::StatusPrompt() {
  // Both words are drawn for every prompt, even for " > ", which shows neither.
  const std::string_view hp = Pick(kHealth);
  const std::string_view mv = Pick(kMoves);
  std::string& s = scratch_;
  if (foe_ != nullptr) {
    // In combat the prompt names the foe and its condition.
    s.assign(immortal_ ? "I51 HP:" : "* HP:").append(hp).append(" MV:").append(mv);
    s.append(" - ").append(foe_->name).append(": ").append(Pick(kConditions)).append(" > ");
    // Cleared after one use, so a fight is named in a single prompt, such as "* HP:Hurt MV:Tired -
    // a bandit: Awful > ".
    foe_ = nullptr;
    Text(s);
    return;
  }
  if (immortal_) {
    s.assign("I51 HP:").append(hp).append(" MV:").append(mv).append(" > ");
    Text(s);
    return;
  }
  switch (random_.Below(16)) {
    case 0:
    case 1:
    case 2:
    case 3:
      s.assign("* HP:").append(hp).append(" MV:").append(mv);
      break;
    case 4:
      s.assign("* HP:\x1b[32m").append(hp).append("\x1b[0m MV:").append(mv);
      break;
    case 5:
      s.assign("o HP:").append(hp).append(" MV:").append(mv);
      break;
    case 6:
      s.assign("S HP:").append(hp).append(" SP:").append(Pick(kSpirit)).append(" MV:").append(mv);
      break;
    case 7:
      s.assign("R HP:").append(hp).append(" MV:").append(mv);
      break;
    case 8:
    case 9:
      s.assign(" HP:").append(hp).append(" MV:").append(mv);
      break;
    case 10:
      s.assign(" R:Calm HP:").append(hp);
      break;
    case 11:
      s.assign(" S:Hidden HP:").append(hp).append(" MV:").append(mv);
      break;
    case 12:
      s.assign(" SP:").append(Pick(kSpirit)).append(" MV:").append(mv);
      break;
    case 13:
      s.assign(" DP:").append(Pick(kSpirit)).append(" MV:").append(mv);
      break;
    case 14:
      s.assign(" MV:").append(mv);
      break;
    default:
      // Returns here because the shared ending below would add a second " > ".
      Text(" > ");
      return;
  }
  s.append(" > ");
  Text(s);
}

void GameOutputGenerator::Prompt() {
  // Nothing sets this back to false, so only the first burst goes without the chance of a fresh
  // line at its start.
  after_prompt_ = true;
  const std::uint64_t kind = random_.Below(100);
  if (kind < 90) {
    StatusPrompt();
  } else if (kind < 93) {
    // The server repaints the prompt after a bare return.
    static constexpr std::string_view kMarks[] = {"\r\0 "sv, "\r\0*"sv, "\r\0-"sv, "\r\0="sv,
                                                  "\r\0+"sv};
    // The marks contain a NUL, which is why they are sv literals: a view made from a plain C
    // string would end at the NUL and lose the last character.
    Text(Pick(kMarks));
    StatusPrompt();
  } else if (kind < 95) {
    Text("> ");
  } else if (kind < 97) {
    // A prompt followed at once by news on the same line.
    StatusPrompt();
    scratch_.assign(Pick(kPlayers)).append(" arrives from the north.");
    Line(scratch_);
    StatusPrompt();
  } else {
    // A bare return written as CR NUL CR before the next line.
    Text("You begin to chant.\r\0\r"sv);
    Line("You finish chanting.");
    StatusPrompt();
  }
}

void GenerateGameOutput(std::uint64_t seed, std::uint64_t bytes,
                        const std::function<void(std::string_view)>& sink) {
  constexpr std::size_t kPiece = 64 * 1024;
  GameOutputGenerator generator(seed);
  std::string buffer;
  buffer.reserve(kPiece + 4096);
  while (bytes > 0) {
    while (buffer.size() < kPiece) generator.AppendBurst(buffer);
    // The minimum is taken in 64 bits before the cast, so a large count is not cut short where
    // size_t is narrower. For 70000 bytes the pieces are 65536 and 4464.
    const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(bytes, kPiece));
    sink(std::string_view(buffer).substr(0, take));
    // Bursts overshoot the piece, and what is left over starts the next one, so no text is lost at
    // the cuts. The erase also moves the bytes the sink was shown, so a sink must copy what it
    // wants to keep.
    buffer.erase(0, take);
    bytes -= take;
  }
}

std::string GenerateGameOutput(std::uint64_t seed, std::size_t bytes) {
  std::string text;
  text.reserve(bytes);
  GenerateGameOutput(seed, bytes, [&text](std::string_view piece) { text.append(piece); });
  return text;
}

}  // namespace vesk::bench
