"""The sound tables: which clip each sound plays, the floors' footsteps, the room tones, and
sound sources.
"""

import json

from .kit import ROOT


# ---------------------------------------------------------------------------------------------
# Sounds

AUDIO = ROOT / "assets" / "audio"


# Clips rendered by art/sound/build; their manifest gives each one's length.
CLIP_SECONDS = {c["name"]: c["seconds"]
                for c in json.loads((AUDIO / "clips.json").read_text(encoding="utf-8"))}


# Each level's floor, heard in the player's footsteps.
FLOORS = {0: "wood", 1: "wood", 2: "tile", 3: "carpet", 4: "wood"}


# Each level's room tone.
ROOM_TONES = {1: "room_wind", 2: "room_rain", 3: "room_house", 4: "room_wind"}


# The names the scenes play, each with its rendered clip and volume. The footsteps follow the
# level's floor.
SOUNDS = [
    ("footstep1", "step_%s1", 1.0), ("footstep2", "step_%s2", 1.0),
    ("footstep3", "step_%s3", 1.0),
    ("jump", "jump", 1.0), ("land", "land_%s", 1.0),
    ("click", "ui_click", 1.0), ("confirm", "ui_confirm", 1.0), ("sting", "sting", 1.0),
    ("page", "page_turn", 1.0), ("whoosh", "whoosh", 1.0),
    ("creak", "door_creak", 1.0), ("pickup", "pickup", 1.0),
    ("splash", "splash", 1.0), ("scream", "scream", 1.0),
    ("alarm", "alarm", 1.0), ("growl", "creature_breath", 1.0),
    ("creature_growl", "growl", 1.0),
    ("door_open", "door_creak", 1.0), ("door_slam", "door_slam", 1.0),
    ("cupboard_open", "cupboard_creak", 1.0), ("cupboard_slam", "cupboard_slam", 1.0),
    ("drawer", "drawer_slide", 1.0), ("safe_dial", "safe_dial", 1.0),
    ("locker", "lock_click", 1.0), ("key_found", "key_found", 1.0),
    ("key_inside", "key_turn", 1.0), ("book", "book", 1.0),
    ("fire_extinguisher", "fire_extinguisher", 1.0), ("chair", "chair", 1.0),
    ("glass", "glass_break", 1.0),
    ("fire", "fire", 1.0), ("aquarium", "aquarium", 1.0), ("clock", "clock_tick", 1.0),
    ("fan", "fan_hum", 1.0), ("music_box", "music_box", 1.0),
    ("heartbeat", "heartbeat", 1.0), ("chase", "chase_layer", 1.0),
    ("menu_theme", "menu_theme", 1.0), ("room_tone", "%s", 1.0),
]


# The mix: every clip is mastered to its kind's loudness (art/sound/render.cpp); these set how
# the sources sit against one another, so that exploring mixes near -18 LUFS, a chase near -14
# and the menu near -18 (tests/platform/audio/OfflineMixTests.cpp measures them).
ROOM_TONE_VOLUME = 1.0


CLOCK_VOLUME = 0.5


MENU_THEME_VOLUME = 1.0


CHASE_VOLUME = 1.0


HEARTBEAT_VOLUME = 0.5


FOOTSTEP_VOLUME = 0.5


# The sound registry's fields, each with its clip; then its list `Sounds` played by index (the
# outcomes play 1 on some wrong choices, 2 on the magazine and 5 on a pick-up).
NAMED_SOUNDS = [
    ("CuboardOpenSound", "CuboardOpen", "cupboard_open", False),
    ("LockerSound", "Locker", "locker", False),
    ("KeyFoundSound", "KeyFound", "key_found", False),
    ("DoorOpenSound", "DoorOpen", "door_open", False),
    ("KeyInsideSound", "KeyInside", "key_inside", False),
    ("ScreamSound", "Scream", "scream", False),
    ("BookSound", "Book", "book", False),
    ("AlarmSound", "Alarm", "alarm", True),
    ("FireExtingusher", "FireExtinguisher", "fire_extinguisher", False),
    ("ChairSound", "Chair", "chair", False),
]


LIST_SOUNDS = [("Click", "click"), ("Sting", "sting"), ("Page", "page"), ("Whoosh", "whoosh"),
               ("Creak", "creak"), ("Pickup", "pickup"), ("Splash", "splash"),
               # Appended, so the entries above keep their indexes; animation events play these.
               ("Drawer", "drawer"), ("SafeDial", "safe_dial"), ("MusicBox", "music_box")]


LIST_INDEX = {clip_name: i for i, (_, clip_name) in enumerate(LIST_SOUNDS)}


# Entry 0 answers a tap on a choice button: it belongs with the interface.
INTERFACE_SOUNDS = {"click"}


def clip_file(level, pattern):
    if pattern == "%s":
        return ROOM_TONES.get(level, "room_house")
    return pattern % FLOORS[level] if "%s" in pattern else pattern


def sound_table(level):
    """The scene's clips: files relative to the scene folder, with their lengths."""
    table = []
    for name, pattern, volume in SOUNDS:
        clip_name = clip_file(level, pattern)
        table.append({"name": name, "file": "../assets/audio/%s.ogg" % clip_name,
                      "length": round(CLIP_SECONDS[clip_name], 3), "volume": volume})
    return table


def sound(node, clip_name, bus="effects", volume=1.0, loop=False, play=False, spatial=False,
          near=1.0, far=20.0):
    """An audio source on `node`; a spatial one fades between `near` and `far` metres."""
    fields = {"clip": clip_name, "volume": volume}
    if bus != "effects":
        fields["bus"] = bus
    if loop:
        fields["loop"] = True
    if play:
        fields["playOnAwake"] = True
    if spatial:
        fields.update(spatial=True, minDistance=near, maxDistance=far)
    return node.comp("AudioSource", **fields)
