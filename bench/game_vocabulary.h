// The words of the generated game: characters, rooms, foes, the messages
// that players send each other, and the game's state words for its prompts.
#pragma once

#include <string_view>

namespace vesk::bench {

// Pick chooses by index, so the order and number of entries matter here and in the other tables:
// adding, removing or moving one changes the generated bytes and the hash pinned in the
// generator's test.
inline constexpr std::string_view kPlayers[] = {
    "Ithren", "Maelis", "Dorran", "Sefa",  "Kael",   "Orvyn", "Tamsin", "Brannoc",
    "Lyse",   "Vey",    "Corwen", "Ashka", "Hollin", "Rue",   "Temmet", "Quillon"};

// Used only for the lines that speak from the Light or the Dark, so those speakers never share a
// name with a player.
inline constexpr std::string_view kImmortals[] = {"Astareth", "Morvain", "Ysolde", "Carrow"};

// Messages are placed between single quotes, and none contains one itself. An apostrophe in a new
// entry would put a quote inside the quoted text. The note editor also writes them, without
// quotes.
inline constexpr std::string_view kMessages[] = {
    "anyone up for the crypt tonight?",
    "the ferry to Saltmere is running again",
    "who has a spare lantern?",
    "lol",
    "grats on the level!",
    "be careful near the old mill, the wolves are back",
    "selling a silver circlet, ask me",
    "the gate warden takes bribes now, did you know?",
    "brb, dinner",
    "does anyone know where the hermit lives?",
    "thanks for the help earlier",
    "meet at the fountain in five",
    "that dragon ate my horse",
    "I need a healer at the north gate",
    "ok",
    "haha, no",
    "the Light provides",
    "the Dark remembers",
    "heading to the market, need anything?",
    "whoever left the rats in the tavern: not funny",
    "is the bank open at night?",
    "welcome back!",
    "group forming for the barrow downs, two spots left",
    "I think the quest ends in the bell tower",
    "you owe me forty gold",
    "see you tomorrow",
    "careful, the bridge is out",
    "how do I get to the temple from here?",
};

// Used only when someone asks something, in both directions: "You ask Rue '...'" and "Rue asks you
// '...'".
inline constexpr std::string_view kQuestions[] = {
    "is the north road safe?", "where did you find that sword?",
    "can you group?",          "what level are you now?",
    "did you see Maelis?",     "want to trade?"};

struct RoomText {
  std::string_view name;
  // Each entry becomes one output line with no further wrapping. Shorter descriptions fill the
  // rest with empty texts, which Room skips.
  std::string_view lines[3];
  // Printed as it stands inside the brackets: Lantern Street gives "[ Exits: north south west ]".
  std::string_view exits;
};

inline constexpr RoomText kRooms[] = {
    {"The Fountain Square",
     {"Water splashes from the mouths of three stone herons into a wide basin.",
      "Traders call their wares from the arcades on every side, and the smell of",
      "roasted chestnuts drifts from a brazier by the eastern arch."},
     "north east south west"},
    {"Lantern Street",
     {"Iron lanterns hang from chains above the cobbles, swinging in the wind.",
      "A narrow alley opens to the west, where the light does not reach.", ""},
     "north south west"},
    {"The Crooked Tankard",
     {"Low beams, a sagging bar and a fire that smokes more than it warms.",
      "A board by the door is covered in notices and a few daggers.", ""},
     "east up"},
    {"North Gate of Harrowgate",
     {"Two towers of grey stone flank a gate of black oak bound in iron.",
      "Beyond it the north road runs off between fields towards the hills.",
      "A warden leans on his halberd and watches everyone who passes."},
     "north south"},
    {"A Muddy Track",
     {"Cart wheels have cut deep ruts into the track, now full of rainwater.",
      "Crows watch you from a dead oak.", ""},
     "north east south"},
    {"The Old Mill",
     {"The mill wheel has stopped turning long ago; moss grows on its paddles.",
      "Something has been gnawing at the door.", ""},
     "west down"},
    {"Temple of the Dawn",
     {"White pillars rise to a dome painted with the rising sun.",
      "Pilgrims kneel in silence before the altar, and candles burn in rows.",
      "A priestess in pale robes tends the sick in a side chapel."},
     "south"},
    {"The Barrow Downs",
     {"Grassy mounds roll away under a low sky; some have been broken open.",
      "A cold wind carries whispers that are not quite words.", ""},
     "north east west down"},
    {"Inside a Barrow",
     {"The air is stale and the walls are packed earth held by old roots.",
      "Bones lie in a niche beside a rusted blade.", ""},
     "up"},
    {"The Saltmere Ferry",
     {"A flat barge creaks at the end of its rope; the ferryman counts coins.",
      "Grey water stretches away to a line of cliffs on the far shore.", ""},
     "west"},
};

// The generator's header only declares this type, which is enough for the pointer it keeps to the
// current foe.
struct Foe {
  // Must not be empty and must start with a lower-case letter, because Combat raises the first
  // character at the start of a sentence: "a bandit" becomes "A bandit".
  std::string_view name;
  // A noun that follows the foe's name and "'s", as in "The grey wolf's bite mauls you."
  std::string_view attack;
};

// The generator keeps a pointer to an entry after the fight has been written, so the entries have
// to outlive it, as constants at namespace scope do.
inline constexpr Foe kFoes[] = {{"the grey wolf", "bite"},     {"a sewer rat", "bite"},
                                {"the barrow wight", "claw"},  {"a bandit", "slash"},
                                {"the mill ghoul", "claw"},    {"a giant crow", "peck"},
                                {"the gate warden", "pierce"}, {"a drunken sailor", "punch"}};

// Each verb has to fit both directions of a fight: "Your slash grazes a bandit." and "A bandit's
// slash grazes you."
inline constexpr std::string_view kHitWords[] = {"misses", "scratches", "grazes",   "hits",
                                                 "wounds", "mauls",     "DECIMATES"};
inline constexpr std::string_view kHealth[] = {"Healthy",  "Scratched", "Hurt", "Wounded",
                                               "Bleeding", "Mauled",    "Dying"};
inline constexpr std::string_view kMoves[] = {"Fresh", "Tired", "Weary", "Exhausted"};
// Fills both the SP and the DP field of the prompts.
inline constexpr std::string_view kSpirit[] = {"Full", "Strong", "Steady", "Drained"};
// The foe's state in a combat prompt. "Near death" puts a space inside the field, so the text
// after the colon is not always a single word.
inline constexpr std::string_view kConditions[] = {"Perfect", "Scratched", "Hurt", "Awful",
                                                   "Near death"};
inline constexpr std::string_view kObjects[] = {
    "A battered wooden shield lies here.",   "A small leather pouch has been dropped here.",
    "A loaf of bread lies on the ground.",   "A rusty lantern is here, unlit.",
    "Some coins are scattered in the dirt.", "A torn map flutters in the wind."};
// Complete lines that Ambient and AppendBurst write without colour. The last one has the form of a
// say line, but its speaker is not one of the players.
inline constexpr std::string_view kWorld[] = {
    "The sun rises in the east.",
    "The night has begun.",
    "It starts to rain.",
    "You are hungry.",
    "You are thirsty.",
    "Ok.",
    "You feel less tired.",
    "A bell tolls somewhere in the city.",
    "You hear a door slam in the distance.",
    "You cannot go that way.",
    "Huh?!?",
    "Ithren arrives from the south.",
    "Sefa leaves north.",
    "The ferryman says 'two copper, no haggling'",
};

}  // namespace vesk::bench
