"""What every level has: interactables and their zones, the player, the level systems, the
enemy and its spawner, the item assets and props, the level scene and its walkthrough steps.
"""

from .kit import (EYE_HEIGHT, FLOOR_HEIGHT, INTERACT_LAYER, LAYERS, LIVING, Node, PAPER, PAPERS,
    UNITS, WOOD_DARK, add, box, group, look_euler, mesh, node_json, rgb, value)
from .anim import animator, clip, event, swing, track
from .sounds import (CHASE_VOLUME, FOOTSTEP_VOLUME, HEARTBEAT_VOLUME, INTERFACE_SOUNDS,
    LIST_SOUNDS, NAMED_SOUNDS, ROOM_TONE_VOLUME, sound, sound_table)
from .interface import Canvas, RIGHT_SPRITE, WRONG_SPRITE


class Interactable:
    """An object carrying MoveObjectController: its zone in front of it (centred on its "Stand"
    point), its parts on the interaction layer, its question and its captions: `first` on the
    panel's first button and `second` on its second, in the order of its kind's layout
    (`RIGHT_BUTTON`)."""

    def __init__(self, parent, name, kind, pos, yaw, question, first, second,
                 stand=(0.0, 1.1), zone=(1.2, 1.2), reach=3.0, number=1, stand_back=0.0):
        self.node = parent.add(Node(name, pos, yaw=yaw))
        height = pos[1]
        self.mc = self.node.comp("MoveObjectController", ObjectType=kind, isScenarioPlayed=False,
                                 reachRange=reach)
        self.node.comp("MoveableObject", myGameplay=True, objectNumber=number,
                       optionText=question, firstBtnText=first, secondBtnText=second)
        self.node.comp("BoxCollider", isTrigger=True,
                       center=[stand[0], 1.0 - height, stand[1]], size=[zone[0], 2.0, zone[1]])
        # Where a player studying the object stands: the zone's middle, or `stand_back` further
        # out (still in the zone) for a large piece that would otherwise fill the view.
        self.stand = self.node.add(Node("Stand", (stand[0], -height, stand[1] + stand_back)))

    def set(self, **fields):
        self.mc.update(fields)


def trigger_zone(node, stand, zone=(1.2, 1.2), height=0.0):
    node.comp("BoxCollider", isTrigger=True, center=[stand[0], 1.0 - height, stand[1]],
              size=[zone[0], 2.0, zone[1]])
    return node.add(Node("Stand", (stand[0], -height, stand[1])))


# ---------------------------------------------------------------------------------------------
# The player, the level systems, the enemy and the item assets

def player(level, pos, yaw, canvas, hand_items=()):
    """The player: feet at its origin, the camera rig (child 0) with the main camera and the hand
    objects, and the close-up anchor (child 1)."""
    p = Node("Player", pos, yaw=yaw, tag="Player")
    p.comp("CharacterMover", center=[0.0, 0.92, 0.0], radius=0.3, height=1.8, stepOffset=0.3,
           slopeLimit=45.0, skinWidth=0.02)
    p.comp("AudioSource", clip="footstep1", volume=FOOTSTEP_VOLUME, pitchVariation=0.04,
           volumeVariation=2.0)
    p.comp("FirstPersonController", m_WalkSpeed=1.6, m_RunSpeed=3.0, m_RunstepLenghten=0.7,
           m_JumpSpeed=4.0, m_StickToGroundForce=10.0, m_GravityMultiplier=2.0,
           m_MouseLook={"XSensitivity": 120.0, "YSensitivity": 90.0, "MinimumX": -80.0,
                        "MaximumX": 80.0, "lockCursor": False},
           m_UseFovKick=False,
           m_FovKick={"Increase": 3.0, "TimeToIncrease": 1.0, "TimeToDecrease": 1.0,
                      "IncreaseCurve": {"keys": [{"time": 0.0, "value": 0.0},
                                                 {"time": 1.0, "value": 1.0}]}},
           m_UseHeadBob=True, m_HeadBob={"HorizontalRange": 0.03, "VerticalRange": 0.03},
           m_JumpBob={"DipAmount": 0.05, "DipDuration": 0.15}, m_StepInterval=2.0,
           m_FootstepSounds=["footstep1", "footstep2", "footstep3"], m_JumpSound="jump", m_LandSound="land")
    p.comp("InputController", joyStick=canvas.move_stick, CameraJoystick=canvas.camera_stick)
    if level == 2:
        p.comp("GenericPlayerScript", Speed=0.5, DistanceThreshold=3.0)
    # Disabled until the enemy's blow: then the view drops to the floor.
    animator(p, [clip("Death", 1.2, [
        track("CameraRig", "position", [(0.0, (0, EYE_HEIGHT, 0)), (1.0, (0.1, 0.35, 0.25))]),
        track("CameraRig", "rotation", [(0.0, (0, 0, 0)), (1.0, (15.0, 0.0, 75.0))])])],
             [("Alive", ""), ("Dead", "Death")], [("Alive", "Dead", "isDead")],
             [("isDead", True)], default="Alive", enabled=False)
    rig = p.add(Node("CameraRig", (0.0, EYE_HEIGHT, 0.0)))
    cam = rig.add(Node("MainCamera", tag="MainCamera"))
    cam.comp("Camera", fieldOfView=65.0, nearClip=0.05, farClip=60.0)
    cam.comp("CaptureView", TurnTime=0.6, FaceHeight=1.95, Zoom=14.0, ShakeAngle=1.6,
             Flash=canvas.flash, FlashAlpha=0.3, FlashAt=0.5)
    # Slams and breaks nearby (ViewJolt) shake the picture, never the aim.
    cam.comp("ViewShake", Duration=0.45, MaxAngle=2.5)
    # Low at the right and tipped up towards the eye, as a thing held out to look at, not lying
    # on the floor ahead.
    hand = cam.add(Node("Hand", (0.22, -0.2, -0.5), euler=(35.0, -15.0, 0.0)))
    hands = {}
    for name, size, color, shape in hand_items:
        hands[name] = box(hand, name, (0, 0, 0), size, color, shape, collide=False, active=False,
                          model=item_model(name))
    p.add(Node("CloseUpAnchor", (0.0, EYE_HEIGHT, 0.0)))
    return p, cam, hands


def close_camera(parent, name, frm, to, fov=50.0):
    """An inactive close-up camera at `frm` looking at `to`, both in `parent`'s space."""
    node = parent.add(Node(name, frm, euler=look_euler(frm, to), active=False))
    node.comp("Camera", fieldOfView=fov, depth=1)
    # A soft fill light that comes with the close-up, so its object reads in a dark corner.
    node.comp("Light", type="Point", color=[1.0, 0.95, 0.88], intensity=1.2, range=3.0)
    node.comp("ViewShake", Duration=0.45, MaxAngle=2.5)
    return node


def systems():
    """The level's registries: level state and scenario, inventory, sounds and effects. The
    references into the user interface are filled in once it exists."""
    root = Node("Systems")
    lm_node = root.add(Node("Level"))
    lm = lm_node.comp("LevelManager", TimeToLook=1.5, RightOptionSprite=RIGHT_SPRITE,
                      WrongOptionSprite=WRONG_SPRITE, cuboardImg="ui/cupboard",
                      breakImg="ui/break")
    lm_node.comp("ScenarioManager")
    inv = root.add(Node("Inventory")).comp("InventoryManager")
    audio = root.add(Node("Audio"))
    am = audio.comp("AudioManager")
    for field, name, clip_name, loop in NAMED_SOUNDS:
        src = audio.add(Node(name))
        src.comp("AudioSource", clip=clip_name, **({"loop": True} if loop else {}))
        am[field] = src
    sounds = []
    for name, clip_name in LIST_SOUNDS:
        src = audio.add(Node(name))
        sound(src, clip_name, "interface" if clip_name in INTERFACE_SOUNDS else "effects")
        sounds.append(src)
    am["Sounds"] = sounds
    em = root.add(Node("Effects")).comp("EffectManager")
    return root, lm, inv, audio, em


def spawner(y0, points):
    root = Node("EnemySpawner", (0.0, y0, 0.0))
    root.comp("EnemySpawner", _enemyPrefab=ENEMY)
    for i, (x, z) in enumerate(points):
        root.add(Node("SpawnPoint%d" % i, (x, 0.0, z))).comp("SpawnPointScript")
    return root


def enemy_template():
    """The enemy: waits, walks to the player on the navigation mesh, and its attack's blow
    (the event of its "Attack" clip) ends the level."""
    e = Node("Enemy", tag="Enemy")
    e.template = True
    e.comp("EnemyScript", MovSpeed=2.0, _stoppingDistance=1.3)
    e.comp("NavAgent", radius=0.35, height=1.9, angularSpeed=360.0)
    # The hunt's music is its own source: the enemy silences that one as it attacks, and the music
    # fades out. Its breathing comes from where it stands; the player's heartbeat starts with it.
    sound(e, "chase", "music", CHASE_VOLUME, loop=True, play=True)
    sound(e.add(Node("Breath")), "growl", volume=0.6, loop=True, play=True, spatial=True,
          near=1.5, far=25.0)
    sound(e.add(Node("Heartbeat")), "heartbeat", volume=HEARTBEAT_VOLUME, loop=True, play=True)
    # Close by, it growls: heard only within a few steps of it.
    sound(e.add(Node("Growl")), "creature_growl", volume=1.0, loop=True, play=True, spatial=True,
          near=2.5, far=7.0)
    # A door slams where it comes in.
    arrival = e.add(Node("Arrival"))
    sound(arrival, "door_slam", volume=0.8, play=True, spatial=True, near=2.0, far=30.0)
    arrival.comp("ViewJolt", Strength=1.6, Range=16.0, JoltOnEnable=True)
    # The modelled creature (art/creature): its four glTF clips play through the animator's
    # states under the same names and lengths. It screams as it appears, then waits.
    e.comp("SkinnedMesh", model="creature/creature.glb", crossFade=0.2)
    scream = clip("Scream", 1.5)
    idle = clip("Idle", 2.0, loop=True)
    walk = clip("Walk", 0.8, loop=True)
    attack = clip("Attack", 1.0, events=[event(0.55, "PlayerHit")])
    animator(e, [idle, walk, attack, scream],
             [("Scream", "Scream", "Idle"), ("Idle", "Idle"), ("Walk", "Walk"),
              ("Attack", "Attack")],
             [("Any", "Attack", "isAttacking"), ("Idle", "Walk", "isWalking"),
              ("Scream", "Walk", "isWalking")],
             ["isWalking", "isAttacking"], default="Scream", enabled=True)
    return e


ENEMY = enemy_template()


def cupboard_camera_template():
    cam = Node("CuboardCam")
    cam.template = True
    cam.comp("Camera", fieldOfView=50.0, depth=2)
    cam.comp("CuboardCamScript", MovSpeed=1.5)
    cam.comp("ViewShake", Duration=0.45, MaxAngle=2.5)
    cam.comp("Light", type="Point", color=[1.0, 0.95, 0.88], intensity=1.2, range=3.0)
    return cam


def glass_template():
    shards = Node("GlassShards")
    shards.template = True
    # The shards scatter, fall and lie where they land on the floor.
    shards.comp("ParticleEffect", color=rgb(0.85, 0.95, 1.0), duration=1.5, count=30, speed=1.4,
                gravity=9.8, spread=1.2, size=0.035, endSize=0.03, glow=False)
    shards.comp("ViewJolt", Strength=1.0, Range=6.0, JoltOnEnable=True)
    return shards


def item_assets(items):
    """The item descriptions, one asset per kind of item, among the templates."""
    root = Node("Items")
    root.template = True
    nodes = {}
    for key, (name, sprite) in items.items():
        n = root.add(Node(key))
        n.comp("ItemScript", ItemName=name, ItemSprite=sprite)
        nodes[key] = n
    return root, nodes


# The modelled props that items and their hand-held versions are drawn with, by object name.
ITEM_MODELS = {
    "Key": "house.glb#Key", "HandKey": "house.glb#Key",
    "Extinguisher": "house.glb#Extinguisher", "HandExtinguisher": "house.glb#Extinguisher",
    "SpareBulb": "house.glb#Bulb", "Bulb": "house.glb#Bulb", "HandBulb": "house.glb#Bulb",
    "TopMagazine": "living.glb#Magazine", "HandMagazine": "living.glb#Magazine",
    "Screwdriver": "items.glb#Screwdriver", "HandScrewdriver": "items.glb#ScrewdriverHeld",
    "CarvingKnife": "items.glb#CarvingKnife", "HandKnife": "items.glb#CarvingKnifeHeld",
    "WheelKey": "items.glb#WheelKey", "HandWheelKey": "items.glb#WheelKey",
    "KeyMould": "items.glb#KeyMould", "HandMould": "items.glb#KeyMould",
    "Sheet": "items.glb#FoilSheet", "HandFoil": "items.glb#FoilSheet",
    "MusicBox": "items.glb#MusicBoxClosed", "HandMusicBox": "items.glb#MusicBoxClosed",
}


# Items whose prop is drawn larger than the piece a player sees of them (size and offset in the
# item's space): the carving knife's blade stands hidden in its block under the handle.
ITEM_FITS = {"CarvingKnife": ((0.03, 0.318, 0.02), (0.0, -0.109, 0.0))}


def item_model(name):
    found = ITEM_MODELS.get(name)
    return "props/" + found if found else None


def item(parent, name, pos, size, color, asset, shape="Box", active=True, yaw=0.0):
    """A scene object that can go into the inventory bar."""
    fit = ITEM_FITS.get(name)
    node = box(parent, name, pos, size, color, shape, collide=False, active=active, yaw=yaw,
               model=item_model(name), look=fit is None)
    if fit:
        mesh(node, fit[0], color, offset=fit[1], model=item_model(name))
    node.comp("ItemEntity", item=asset)
    node.comp("SingleItem")
    return node


def effect(parent, name, pos, color, active=False, loop=False, count=24, duration=1.0,
           light=None, speed=0.8):
    node = parent.add(Node(name, pos, active=active))
    node.comp("ParticleEffect", color=color, duration=duration, count=count, loop=loop,
              speed=speed)
    if light:
        node.comp("Light", type="Point", color=light, intensity=1.2, range=4.0)
    return node


def level_props(house, lm, spots):
    """Scene references of the level state that this level does not play with, each a real
    object of the house (a card in cloth, a crooked picture and its code, an old television,
    the vent points, the shelf top)."""
    props = group(house, "Props")
    card = box(props, "ClothCard", spots["card"], (0.09, 0.01, 0.13), rgb(0.9, 0.88, 0.82),
               collide=False, tag="Card", model=PAPERS + "Note")
    animator(card, [clip("Flutter", 1.0, [swing("", 8.0, 0.0, 1.0, ease=None)], loop=True)],
             [("Still", "Flutter")], enabled=False)
    wonky = box(props, "WonkyPicture", spots["wonky"], (0.4, 0.3, 0.03), WOOD_DARK,
                collide=False, euler=(0.0, spots.get("wonky_yaw", 0.0), 7.0),
                model=UNITS + "FramedPicture")
    code = box(props, "WonkyCode", add(spots["wonky"], (0.0, -0.3, 0.0)), (0.2, 0.08, 0.01),
               PAPER, collide=False, active=False, yaw=spots.get("wonky_yaw", 0.0),
               model=PAPERS + "NoteUprightWide")
    tv = group(props, "Television", spots["tv"], yaw=spots.get("tv_yaw", 0.0))
    box(tv, "Cabinet", (0, 0.25, 0), (0.7, 0.5, 0.45), WOOD_DARK, model=UNITS + "TvCabinet")
    box(tv, "Set", (0, 0.72, 0), (0.6, 0.44, 0.4), rgb(0.2, 0.2, 0.22), model=LIVING + "Television")
    screen = box(tv, "Screen", (0, 0.72, 0.205), (0.48, 0.34, 0.01), rgb(0.1, 0.14, 0.12),
                 collide=False)
    # In the house's space, as the close-up cameras take their points.
    tv_cam_pos = house.local_of(tv.world((0.0, 0.85, 0.9)))
    vent1 = props.add(Node("VentPoint1", spots["vent1"]))
    vent2 = props.add(Node("VentPoint2", spots["vent2"]))
    look = props.add(Node("PlayerLookPoint", spots["look"]))
    shelf = props.add(Node("ShelvePoint", spots["shelf"]))
    lm.update(ClothCard=card, WonkyPicture=wonky, WonkyCode=code, TvScreen=screen,
              VentPoint1=vent1, VentPoint2=vent2, playerLookPoint=look, ShelvePoint=shelf)
    return tv_cam_pos, screen


# ---------------------------------------------------------------------------------------------
# A level scene and its walkthroughs

NAVIGATION = {"cellSize": 0.1, "cellHeight": 0.05, "agentHeight": 1.8, "agentRadius": 0.35,
              "agentMaxClimb": 0.3, "agentMaxSlope": 45.0}


class LevelScene:
    def __init__(self, index, title, start, start_yaw, items, hand_items, book_text="",
                 overlay_text="", tutorial=False):
        self.index = index
        self.title = title
        self.y0 = FLOOR_HEIGHT[index]
        self.systems, self.lm, self.inv, self.audio, self.em = systems()
        sound(self.systems.add(Node("RoomTone")), "room_tone", "ambience", ROOM_TONE_VOLUME, loop=True,
              play=True)
        c = self.canvas = Canvas(self.audio, tutorial, book_text, overlay_text, HINTS[index])
        self.lm.update(middleDot=c.dot, OverlayPannel=c.overlay, NewBook=c.book)
        self.inv["InventoryHoldingItems"] = c.slots
        self.player, self.camera, self.hands = player(index, (start[0], self.y0, start[1]),
                                                      start_yaw, c, hand_items)
        self.lm["FpsCam"] = self.camera
        self.house = Node("House", (0.0, self.y0, 0.0))
        self.cameras = Node("Cameras", (0.0, self.y0, 0.0))
        self.items_root, self.items = item_assets(items)
        self.cupboard_cam = cupboard_camera_template()
        self.glass = glass_template()
        self.lm["CuboardCam"] = self.cupboard_cam
        self.spawn = None
        self.paths = []

    def camera_at(self, name, frm, to, fov=50.0):
        """A close-up camera; both points in the house's space (floor at 0)."""
        return close_camera(self.cameras, name, frm, to, fov)

    def spawn_points(self, points):
        self.spawn = spawner(self.y0, points)

    def path(self, name, scenario, expected, summary, steps, settle=25.0):
        self.paths.append({"name": name, "scenario": scenario or 0, "expected": expected,
                           "summary": summary, "settle": settle, "steps": steps})

    def scene(self):
        templates = [ENEMY, self.cupboard_cam, self.glass, self.items_root]
        objects = [self.canvas.node, self.systems, self.player, self.house, self.cameras,
                   self.spawn]
        return {"layers": LAYERS, "sounds": sound_table(self.index), "navigation": NAVIGATION,
                "templates": [node_json(t) for t in templates],
                "objects": [node_json(o) for o in objects]}

    def walkthrough(self):
        c = self.canvas
        return value({
            "level": self.index,
            "scene": "Level%d.json" % self.index,
            "title": self.title,
            "menu": {"open": "Canvas/MainPanel/PlayButton",
                     "level": "Canvas/LevelSelectPanel/Level%dButton" % self.index},
            "controls": {
                "player": self.player, "camera": self.camera,
                "moveStick": c.move_stick, "cameraStick": c.camera_stick,
                "slots": c.slots, "choicePanel": c.options,
                "choiceButtons": c.choice_buttons,
                "rightSprite": RIGHT_SPRITE, "wrongSprite": WRONG_SPRITE,
                "winPanel": c.win, "losePanel": c.lose,
                "interactLayer": INTERACT_LAYER,
            },
            "paths": self.paths,
        })


def walk(target):
    node = target.node if isinstance(target, Interactable) else target
    return {"do": "walk", "object": node}


def look(target, part):
    node = target.node if isinstance(target, Interactable) else target
    return {"do": "look", "object": node, "part": part}


def answer(which):
    return {"do": "answer", "answer": which}


def use(slot):
    return {"do": "useSlot", "slot": slot}


def wait(seconds):
    return {"do": "wait", "seconds": float(seconds)}


def play(target, part, which, then=1.0):
    """Walk to an object, aim at its part, answer, and give the outcome a moment."""
    return [walk(target), look(target, part), answer(which), wait(then)]


# ---------------------------------------------------------------------------------------------
# Scene 0: the main menu and the services that live on through the levels

# Hints per level: the general one before a scenario is chosen, then one per step of each scenario
# (indexed by ScenarioManager.ScenarioPlayed). They nudge; they do not name the answer outright.
HINTS = {
    1: ("Start in the living room: the magazine on the coffee table, or the armchair by the wall.",
        ["The magazine on the coffee table: read before you take.",
         "The page spoke of fish. Feed them before you reach into the aquarium.",
         "The note gave you a code. The safe in the study's cupboard wants it dialled, not forced.",
         "You have the key: walk up to the front door in the hall with it in hand."],
        ["The armchair hides something under its cushion.",
         "The fire must go out before you search the fireplace. Use what the chair gave you.",
         "The portrait hangs crooked. Set it right; do not tear it.",
         "The safe in the study: dial the code from the note.",
         "Hold the key and walk up to the front door in the hall."]),
    2: ("The kitchen: the tin on the wall shelf, or the knife block on the counter.",
        ["Open the tin on the wall shelf gently.",
         "The screwdriver fits the grille of the drawer unit. Unscrew it; leave the drawer."],
        ["The knife block: the carving knife, not the box cutter.",
         "The bundle of papers in the pantry: cut the string, do not tear.",
         "The trolley by the vent: its wheels lock. You carry the key."]),
    3: ("The display cabinet in the study, or the curtains by the living room window.",
        ["The display cabinet's little lock can be picked.",
         "A mould can make a key. Take it, not the cup.",
         "Carry the mould to the candle by the back door and pour the wax into it."],
        ["Draw the curtains gently and look at the window's frost.",
         "In the kitchen, tear a clean sheet off the foil roll.",
         "Hold the foil at the candle by the back door and pour the wax."]),
    4: ("The ceiling fan's cord, or a look under the bed.",
        ["Pull the fan's cord once, gently.",
         "The comic blew onto the stool: read the marked page.",
         "Look under the bed."],
        ["Look under the bed.",
         "The music box on the chest: open the lid, do not wind it.",
         "Fit the bulb in the lamp with care.",
         "Hold the key and walk up to the way out in the hallway."]),
}


LEVEL_TITLES = {1: "The Living Room", 2: "The Kitchen", 3: "The Study", 4: "The Bedroom"}
