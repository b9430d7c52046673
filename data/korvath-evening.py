#!/usr/bin/env python3
"""Writes korvath-evening.log: one evening of Korvath output, byte for byte as
the server sends it. The log is the artefact; this is its editable source.

    python3 data/korvath-evening.py > data/korvath-evening.log
"""

import sys

CRLF, LFCR, LF, CR = b"\r\n", b"\n\r", b"\n", b"\r"
IAC_WILL_ECHO, IAC_WONT_ECHO = b"\xff\xfb\x01", b"\xff\xfc\x01"
RESET = b"\x1b[0m"


def esc(code):
    return b"\x1b[" + code.encode() + b"m"


BOLD_GREEN, BOLD_CYAN, BOLD_YELLOW, BOLD_RED = esc("1;32"), esc("1;36"), esc("1;33"), esc("1;31")
YELLOW, MAGENTA, CYAN, GREEN, RED, WHITE = esc("33"), esc("35"), esc("36"), esc("32"), esc("31"), esc("37")

out = []


def text(data):
    out.append(data if isinstance(data, bytes) else data.encode("latin-1"))


def lines(*items, end=CRLF):
    for item in items:
        text(item)
        text(end)


def prompt(shape):
    """A prompt as the game sends it: no line end after it."""
    text(shape)


def room(name, description, exits, extras=(), end=CRLF):
    lines(BOLD_CYAN + name.encode() + RESET, *description, end=end)
    lines(GREEN + b"[ Exits: " + exits.encode() + b" ]" + RESET, *extras, end=end)


def status(hp="Healthy", mv="Fresh", marker="*"):
    return f"{marker} HP:{hp} MV:{mv} > "


# ---------------------------------------------------------------- the login
lines(
    "",
    BOLD_YELLOW + b"          -=>   K  O  R  V  A  T  H   <=-" + RESET,
    "",
    "        A world of the Light and the Dark, since the Long Winter.",
    "           Created by the Korvath builders; all rights reserved.",
    "",
)
text("By what name do you wish to be known? ")
text(CRLF + b"Did I get that right, Tamsin (Y/N)? ")
lines("", "New character.", "Give me a passphrase for Tamsin.")
text(IAC_WILL_ECHO + b" Enter a new passphrase: ")
text(CRLF + b"Please retype passphrase: ")
text(IAC_WONT_ECHO + CRLF)
lines(
    "",
    "The following races are open to you:",
    "  Human   Elf   Dwarf   Halfling   Ravenkin",
)
text("> ")
text(CRLF)
lines(
    "Halfling it is. Halflings are quick, quiet and always hungry.",
    "",
    "Select a class: Ranger, Priest, Thief, Warrior",
)
text("] ")
text(CRLF)
lines("Ranger. You will learn the bow and the ways of the wild.", "")
lines(
    WHITE + b"Message of the day" + RESET,
    "------------------",
    "* The ferry to Saltmere runs again after the storms.",
    "* Newcomers: type 'help newbie' and ask on the chat channel.",
    "* Be kind. The immortals of the Light and the Dark are watching.",
    "o Reminder: your passphrase is yours alone; no immortal will ask for it.",
    "S Server time is Harrowgate time.",
    "R Rules: no multiplaying, no botting, no stealing corpses.",
    "I have read the rules and I will keep them.",
    "I 51 is the level of the gods.",
)
prompt("* Press <Return> to continue, q to quit *>")
text(CRLF)
lines("", "Welcome to Korvath, Tamsin. May the Light guide your steps.", "")

# ---------------------------------------------------------------- the temple
room(
    "Temple of the Dawn",
    [
        "White pillars rise to a dome painted with the rising sun. Pilgrims kneel",
        "in silence before the altar, and candles burn in long rows beside it.",
        "A priestess in pale robes tends the sick in a side chapel.",
    ],
    "south",
    [YELLOW + b"A priestess of the Dawn is here, tending the sick." + RESET],
)
prompt(status())
text(CRLF)
lines(
    MAGENTA + b"Maelis chats 'welcome, Tamsin! ask if you need anything'" + RESET,
    YELLOW + b"Dorran narrates 'another halfling, lock up the pantry'" + RESET,
)
prompt(status())
text(CRLF)
lines(MAGENTA + b"You chat 'thanks! where do newbies go first?'" + RESET)
prompt(status())
text(CRLF)
lines(MAGENTA + b"Maelis chats 'the sewers under the market, rats there are easy'" + RESET)
lines(MAGENTA + b"Kael chats 'and bring a torch, it is dark down there'." + RESET)
prompt(status())
text(CRLF)
lines(
    "The priestess says 'take this, little one, and go with the Dawn'",
    "The priestess gives you a small wooden torch.",
)
prompt(status())
text(CRLF)
lines(GREEN + b"You say 'thank you, mother'" + RESET)
prompt(status())

# ---------------------------------------------------------------- into the city
text(CRLF)
room(
    "The Fountain Square",
    [
        "Water splashes from the mouths of three stone herons into a wide basin.",
        "Traders call their wares from the arcades on every side, and the smell of",
        "roasted chestnuts drifts from a brazier by the eastern arch.",
    ],
    "north east south west down",
    [
        "A loaf of bread lies on the ground.",
        YELLOW + b"Sefa the Wanderer is standing here." + RESET,
        YELLOW + b"A town crier is here, ringing a bell." + RESET,
    ],
)
prompt(status(mv="Fresh", marker="*"))
text(CRLF)
lines(
    "The town crier shouts 'hear ye, hear ye, the ferry runs again!'",
    "Sefa smiles at you.",
    GREEN + b"Sefa says 'you must be the new halfling, hello'" + RESET,
)
prompt(status())
text(CRLF)
lines(GREEN + b"You say 'hello! I am Tamsin'" + RESET)
prompt(status())
text(CRLF)
lines(
    "Sefa asks you 'are you heading down into the sewers?'",
)
prompt(status())
text(CRLF)
lines("You ask Sefa 'is it dangerous?'")
prompt(status())
text(CRLF)
lines(
    GREEN + b"Sefa says 'only if you are slow. stay close to the walls'" + RESET,
    "Sefa hisses 'and never fight the big grey one alone'",
    "You hiss 'I will be careful'",
    "Sefa leaves north.",
)
prompt(status())
text(CRLF)
lines("You get a loaf of bread.")
prompt(status())
text(CRLF)
lines("You eat a loaf of bread. You are full.")
prompt(" HP:Healthy MV:Fresh > ")
text(CRLF)
lines(
    "Your prompt is now: %h %v",
)
prompt(" HP:Healthy MV:Fresh > ")

# ---------------------------------------------------------------- the sewers (an old area, stored with lone LF)
text(CRLF)
lines("You climb down a slippery iron ladder.")
room(
    "The Sewers Beneath the Market",
    [
        "Brown water runs in a channel down the middle of a low brick tunnel.",
        "Your torch throws long shadows; something squeaks in the dark.",
    ],
    "north east up",
    [YELLOW + b"A sewer rat is here, sniffing at the rubbish." + RESET],
    end=LF,
)
prompt(" HP:Healthy MV:Fresh > ")
text(LF)
lines("A rat squeaks 'eek! intruder!'", end=LF)
prompt(" HP:Healthy MV:Fresh > ")
text(CRLF)
lines("You flash 'what? I can understand the rats?'")
lines(
    "A raven caws 'only because you carry the Dawn's torch, little one'",
    "The grey wolf Fenric flashes 'the beasts' speech is open to you tonight'.",
)
prompt(" HP:Healthy MV:Fresh > ")
text(CRLF)
lines("You attack a sewer rat!")
rounds = [
    ("Your arrow grazes a sewer rat.", "Healthy", "Perfect"),
    (RED + b"A sewer rat's bite scratches you." + RESET, "Scratched", "Scratched"),
    ("Your arrow hits a sewer rat.", "Scratched", "Hurt"),
    (RED + b"A sewer rat's bite misses you." + RESET, "Scratched", "Hurt"),
    ("Your arrow wounds a sewer rat.", "Scratched", "Awful"),
]
for hit, hp, foe in rounds:
    lines(hit)
    prompt(f"* HP:{hp} MV:Fresh - a sewer rat: {foe} > ")
    text(CRLF)
lines(
    "Your arrow DECIMATES a sewer rat.",
    BOLD_RED + b"A sewer rat is DEAD!!" + RESET,
    "You receive 48 experience points.",
    "A sewer rat squeaks 'avenge me, brothers'",
)
prompt(status("Scratched"))
text(CRLF)
lines(
    YELLOW + b"Orvyn narrates 'first kill? I heard the squeak from up here'" + RESET,
    YELLOW + b"You narrate 'a rat, but a big one'" + RESET,
    YELLOW + b"Corwen narrates 'they get bigger further in, watch out for the" + RESET,
    YELLOW + b"grey one, it bites hard'" + RESET,
)
prompt(status("Scratched"))
text(CRLF)
lines(
    "Hollin says 'Ann narrates 'hello''",
    "Hollin chats 'sorry, testing my client' ",
    "Hollin says 'Maelis tells you 'boo'' and laughs.",
)
prompt(status("Scratched"))
text(CRLF)
lines("You sit down and rest.")
prompt(status("Scratched", marker="o"))
text(CRLF)
lines("You feel better.")
prompt(status("Healthy", marker="o"))
text(CRLF)
lines("You stand up.", "You start sneaking.")
prompt("S HP:Healthy SP:Full MV:Fresh > ")

# ---------------------------------------------------------------- tells and whispers
text(CRLF)
lines(RED + b"Sefa tells you 'how goes it down there?'" + RESET)
prompt("S HP:Healthy SP:Full MV:Fresh > ")
text(CRLF)
lines(RED + b"You reply to Sefa 'one rat down, no grey one yet'" + RESET)
prompt("S HP:Healthy SP:Full MV:Fresh > ")
text(CRLF)
lines(RED + b"Sefa tells you 'good. meet me at the tankard after'." + RESET)
lines(RED + b"You tell Sefa 'will do'" + RESET)
prompt("S HP:Healthy SP:Full MV:Fresh > ")
text(CRLF)
lines("Lyse whispers to you, 'psst, the grey rat guards a ring'")
prompt("S HP:Healthy SP:Full MV:Fresh > ")
text(CRLF)
lines("You whisper to Lyse, 'where exactly?'")
lines("Lyse whispers to you, 'the east tunnel, behind the grate'.")
prompt("S HP:Healthy SP:Full MV:Fresh > ")
text(CRLF)
lines("You stop sneaking.", "You go east.")
room(
    "A Flooded Tunnel",
    [
        "Knee-deep water fills the tunnel here. A rusted grate blocks the way",
        "further east, but one of its bars has been bent aside.",
    ],
    "west east",
    [YELLOW + b"The great grey rat is here, guarding something that glints." + RESET],
    end=LF,
)
prompt(status())
text(LF)
lines(
    "The great grey rat squeaks 'mine! all mine!'",
    "The great grey rat bellows 'GET OUT OF MY TUNNEL'",
    end=LF,
)
prompt(status())
text(CRLF)
lines("You bellow 'make me!'")
prompt(status())

# ---------------------------------------------------------------- a hard fight with a berserk prompt
text(CRLF)
lines("You fly into a rage!", "Your prompt now shows your rage.")
fight = [
    ("Your slash hits the great grey rat.", "Calm", "Healthy"),
    (RED + b"The great grey rat's bite wounds you." + RESET, "Angry", "Hurt"),
    (RED + b"The great grey rat's bite mauls you." + RESET, "Furious", "Wounded"),
    ("Your slash wounds the great grey rat.", "Furious", "Wounded"),
    ("Your slash mauls the great grey rat.", "Furious", "Bleeding"),
]
for hit, rage, hp in fight:
    lines(hit)
    prompt(f" R:{rage} HP:{hp} > ")
    text(CRLF)
lines(
    BOLD_RED + b"Sefa shouts 'hold on Tamsin, I am coming!'" + RESET,
    "Sefa arrives from the west.",
    "Sefa's arrow DECIMATES the great grey rat.",
    BOLD_RED + b"The great grey rat is DEAD!!" + RESET,
    "You receive 310 experience points.",
    "You calm down.",
)
prompt(" HP:Bleeding MV:Tired > ")
text(CRLF)
lines(BOLD_RED + b"You shout 'thank you Sefa!'" + RESET)
prompt(" HP:Bleeding MV:Tired > ")
text(CRLF)
lines(
    "Brannoc shouts <h> 'who is making all that noise in the sewers?'",
    "Temmet shouts <0> 'not me'",
    "Quillon shouts <12> 'it was the new halfling'",
    "Vey shouts <t> 'leave the poor thing alone'",
)
prompt(" HP:Bleeding MV:Tired > ")
text(CRLF)
lines(
    "You get a thin silver ring from the corpse of the great grey rat.",
    "Sefa says 'that ring is yours, you earned it'",
)
prompt(" S:Seen HP:Bleeding MV:Tired > ")

# ---------------------------------------------------------------- the priest's prompt and healing
text(CRLF)
lines(
    "Sefa utters the words 'heal'.",
    "You feel much better.",
)
prompt(" SP:Strong MV:Tired > ")
text(CRLF)
lines("Sefa says 'my spirit is low now, let us walk back'")
prompt(" DP:Steady MV:Tired > ")
text(CRLF)
lines("Your devotion to the Dawn grows.")
prompt(" MV:Tired > ")
text(CRLF)
lines("You climb the ladder.")
prompt(" > ")

# ---------------------------------------------------------------- the tavern, with the old help files (LF CR)
text(CRLF)
room(
    "The Crooked Tankard",
    [
        "Low beams, a sagging bar and a fire that smokes more than it warms.",
        "A board by the door is covered in notices and a few daggers.",
    ],
    "east up",
    [
        YELLOW + b"Sefa the Wanderer is sitting here." + RESET,
        YELLOW + b"Ithren the Bard is here, tuning a lute." + RESET,
    ],
    end=LFCR,
)
text(LFCR)
prompt(status("Healthy", "Tired"))
text(CRLF)
lines(
    "Ithren sings 'oh the ferry, the ferry, it runs to Saltmere'",
    "Ithren says 'request a song, friends, a copper a verse'",
)
prompt(status("Healthy", "Tired"))
text(LFCR)
lines(
    "HELP CHANNELS",
    "",
    "  narrate   everyone in the world hears you",
    "  chat      everyone who has the channel on",
    "  say       everyone in the room",
    "  shout     everyone in the area",
    "  tell      one player, anywhere",
    "  whisper   one player in the room; others see that you whispered",
    "  bellow    like shout, but louder and only while enraged",
    "  flash     the speech of rats, ravens and wolves",
    end=LFCR,
)
text(LF)  # the help file's last blank line, stored as a lone LF: LF CR LF
prompt("o Press <Return> to continue, q to quit *>")
text(LFCR)
lines(
    "  ask       ask one player a question",
    "  wizshout  immortals only",
    "",
    "See also: help etiquette, help ignore.",
    end=LFCR,
)
text(LFCR)
prompt(status("Healthy", "Tired"))
text(CRLF)
lines(
    CYAN + b"Astareth speaks from the Light 'peace to all in the Crooked Tankard'" + RESET,
    CYAN + b"Morvain speaks from the Dark 'and war to the rest of you'" + RESET,
)
prompt(status("Healthy", "Tired"))
text(CRLF)
lines(
    "You speak from the Light 'is that allowed?'",
    "You are not an immortal.",
)
prompt(status("Healthy", "Tired"))
text(CRLF)
lines(
    GREEN + b"Sefa says 'ha! only the gods speak from the Light'" + RESET,
    "Ashka asks you 'is it true you beat the grey rat?'",
    "You ask Ashka 'who told you?'",
    "Ashka asks you 'the whole city heard the shouting, who else?'.",
)
prompt(status("Healthy", "Tired"))

# ---------------------------------------------------------------- the note board: "] " and "> "
text(CRLF)
lines(
    "You write a note.",
    "Subject:",
)
prompt("> ")
text(CRLF)
lines("Enter the body of your note, end with a single @ on a line.")
for body in ("Thank you Sefa for the help tonight.", "The grey rat is gone, the tunnel is clear.", "- Tamsin"):
    prompt("] ")
    lines(body)
prompt("] ")
lines("@", "Note posted to the board.")
prompt(status("Healthy", "Tired"))

# ---------------------------------------------------------------- autosave and redraws (bare returns)
text(CRLF)
lines("A bell tolls twelve times somewhere in the city.")
text(b"\r\0=== Autosave complete ===" + CRLF)
prompt(status("Healthy", "Tired"))
text(b"\r\0 HP:Healthy MV:Tired > ")
text(CRLF)
lines("You begin to meditate.")
text(b"\r\0--- You sink into meditation ---" + CRLF)
text(b"\r\0+ Your spirit is restored +" + CRLF)
prompt(status("Healthy", "Weary"))
text(b"\r\0* HP:Healthy MV:Weary > ")
text(CRLF)
lines("You begin to chant the words of the Dawn.")
text(b"The air around you shimmers.\r\0\r" + b"You finish chanting." + CRLF)
text(b"Loading the ferry timetable\r\0...done." + CRLF)
text(b"You feel the Dawn's blessing settle on you.\r\0\r" + CRLF)
prompt(status("Healthy", "Weary"))

# ---------------------------------------------------------------- the score sheet (LF CR with blank lines)
text(CRLF)
lines(
    "You are Tamsin the Wanderer, level 3.",
    "",
    "Race: Halfling  Class: Ranger  Alignment: Light",
    "You have 58/64 hit points, 20/20 spirit and 71/90 movement.",
    "",
    "You carry 13 gold coins and 5 items.",
    end=LFCR,
)
text(LFCR)
prompt(status("Healthy", "Weary"))

# ---------------------------------------------------------------- time, written with lone CRs
text(CRLF)
lines(
    "It is midnight on the Day of the Heron, 14th of the Month of Frost.",
    "The moon is full.",
    end=CR,
)
prompt(status("Healthy", "Weary"))

# ---------------------------------------------------------------- who list with the pager
text(CRLF)
lines(WHITE + b"Players of Korvath" + RESET, "------------------")
who = [
    "[51 Immortal] Astareth of the Light",
    "[51 Immortal] Morvain of the Dark",
    "[40 Priest  ] Sefa the Wanderer",
    "[38 Bard    ] Ithren the Bard",
    "[33 Warrior ] Brannoc Ironhand",
    "[29 Thief   ] Lyse Quickfingers",
    "[25 Ranger  ] Kael of the North Road",
    "[22 Priest  ] Maelis the Kind",
    "[19 Warrior ] Dorran Stonebelly",
    "[17 Thief   ] Orvyn",
    "[14 Ranger  ] Corwen",
    "[12 Bard    ] Hollin the Off-Key",
    "[ 9 Warrior ] Temmet",
    "[ 8 Priest  ] Quillon",
    "[ 6 Thief   ] Vey",
    "[ 5 Ranger  ] Ashka",
    "[ 3 Ranger  ] Tamsin the Wanderer",
]
lines(*who[:10])
prompt("* Press <Return> to continue, q to quit *>")
text(CRLF)
lines(*who[10:])
lines("", "17 players visible, 2 of them immortal.")
prompt(status("Healthy", "Weary"))

# ---------------------------------------------------------------- the market
text(CRLF)
lines("You go east.", "You go east.")
room(
    "The Market Arcade",
    [
        "Stalls crowd under a roof of patched canvas. A fat merchant counts his",
        "coins behind a counter heaped with rope, lanterns, bows and dried fish.",
    ],
    "west north",
    [YELLOW + b"Goodman Pell, the merchant, is here, counting coins." + RESET],
)
prompt(status("Healthy", "Weary"))
text(CRLF)
lines(
    "Goodman Pell says 'look, but do not touch unless you pay'",
    "",
    " ## Item                              Price",
    " -- -------------------------------- ------",
    "  1 a coil of hempen rope              8 gp",
    "  2 a hooded lantern                  12 gp",
    "  3 a bundle of twenty arrows          5 gp",
    "  4 a short bow of yew                40 gp",
    "  5 a strip of dried fish              1 gp",
    "  6 a waterskin                        3 gp",
    "  7 a ranger's cloak, green           55 gp",
    "  8 a healing draught                 20 gp",
    "",
)
prompt(status("Healthy", "Weary"))
text(CRLF)
lines(
    "You buy a bundle of twenty arrows for 5 gold coins.",
    "You buy a strip of dried fish for 1 gold coin.",
    "Goodman Pell says 'pleasure doing business'",
)
prompt(status("Healthy", "Weary"))
text(CRLF)
lines(
    "Goodman Pell asks you 'want to sell that silver ring? I give 30 gold'",
    "You say 'no, it is a keepsake'",
    "You ask Goodman Pell 'what do you know about it?'",
    "Goodman Pell says 'only that rats like shiny things'",
)
prompt(status("Healthy", "Weary"))

# ---------------------------------------------------------------- inventory and equipment
text(CRLF)
lines(
    "You are carrying:",
    "     a small wooden torch (lit)",
    "     a bundle of nineteen arrows",
    "     a strip of dried fish",
    "     a thin silver ring",
    "     a waterskin (half full)",
)
prompt(status("Healthy", "Weary"))
text(CRLF)
lines(
    "You are using:",
    "<worn on finger>     a thin silver ring",
    "<worn about body>    a patched travelling cloak",
    "<wielded>            a short bow of ash",
    "<held>               a small wooden torch (lit)",
)
prompt(status("Healthy", "Weary"))

# ---------------------------------------------------------------- the north road with a group
text(CRLF)
lines(
    MAGENTA + b"Kael chats 'group forming at the north gate for wolves, two spots'" + RESET,
    MAGENTA + b"You chat 'me please!'" + RESET,
    RED + b"Kael tells you 'come to the gate, I will wait'" + RESET,
)
prompt(status("Healthy", "Weary"))
road = [
    ("Lantern Street", ["Iron lanterns hang from chains above the cobbles, swinging in the wind.",
                        "A narrow alley opens to the west, where the light does not reach."],
     "north south west", []),
    ("North Gate of Harrowgate", ["Two towers of grey stone flank a gate of black oak bound in iron.",
                                  "Beyond it the north road runs off between fields towards the hills.",
                                  "A warden leans on his halberd and watches everyone who passes."],
     "north south", [YELLOW + b"Kael of the North Road is standing here." + RESET,
                     YELLOW + b"The gate warden is here, leaning on his halberd." + RESET]),
]
for name, description, exits, extras in road:
    text(CRLF)
    lines("You go north.")
    room(name, description, exits, extras)
    prompt(status("Healthy", "Weary"))
text(CRLF)
lines(
    "Kael says 'there you are. follow me and keep your bow ready'",
    "You now follow Kael of the North Road.",
    "Kael invites you to join his group.",
    "You join the group of Kael of the North Road.",
    "The gate warden says 'mind the wolves, they came down from the hills'",
)
prompt(status("Healthy", "Weary"))
tracks = [
    ("A Muddy Track", ["Cart wheels have cut deep ruts into the track, now full of rainwater.",
                       "Crows watch you from a dead oak."], "north east south"),
    ("Beside the Old Mill", ["The mill wheel has stopped turning long ago; moss grows on its paddles.",
                             "Something has been gnawing at the door, and the mud is full of paw prints."],
     "north south west"),
    ("The Edge of the Hills", ["The track climbs between boulders into the grey hills. The wind here",
                               "smells of snow, and from somewhere above comes a long howl."], "south up"),
]
for name, description, exits in tracks:
    text(CRLF)
    lines("Kael leaves north.", "You follow Kael of the North Road north.")
    room(name, description, exits, [YELLOW + b"Kael of the North Road is standing here." + RESET])
    prompt(status("Healthy", "Weary", marker="R"))
text(CRLF)
lines(
    "A raven caws 'wolves! three of them, coming down the slope'",
    "You flash 'thank you, friend raven'",
    "A grey wolf howls 'the hills are ours, little ones'",
    "The grey wolf Fenric flashes 'not all wolves are your enemies tonight'",
)
prompt(status("Healthy", "Weary"))
text(CRLF)
lines(
    "Three grey wolves arrive from above.",
    "Kael shouts 'to me, Tamsin!'",
    "Kael attacks a grey wolf!",
)
wolves = [
    ("Kael's slash wounds a grey wolf.", "Healthy", "Hurt"),
    ("Your arrow hits a grey wolf.", "Healthy", "Awful"),
    (RED + b"A grey wolf's bite wounds you." + RESET, "Hurt", "Awful"),
    (RED + b"A grey wolf's bite misses you." + RESET, "Hurt", "Awful"),
    ("Kael's slash DECIMATES a grey wolf.", "Hurt", "Near death"),
    ("Your arrow grazes a grey wolf.", "Hurt", "Near death"),
    (RED + b"A grey wolf's claw scratches you." + RESET, "Wounded", "Near death"),
    ("Your arrow kills a grey wolf!", "Wounded", "Dead"),
]
for hit, hp, foe in wolves:
    lines(hit)
    prompt(f"* HP:{hp} MV:Weary - a grey wolf: {foe} > ")
    text(CRLF)
lines(
    BOLD_RED + b"A grey wolf is DEAD!!" + RESET,
    "You receive 120 experience points.",
    "The other grey wolves flee up the hill.",
    YELLOW + b"Kael narrates 'wolf pack broken at the edge of the hills, road is safe'" + RESET,
    YELLOW + b"Maelis narrates 'well done you two'" + RESET,
)
prompt(status("Wounded", "Weary"))
text(CRLF)
lines(
    "Kael says 'not bad for a level 3. let us head back'",
    "Kael whispers to you, 'you kept your head. well done'",
    "You whisper to Kael, 'thank you for taking me along'",
    "Kael bellows 'HOME, AND ALE!'",
    "You bellow 'ALE!'.",
)
prompt(status("Wounded", "Weary"))
text(CRLF)
lines("You raise a level! You are now level 4.", "You feel stronger.", "")
prompt(status("Wounded", "Exhausted"))
for name, description, exits in reversed(tracks):
    text(CRLF)
    lines("You follow Kael of the North Road south.")
    room(name, description, exits)
    prompt(status("Wounded", "Exhausted"))
text(CRLF)
lines(
    MAGENTA + b"Dorran chats 'grats on level 4, Tamsin'" + RESET,
    MAGENTA + b"Corwen chats 'grats!'" + RESET,
    MAGENTA + b"You chat 'thanks all'" + RESET,
    RED + b"Sefa tells you 'I heard. proud of you'" + RESET,
    RED + b"You tell Sefa 'you are the best teacher'" + RESET,
)
prompt(status("Wounded", "Exhausted"))

# ---------------------------------------------------------------- help newbie with the pager, marker "o"
text(CRLF)
lines("You sit down.")
prompt(status("Wounded", "Exhausted", marker="o"))
text(CRLF)
lines(
    "HELP NEWBIE",
    "",
    "Welcome to Korvath. A few words to start with:",
    "",
    "* Your prompt shows your health (HP) and movement (MV). Type 'help",
    "  prompt' to change what it shows.",
    "* The mark at the start of the prompt is your position: * standing,",
    "  o sitting, S sneaking, R riding or resting on the road.",
    "* Rest when you are hurt. Sitting heals faster than standing.",
    "* Food and water matter. Buy them at the market.",
    "* Channels: 'chat' for questions, 'narrate' for news, 'tell' for one",
    "  person. Type 'help channels' for the rest.",
)
prompt("o Press <Return> to continue, q to quit *>")
text(CRLF)
lines(
    "* Do not attack other players inside the city walls.",
    "* Ask an immortal if you are stuck; they speak from the Light or the Dark.",
    "* Above all: be kind to the newbies. You were one, once.",
    "",
)
prompt(status("Wounded", "Exhausted", marker="o"))
text(CRLF)
lines("You rest for a while.", "You feel better.", "You feel less tired.")
prompt(status("Hurt", "Tired", marker="o"))
text(CRLF)
lines("You feel better.", "You feel less tired.")
prompt(status("Healthy", "Weary", marker="o"))
text(CRLF)
lines("You stand up.")
prompt(status("Healthy", "Weary"))

# ---------------------------------------------------------------- late chatter
chatter = [
    MAGENTA + b"Kael chats 'anyone for the barrow downs tomorrow?'" + RESET,
    MAGENTA + b"Dorran chats 'only if someone brings food'" + RESET,
    YELLOW + b"Maelis narrates 'the temple is open all night for healing'" + RESET,
    MAGENTA + b"You chat 'I can come, if a level 3 is any use'" + RESET,
    MAGENTA + b"Kael chats 'everyone is useful in the barrows, they need bait'." + RESET,
    YELLOW + b"Orvyn narrates 'ha!'" + RESET,
    "Vey chats 'good night all' ",
    "Vey narrates 'good night all, for real this time'",
]
for line in chatter:
    lines(line)
    if isinstance(line, bytes) and b"You chat" in line:
        prompt(status("Healthy", "Weary"))
        text(CRLF)
prompt(status("Healthy", "Weary"))
text(CRLF)
lines(
    "Sefa yawns.",
    GREEN + b"Sefa says 'time for bed. good work tonight, Tamsin'" + RESET,
    GREEN + b"You say 'good night, and thanks again'" + RESET,
    "Sefa leaves up.",
)
prompt(status("Healthy", "Weary"))
text(CRLF)
lines("You quit. Farewell, Tamsin; the Dawn will keep your place.", "")

# ---------------------------------------------------------------- the immortal character
text("By what name do you wish to be known? ")
text(CRLF + IAC_WILL_ECHO + b"Passphrase: ")
text(IAC_WONT_ECHO + CRLF)
lines("", "Welcome back, Carrow. You are invisible to mortals below level 51.", "")
room(
    "The Hall of Judgement",
    [
        "A hall without walls, floored with cloud. Two thrones face each other,",
        "one of white stone and one of black glass.",
    ],
    "down",
)
prompt("I51 HP:Healthy MV:Fresh > ")
text(CRLF)
lines(
    CYAN + b"Astareth speaks from the Light 'Carrow, the sewer quest worked'" + RESET,
    CYAN + b"Morvain speaks from the Dark 'the new halfling did well'" + RESET,
)
prompt("I51 HP:Healthy MV:Fresh > ")
text(CRLF)
lines(
    "You wizshout <h> 'reboot in ten minutes, finish your fights'",
    "Astareth shouts <a> 'noted'",
    "Morvain shouts <d> 'finally'",
)
prompt("I51 HP:Healthy MV:Fresh > ")
text(CRLF)
lines(
    "Ysolde shouts <m> 'can the reboot wait for my quest to end?'",
    "Ysolde shouts <0> 'this tag means nothing'",
    RED + b"Ysolde tells you 'pretty please?'" + RESET,
    RED + b"You reply to Ysolde 'five more minutes, then'" + RESET,
)
prompt("I051 HP:Healthy > ")
lines("I051 is not a prompt, and neither is this line.")
prompt("I51 HP:Healthy MV:Fresh > ")
text(CRLF)
lines("You go invisible to everyone.", "")
prompt("I60 HP:Healthy MV:Fresh > ")
text(CRLF)
lines(BOLD_YELLOW + b"*** The world will reboot in 1 minute. ***" + RESET)
prompt("I60 HP:Healthy MV:Fresh > ")
text(CRLF)
lines(BOLD_YELLOW + b"*** Rebooting. Come back in a few minutes. ***" + RESET, "")

sys.stdout.buffer.write(b"".join(out))
