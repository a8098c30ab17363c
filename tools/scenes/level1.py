"""Level 1.
"""

from .kit import (BRASS, CABINETS, DARK, DETAILS, DOORWAY, DOOR_HEIGHT, DOOR_WIDTH, FABRIC_BLUE,
    FABRIC_RED, FLAME, GLASS, INTERACT_LAYER, LIVING, METAL, Node, PAPER, PAPERS, UNITS, WOOD,
    WOOD_DARK, WOOD_LIGHT, box, group, part, prop, rgb)
from .anim import animator, clip, event, open_animator, show, slide, swing, track
from .sounds import CLOCK_VOLUME, LIST_INDEX, sound
from .house import chair, door_leaf, night_garden, room, rug, shelf_unit, sofa, table, wall
from .level import (Interactable, LEVEL_TITLES, LevelScene, answer, effect, item, level_props,
    look, play, use, wait, walk)


# ---------------------------------------------------------------------------------------------
# Scene 1: the living room. Living room (west), hall with the front door (north-east), study
# (south-east). First scenario: magazine, aquarium, safe; second: armchair, fireplace, portrait,
# safe. Both end at the front door with the safe's key.

def level1():
    L = LevelScene(1, LEVEL_TITLES[1], start=(0.0, 2.8), start_yaw=0.0, tutorial=True,
                   items={"Key": ("Key", "items/key"), "Magazine": ("Magazine", "items/magazine"),
                          "Extinguisher": ("Fire Extinguisher", "items/extinguisher"),
                          "Bulb": ("Bulb", "items/bulb")},
                   hand_items=[("HandMagazine", (0.22, 0.01, 0.28), PAPER, "Box"),
                               ("HandKey", (0.03, 0.015, 0.1), BRASS, "Box"),
                               ("HandExtinguisher", (0.1, 0.3, 0.1), rgb(0.8, 0.1, 0.1),
                                "Cylinder")],
                   book_text="...and the old aquarium hides more than fish.\n"
                             "Feed them before you reach in.",
                   overlay_text="The water churns red!")
    h, lm, items, hands = L.house, L.lm, L.items, L.hands
    walls = group(h, "Walls")
    beige, green = rgb(0.86, 0.8, 0.68), rgb(0.66, 0.74, 0.64)
    wall(walls, "North", (-5, -4), (5, -4), [(8.0, DOOR_WIDTH, DOOR_HEIGHT)], beige)
    wall(walls, "South", (-5, 4), (5, 4), color=beige)
    wall(walls, "West", (-5, -4), (-5, 4), color=beige)
    wall(walls, "East", (5, -4), (5, 4), color=green)
    wall(walls, "LivingEast", (1, -4), (1, 4), [(2.0, DOORWAY, DOOR_HEIGHT)], beige)
    wall(walls, "HallStudy", (1, 0.5), (5, 0.5), [(2.0, DOORWAY, DOOR_HEIGHT)], green)
    living = room(h, "LivingRoom", -5, -4, 1, 4, WOOD, lights=((0.5, 0.3), (0.5, 0.75)))
    hall = room(h, "Hall", 1, -4, 5, 0.5, rgb(0.5, 0.45, 0.42))
    study = room(h, "Study", 1, 0.5, 5, 4, WOOD_LIGHT)
    sound(h.add(Node("WallClock", (4.85, 1.9, 2.2))), "clock", "ambience", CLOCK_VOLUME, loop=True, play=True,
          spatial=True, near=1.0, far=10.0)
    outside = group(h, "Outside")
    night_garden(outside, "Night", (3.0, 1.3, -5.2), (2.5, 2.6, 0.1))

    sofa(living, "Sofa", (-1.4, 0, 3.45), 180.0, FABRIC_BLUE)
    rug(living, "Rug", (-1.4, 0.6), (2.6, 1.8), rgb(0.6, 0.25, 0.2))
    shelf_unit(living, "Bookcase", (0.925, 0, 2.2), -90.0, (1.0, 1.8, 0.35), (0.3, 0.8, 1.3))
    table(study, "Desk", (2.6, 0, 3.6), (1.2, 0.75, 0.6), color=WOOD_DARK)
    chair(study, "DeskChair", (2.6, 0, 3.0), 180.0)
    box(hall, "Bench", (4.7, 0.22, -2.0), (0.35, 0.45, 1.0), WOOD_DARK, model=UNITS + "Bench")
    rack = box(hall, "CoatRack", (4.6, 0.9, -0.2), (0.08, 1.8, 0.08), WOOD_DARK, look=False)
    prop(rack, DETAILS + "CoatStand", (-0.23, -0.9, -0.23), (0.23, 0.9, 0.25))

    # The coffee table with the magazines.
    mag = Interactable(living, "CoffeeTable", "Magzine", (-1.4, 0, 0.5), 0.0,
                       "A glossy magazine lies on the coffee table, one page folded down.",
                       "Read the folded page", "Take it with you")
    table(mag.node, "Table", (0, 0, 0), (1.1, 0.45, 0.6), color=WOOD_DARK)
    pile = part(mag.node, "Pile", (0.15, 0.49, 0.0), (0.32, 0.08, 0.24), rgb(0.8, 0.3, 0.3),
                model=LIVING + "MagazinePile")
    top = item(mag.node, "TopMagazine", (0.15, 0.536, 0.0), (0.3, 0.012, 0.22), PAPER,
               items["Magazine"])
    animator(mag.node, [clip("Flip", 0.5, [slide("TopMagazine", (0.15, 0.536, 0.0),
                                                 (0.15, 0.56, 0.05), 0.0, 0.5)])],
             [("Still", ""), ("Flip", "Flip")], params=["isOpen_Obj_1"])
    mag.set(ThirdObject=top, ObjectToHide=[top])

    # The aquarium on its cabinet against the west wall; its lid lifts.
    aq = Interactable(living, "Aquarium", "Aquarium", (-4.925, 0, -0.2), 90.0,
                      "The fish circle something shiny in the gravel.",
                      "Reach into the water", "Scatter fish food first")
    box(aq.node, "Cabinet", (0, 0.375, 0.235), (1.2, 0.75, 0.47), WOOD_DARK,
        model=CABINETS + "AquariumCabinet")
    tank = part(aq.node, "Tank", (0, 1.05, 0.235), (1.2, 0.6, 0.45), GLASS, look=False)
    prop(tank, CABINETS + "AquariumTank", (-0.6, -0.3, -0.225), (0.6, 0.3, 0.225))
    sound(aq.node.add(Node("Bubbles", (0, 1.05, 0.235))), "aquarium", "ambience", 0.6, loop=True,
          play=True, spatial=True, near=0.6, far=7.0)
    box(aq.node, "Water", (0, 1.0, 0.235), (1.14, 0.48, 0.4), rgb(0.2, 0.5, 0.7, 0.5),
        collide=False)
    for i, (x, y) in enumerate(((-0.3, 1.05), (0.1, 0.95), (0.35, 1.12))):
        box(aq.node, "Fish%d" % i, (x, y, 0.24), (0.1, 0.05, 0.02), rgb(1.0, 0.55, 0.1),
            collide=False, model=LIVING + "Fish")
    box(aq.node, "Gravel", (0, 0.77, 0.235), (1.14, 0.04, 0.4), rgb(0.5, 0.45, 0.4),
        collide=False, model=LIVING + "Gravel")
    box(aq.node, "Plants", (0, 0.94, 0.235), (1.0, 0.32, 0.3), rgb(0.2, 0.5, 0.2),
        collide=False, model=LIVING + "Plants")
    lid_hinge = aq.node.add(Node("LidHinge", (0, 1.36, 0.01)))
    box(lid_hinge, "Lid", (0, 0.02, 0.235), (1.22, 0.04, 0.47), WOOD_DARK, collide=False,
        model=CABINETS + "AquariumLid")
    flakes = effect(aq.node, "FoodFlakes", (0, 1.3, 0.235), rgb(0.9, 0.7, 0.3), count=40,
                    duration=2.0)
    note = box(aq.node, "CodeNote", (0.2, 1.28, 0.3), (0.12, 0.01, 0.08), PAPER, collide=False,
               active=False, model=PAPERS + "NoteWide")
    open_animator(aq.node, {1: clip("LidUp", 1.0, [
        swing("LidHinge", -75.0, 0.0, 1.0, axis=0, ease="inOut")])})
    aq.set(ObjectsToEnable=[flakes, note])

    # The armchair in the north-west corner; its cushion hides a fire extinguisher.
    ch = Interactable(living, "Armchair", "Chair", (-4.3, 0, -3.3), 45.0,
                      "An old armchair. Its cushion sits oddly high.",
                      "Sit down and rest", "Lift the cushion")
    prop(ch.node, LIVING + "Armchair", (-0.43, 0.0, -0.41), (0.43, 1.0, 0.4))
    box(ch.node, "Seat", (0, 0.21, 0), (0.85, 0.42, 0.8), FABRIC_RED, look=False)
    box(ch.node, "Back", (0, 0.7, -0.33), (0.85, 0.6, 0.16), FABRIC_RED, look=False)
    box(ch.node, "ArmL", (-0.36, 0.55, 0.0), (0.14, 0.26, 0.8), FABRIC_RED, collide=False,
        look=False)
    box(ch.node, "ArmR", (0.36, 0.55, 0.0), (0.14, 0.26, 0.8), FABRIC_RED, collide=False,
        look=False)
    cushion = part(ch.node, "Cushion", (0, 0.49, 0.05), (0.62, 0.14, 0.62),
                   rgb(0.75, 0.3, 0.28), model=LIVING + "Cushion")
    extinguisher = item(ch.node, "Extinguisher", (0, 0.47, 0.0), (0.1, 0.32, 0.1),
                        rgb(0.8, 0.1, 0.1), items["Extinguisher"], "Cylinder")
    extinguisher.euler = (90.0, 0.0, 0.0)
    open_animator(ch.node, {1: clip("CushionUp", 0.6, [
        slide("Cushion", (0, 0.49, 0.05), (0, 0.75, -0.2), 0.0, 0.6),
        track("Cushion", "rotation", [(0.0, (0, 0, 0)), (0.6, (50.0, 0, 0))], ease="out")],
        [event(0.0, "playChairSound")])})
    ch.set(SecondaryObject=extinguisher, ThirdObject=hands["HandExtinguisher"])

    # The fireplace on the north wall: a burning fire behind a grate.
    fp = Interactable(living, "Fireplace", "FirePlace", (-1.5, 0, -3.925), 0.0,
                      "The fire crackles behind the grate. Something glints in the ashes.",
                      "Put the fire out", "Reach past the flames", stand=(0.0, 1.2))
    stone = rgb(0.55, 0.52, 0.5)
    prop(fp.node, LIVING + "Fireplace", (-0.9, 0.0, 0.0), (0.9, 1.18, 0.795))
    box(fp.node, "PillarL", (-0.6, 0.55, 0.225), (0.4, 1.1, 0.45), stone, look=False)
    box(fp.node, "PillarR", (0.6, 0.55, 0.225), (0.4, 1.1, 0.45), stone, look=False)
    box(fp.node, "Lintel", (0, 0.875, 0.225), (0.8, 0.45, 0.45), stone, look=False)
    box(fp.node, "Back", (0, 0.33, 0.05), (0.8, 0.65, 0.1), DARK, look=False)
    box(fp.node, "Mantel", (0, 1.14, 0.26), (1.8, 0.08, 0.55), WOOD_DARK, look=False)
    box(fp.node, "Hearth", (0, 0.02, 0.62), (1.8, 0.04, 0.35), stone, collide=False, look=False)
    grate_hinge = fp.node.add(Node("GrateHinge", (-0.4, 0.1, 0.47)))
    # Smoked glass, so the fire shows through it.
    grate = part(grate_hinge, "Grate", (0.4, 0.28, 0.0), (0.8, 0.56, 0.03), DARK, look=False)
    prop(grate, LIVING + "FireGuard", (-0.4, -0.28, -0.0125), (0.4, 0.28, 0.0125))
    flames = fp.node.add(Node("Flames", (0, 0.12, 0.22)))
    # Licking flames rise from the logs and never sink below them.
    flames.comp("ParticleEffect", color=rgb(1.0, 0.85, 0.7, 0.9), duration=1.0, count=22,
                speed=0.3, loop=True, gravity=-0.5, spread=0.12, radius=0.22, lifetime=0.8,
                size=0.3, endSize=0.14, flipbook="effects/flame.png", flipbookColumns=4)
    sparks = flames.add(Node("Sparks", (0, 0.1, 0)))
    sparks.comp("ParticleEffect", color=rgb(1.0, 0.6, 0.2), duration=1.0, count=10, speed=0.6,
                loop=True, gravity=-0.3, spread=0.25, radius=0.15, lifetime=1.4, size=0.025,
                endSize=0.01)
    # The fire's light is its glow spilling into the room, 0.4 m before the hearth: from inside
    # the opening the guard's bars threw hard spokes over the ceiling and floor (a real fire is
    # too broad a light for such thin shadows), and the chimney breast shades the wall above.
    glow = flames.add(Node("Glow", (0, 0.45, 0.98)))
    glow.comp("Light", type="Point", color=[1.0, 0.55, 0.2], intensity=1.5, range=4.0)
    sound(flames, "fire", "ambience", 1.0, loop=True, play=True, spatial=True, near=0.8, far=9.0)
    for i, (x, z, yaw) in enumerate(((0.0, -0.04, 8.0), (0.02, 0.05, -12.0))):
        log = box(flames, "Log%d" % i, (x, -0.03, z), (0.09, 0.55, 0.09), rgb(0.22, 0.12, 0.07),
                  collide=False, euler=(0.0, yaw, 90.0), look=False)
        prop(log, DETAILS + "Log", (-0.044, -0.277, -0.045), (0.07, 0.277, 0.045))
    box(flames, "Embers", (0, -0.02, 0), (0.5, 0.04, 0.18), FLAME, collide=False,
        model=DETAILS + "Embers")
    flare = effect(fp.node, "Flare", (0, 0.45, 0.3), rgb(1.0, 0.3, 0.1), count=60,
                   duration=2.0, light=[1.0, 0.3, 0.1])
    box(fp.node, "AshNote", (0.1, 0.06, 0.3), (0.12, 0.01, 0.09), PAPER,
                   collide=False, active=False, model=PAPERS + "NoteWide")
    box(fp.node, "ThrownMagazine", (0, 1.3, 1.4), (0.22, 0.01, 0.28), PAPER,
                 collide=False, active=False)
    open_animator(fp.node, {1: clip("GrateOpen", 1.0, [
        swing("GrateHinge", -100.0, 0.0, 0.8, ease="inOut"), show("AshNote", 0.8)],
        [event(0.0, "playFireExtingusher")])},
        extra_states=[("BookThrowAnimation", clip("BookThrow", 0.8, [
            show("ThrownMagazine", 0.0), slide("ThrownMagazine", (0, 1.3, 1.4), (0, 0.3, 0.25),
                                               0.0, 0.6),
            show("ThrownMagazine", 0.7, False)], [event(0.0, "playBookSound")]))],
        enabled=True)
    fp.set(SecondaryObject=flames, ThirdObject=hands["HandExtinguisher"])

    # The portrait on the west wall swings aside like a little door.
    pic = Interactable(living, "Portrait", "Picture", (-4.925, 0, 2.4), 90.0,
                       "A crooked portrait. Its eyes seem to follow you.",
                       "Rip the canvas", "Straighten the frame")
    pic_hinge = pic.node.add(Node("Hinge", (-0.4, 1.55, 0.03)))
    frame = part(pic_hinge, "Frame", (0.4, 0.0, 0.02), (0.8, 0.6, 0.04), WOOD_DARK,
                 model=LIVING + "PortraitFrame")
    box(frame, "Canvas", (0, 0, 0.025), (0.7, 0.5, 0.01), rgb(0.35, 0.3, 0.4), collide=False,
        model="props/portrait.glb#Portrait")
    box(frame, "Slash", (0, 0, 0.032), (0.05, 0.45, 0.005), DARK, collide=False,
                active=False)
    behind = box(pic.node, "WallNote", (0, 1.55, 0.012), (0.3, 0.2, 0.005), PAPER,
                 collide=False, active=False, model=PAPERS + "NoteUprightWide")
    open_animator(pic.node, {1: clip("SwingOpen", 0.8, [swing("Hinge", -80.0, 0.0, 0.8)]),
                             2: clip("Rip", 0.3, [show("Hinge/Frame/Slash", 0.0)])})
    pic.set(SecondaryObject=behind)

    # The study's cupboard: glass doors above, an open shelf below with the safe on it.
    cup = Interactable(study, "Cupboard", "Cuboard", (4.925, 0, 2.4), -90.0,
                       "A glass-fronted cupboard with a note inside.", "Open it", "Leave it",
                       stand=(0.0, 1.2))
    prop(cup.node, CABINETS + "GlassCupboard", (-0.51, 0.0, 0.0), (0.51, 1.94, 0.56))
    box(cup.node, "SideL", (-0.49, 0.95, 0.28), (0.04, 1.9, 0.56), WOOD, look=False)
    box(cup.node, "SideR", (0.49, 0.95, 0.28), (0.04, 1.9, 0.56), WOOD, look=False)
    box(cup.node, "Top", (0, 1.92, 0.28), (1.0, 0.04, 0.56), WOOD, look=False)
    box(cup.node, "BackPanel", (0, 0.95, 0.02), (1.0, 1.9, 0.04), WOOD_DARK, look=False)
    box(cup.node, "Shelf", (0, 0.93, 0.28), (0.94, 0.04, 0.52), WOOD, look=False)
    box(cup.node, "Base", (0, 0.025, 0.28), (0.94, 0.05, 0.52), WOOD, look=False)
    box(cup.node, "Note", (0.1, 1.2, 0.2), (0.2, 0.28, 0.01), PAPER, collide=False,
        model=PAPERS + "NoteUpright")
    for side, x, sign in (("L", -0.5, 1.0), ("R", 0.5, -1.0)):
        hinge = cup.node.add(Node("Door%sHinge" % side, (x, 0.95, 0.56)))
        door = part(hinge, "Door" + side, (0.25 * sign, 0.475, 0.0), (0.5, 0.95, 0.03), GLASS,
                    look=False)
        prop(door, CABINETS + "GlassDoor" + side, (-0.25, -0.475, -0.015), (0.25, 0.475, 0.044))
    open_animator(cup.node, {1: clip("DoorsOpen", 1.0, [
        swing("DoorLHinge", -110.0, 0.0, 1.0, ease="inOut"),
        swing("DoorRHinge", 110.0, 0.0, 1.0, ease="inOut")])})
    cup.set(SafeCodeTxt=L.canvas.hint_text)

    # The safe on the cupboard's lower shelf (its own object: it must not count as a part of
    # the cupboard when the cupboard's focus ray hits it).
    safe_pos = study.local_of(cup.node.world((0, 0.05, 0.25)))
    sf = Interactable(study, "Safe", "Safe", safe_pos, -90.0,
                      "A small safe with a four-digit dial.",
                      "Force the dial", "Dial the code from the note", stand=(0.0, 0.95))
    body = box(sf.node, "Body", (0, 0.225, -0.02), (0.45, 0.45, 0.36), METAL, look=False)
    prop(body, CABINETS + "SafeBody", (-0.231, -0.225, -0.18), (0.225, 0.225, 0.18))
    safe_hinge = sf.node.add(Node("DoorHinge", (-0.2, 0.225, 0.17)))
    safe_door = part(safe_hinge, "Door", (0.2, 0.0, 0.015), (0.4, 0.4, 0.03),
                     rgb(0.4, 0.42, 0.45), look=False)
    prop(safe_door, CABINETS + "SafeDoor", (-0.2, -0.2, -0.015), (0.2, 0.2, 0.049))
    digits = [box(safe_door, "Digit%d" % i, (-0.12 + 0.08 * i, 0.1, 0.02), (0.05, 0.06, 0.01),
                  rgb(0.1, 0.1, 0.1), collide=False) for i in range(4)]
    box(safe_door, "Dial", (0.0, -0.05, 0.02), (0.1, 0.02, 0.1), BRASS, "Cylinder",
        collide=False, euler=(90.0, 0.0, 0.0), model=CABINETS + "SafeDial")
    key = item(sf.node, "Key", (0, 0.1, -0.02), (0.03, 0.015, 0.1), BRASS, items["Key"])
    glow = sf.node.add(Node("Glow", (0, 0.25, 0.0), active=False))
    glow.comp("Light", type="Point", color=[1.0, 0.9, 0.6], intensity=0.8, range=1.5)
    open_animator(sf.node, {1: clip("DoorOpen", 0.8, [
        swing("DoorHinge", -100.0, 0.0, 0.8, ease="inOut")],
                                    [event(0.0, "PlaySound", LIST_INDEX["safe_dial"]),
                                     event(0.0, "playLockerSound"),
                                     event(0.5, "playkeyFoundSound")])})
    sf.node.comp("SafeScript", SafeDigits=digits)
    sf.set(SecondaryObject=key, ThirdObject=glow)
    lm["SafeAnim"] = sf.node

    # The front door: with the key in hand the door rule opens it, and its clip wins the level.
    door = Interactable(hall, "FrontDoor", "Door", (3.0, 0, -4.0), 0.0,
                        "The front door. It is locked.", "Open the door", "Step back",
                        stand=(0.0, 1.2))
    leaf = door_leaf(door.node, -0.45, WOOD, layer=INTERACT_LAYER)[1]
    box(door.node, "FrameTop", (0, 2.15, 0), (1.1, 0.1, 0.2), WOOD_DARK, collide=False)
    open_animator(door.node, {1: clip("Open", 1.6, [swing("Hinge", 100.0, 0.0, 1.2)],
                                      [event(0.0, "playkeyInsideSound"),
                                       event(0.2, "playDoorSound"),
                                       event(1.5, "ShowWinPannel")])})

    # The level state's other references.
    tv_cam, screen = level_props(h, lm, {
        "card": (2.4, 0.76, 3.6), "wonky": (4.92, 1.5, -1.0), "wonky_yaw": -90.0,
        "tv": (1.5, 0, 1.3), "tv_yaw": 90.0, "vent1": (-4.0, 0.3, 3.9),
        "vent2": (4.8, 0.3, -1.0), "look": (3.0, 1.0, -3.9), "shelf": (0.5, 1.85, 2.2)})
    spare = item(study, "SpareBulb", (2.9, 0.79, 3.6), (0.06, 0.09, 0.06), rgb(1, 1, 0.85),
                 items["Bulb"], "Sphere")
    end_point = L.cameras.add(Node("CupboardCamEnd", (3.4, 1.6, 2.4)))
    lm.update(Bulb=spare, CuboardGameObj=cup.node, CuboardCamEndPoint=end_point,
              OtherCamers=[L.camera_at("FireplaceCam", (-1.5, 1.5, -2.2), (-1.5, 0.4, -3.6)),
                           L.camera_at("CupboardCam", (3.3, 1.4, 2.4), (4.7, 1.0, 2.4)),
                           L.camera_at("FrontDoorCam", (3.0, 1.7, -2.4), (3.0, 1.0, -4.0))],
              DoorCam=L.camera_at("DoorCam", (2.4, 1.8, -2.6), (3.0, 1.0, -4.0)),
              TvCam=L.camera_at("TvCam", tv_cam, h.local_of(screen.world()), 48.0))
    L.inv["UseableItems"] = [hands["HandMagazine"], hands["HandKey"], hands["HandKey"]]
    L.em["EffectList"] = [flare, flames]
    L.spawn_points([(4.4, -3.4), (4.3, 3.5), (-4.4, 3.5), (0.4, -3.4)])

    tut = L.systems.add(Node("Tutorial"))
    c = L.canvas
    tut.comp("TutorialManager", JoystickTut=c.joystick_tut, CameraTut=c.camera_tut,
             CameraStickObj=c.camera_stick, MoveJoystick=c.move_stick,
             CameraJoystick=c.camera_stick, TutorialPanel=c.tutorial)
    c.joystick_tut.comp("GenericEnableDisable", typejoystick="Movement", MoveTut=c.joystick_tut,
                        CameraTut=c.camera_tut, CameraJoystick=c.camera_stick)

    # Walkthroughs.
    s1_start = play(mag, pile, "right", 5.0) + play(aq, tank, "right", 2.5)
    safe_and_door = [walk(cup), look(cup, cup.node.child("DoorLHinge/DoorL")), wait(1.5),
                     walk(sf), look(sf, safe_door), answer("right"), wait(2.5),
                     use(0), wait(0.5), walk(door), look(door, leaf), wait(3.0)]
    L.path("scenario1-win", 1, "win",
           "Read the magazine, feed the fish, open the cupboard, open the safe, take the key "
           "to the front door.", s1_start + safe_and_door)
    s2_start = play(ch, cushion, "right", 2.5) + play(fp, fp.node.child("GrateHinge/Grate"),
                                                      "right", 2.0)
    L.path("scenario2-win", 2, "win",
           "Lift the armchair's cushion, put the fire out, open the cupboard, straighten the "
           "portrait, open the safe, take the key to the front door.",
           s2_start + [walk(cup), look(cup, cup.node.child("DoorLHinge/DoorL")), wait(1.5)] +
           play(pic, frame, "right", 1.5) +
           [walk(sf), look(sf, safe_door), answer("right"), wait(2.5), use(0), wait(0.5),
            walk(door), look(door, leaf), wait(3.0)])
    L.path("magazine-thrown-lose", 1, "lose",
           "Take the magazine: the level jumps to its fireplace step, and looking at the fire "
           "throws the magazine in; the flare brings the enemy.",
           play(mag, pile, "wrong", 1.0) +
           [walk(fp), look(fp, fp.node.child("GrateHinge/Grate")), wait(1.0)])
    L.path("armchair-sit-lose", 2, "lose", "Sit in the armchair: caught at once.",
           play(ch, cushion, "wrong"))
    L.path("aquarium-reach-lose", 1, "lose",
           "Read the magazine, then reach into the aquarium: caught.",
           play(mag, pile, "right", 5.0) + play(aq, tank, "wrong"))
    L.path("safe-forced-lose", 1, "lose",
           "Read the magazine, feed the fish, then force the safe's dial: the alarm and the "
           "enemy.", s1_start + [walk(sf), look(sf, safe_door), answer("wrong"), wait(1.0)])
    L.path("fire-reach-lose", 2, "lose",
           "Lift the cushion, then reach past the flames: caught.",
           play(ch, cushion, "right", 2.5) +
           play(fp, fp.node.child("GrateHinge/Grate"), "wrong"))
    L.path("portrait-ripped-lose", 2, "lose",
           "Cushion, fire, then rip the portrait: caught 0.6 s later.",
           s2_start + play(pic, frame, "wrong"))
    L.path("locked-door-none", 1, "none",
           "Read the magazine and go straight to the front door: it stays locked.",
           play(mag, pile, "right", 5.0) + [walk(door), look(door, leaf), wait(3.0)],
           settle=5.0)
    return L
