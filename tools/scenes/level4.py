"""Level 4.
"""

from .kit import (BRASS, CABINETS, DARK, DETAILS, DOORWAY, DOOR_HEIGHT, DOOR_WIDTH, FABRIC_BLUE,
    FABRIC_GREEN, FABRIC_RED, HOUSE, Node, PAPERS, ROOMS, UNITS, WHITE, WOOD, WOOD_DARK,
    WOOD_LIGHT, box, group, mesh, part, prop, rgb)
from .anim import animator, clip, event, open_animator, show, slide, swing, track
from .sounds import LIST_INDEX
from .house import chair, door_leaf, night_garden, room, rug, shelf_unit, table, wall
from .level import (Interactable, LEVEL_TITLES, LevelScene, effect, item, level_props, play,
    trigger_zone, wait, walk)


# ---------------------------------------------------------------------------------------------
# Scene 4: the bedroom. Bedroom (west), hallway with the way out (south-east), bathroom
# (north-east). Walking into the bedroom, a camera drifts to the wardrobe, which opens by itself.
# First scenario: the fan blows a comic off the bookcase, and the comic's drawing switches the
# level to the second; second scenario: the bed, the music box found under it, the lamp that
# lights up the key, and the door out.

def level4():
    L = LevelScene(4, LEVEL_TITLES[4], start=(0.7, 0.6), start_yaw=90.0,
                   items={"Key": ("Key", "items/key"), "Bulb": ("Bulb", "items/bulb")},
                   hand_items=[("HandBulb", (0.06, 0.09, 0.06), rgb(1, 1, 0.85), "Sphere"),
                               ("HandKey", (0.03, 0.015, 0.1), BRASS, "Box")])
    h, lm, items, hands = L.house, L.lm, L.items, L.hands
    walls = group(h, "Walls")
    blue, white = rgb(0.62, 0.7, 0.82), rgb(0.92, 0.92, 0.9)
    wall(walls, "North", (-5, -4), (5, -4), color=blue)
    wall(walls, "South", (-5, 3), (5, 3), color=blue)
    wall(walls, "West", (-5, -4), (-5, 3), color=blue)
    wall(walls, "East", (5, -4), (5, 3), [(5.8, DOOR_WIDTH, DOOR_HEIGHT)], white)
    wall(walls, "BedroomEast", (1.5, -4), (1.5, 3), [(5.5, DOORWAY, DOOR_HEIGHT)], blue)
    wall(walls, "HallBath", (1.5, -1), (5, -1), [(1.8, DOORWAY, DOOR_HEIGHT)], white)
    bedroom = room(h, "Bedroom", -5, -4, 1.5, 3, WOOD, lights=((0.3, 0.5), (0.75, 0.5)))
    hallway = room(h, "Hallway", 1.5, -1, 5, 3, rgb(0.55, 0.5, 0.45))
    bathroom = room(h, "Bathroom", 1.5, -4, 5, -1, rgb(0.85, 0.9, 0.92))
    outside = group(h, "Outside")
    night_garden(outside, "Night", (6.2, 1.3, 1.8), (2.5, 2.6, 0.1), yaw=-90.0)

    table(bedroom, "Desk", (0.4, 0, 2.6), (1.2, 0.75, 0.6), color=WOOD_LIGHT)
    chair(bedroom, "DeskChair", (0.4, 0, 2.0), 180.0)
    rug(bedroom, "Rug", (-1.2, -0.6), (2.4, 1.8), rgb(0.35, 0.4, 0.6))
    chest = group(bedroom, "Chest", (-4.925, 0, 0.6), 90.0)
    box(chest, "Body", (0, 0.25, 0.225), (0.9, 0.5, 0.45), rgb(0.5, 0.3, 0.3),
        model=UNITS + "Chest")
    box(bathroom, "Tub", (2.6, 0.3, -3.3), (1.6, 0.6, 0.75), WHITE, model=UNITS + "Bath")
    box(bathroom, "Sink", (4.7, 0.45, -2.2), (0.45, 0.9, 0.5), WHITE, model=UNITS + "Basin")
    box(hallway, "ShoeRack", (2.2, 0.25, 2.7), (0.9, 0.5, 0.35), WOOD_DARK,
        model=UNITS + "ShoeRack")
    night_glow = effect(hallway, "NightGlow", (4.6, 2.2, 0.0), rgb(0.5, 0.6, 1.0),
                        active=True, loop=True, count=6)

    # The bed: under it, the music box.
    bd = Interactable(bedroom, "Bed", "Bed", (-4.925, 0, -2.6), 90.0,
                      "An unmade bed. Something ticks beneath it.",
                      "Look under the bed", "Pull back the blanket", stand=(0.0, 2.7))
    box(bd.node, "Frame", (0, 0.225, 1.0), (1.4, 0.45, 2.0), WOOD_DARK, model=ROOMS + "BedFrame")
    box(bd.node, "Headboard", (0, 0.55, 0.04), (1.4, 1.1, 0.08), WOOD_DARK,
        model=ROOMS + "Headboard")
    box(bd.node, "Mattress", (0, 0.55, 1.0), (1.3, 0.2, 1.9), WHITE, collide=False,
        model=ROOMS + "Mattress")
    box(bd.node, "Pillow", (0, 0.7, 0.3), (0.9, 0.12, 0.35), WHITE, collide=False,
        model=ROOMS + "Pillow")
    blanket = part(bd.node, "Blanket", (0, 0.69, 1.3), (1.36, 0.08, 1.3), FABRIC_BLUE,
                   look=False)
    # Draped over the mattress and down its sides, resting on its top.
    box(blanket, "Drape", (0, -0.145, 0), (1.4, 0.27, 1.3), FABRIC_BLUE, collide=False,
        model=ROOMS + "Quilt")
    open_animator(bd.node, {1: clip("BlanketBack", 0.6, [
        slide("Blanket", (0, 0.69, 1.3), (0, 0.7, 1.75), 0.0, 0.6),
        track("Blanket", "scale", [(0.0, (1, 1, 1)), (0.6, (1, 1.4, 0.4))], ease="out")])})

    # The lamp on the nightstand south of the bed: with the bulb it lights up the key.
    la = Interactable(bedroom, "Lamp", "Lamp", (-4.925, 0, -1.45), 90.0,
                      "A bedside lamp without a bulb.",
                      "Screw the bulb in quickly", "Fit the bulb with care", stand=(0.0, 1.2))
    box(la.node, "Nightstand", (0, 0.275, 0.22), (0.45, 0.55, 0.4), WOOD,
        model=UNITS + "Nightstand")
    box(la.node, "Base", (0, 0.575, 0.22), (0.14, 0.05, 0.14), BRASS, collide=False,
        model=DETAILS + "LampBase")
    box(la.node, "Stem", (0, 0.68, 0.22), (0.03, 0.2, 0.03), BRASS, collide=False,
        model=DETAILS + "LampStem")
    shade = part(la.node, "Shade", (0, 0.85, 0.22), (0.3, 0.25, 0.3), rgb(0.95, 0.85, 0.6),
                 "Cylinder", model=ROOMS + "LampShade")
    box(la.node, "LampBulb", (0, 0.8, 0.22), (0.06, 0.09, 0.06), rgb(1, 1, 0.8), collide=False,
        active=False, model=HOUSE + "Bulb")
    light = la.node.add(Node("LampLight", (0, 0.8, 0.22), active=False))
    light.comp("Light", type="Point", color=[1.0, 0.9, 0.7], intensity=1.2, range=3.0)
    key = item(la.node, "Key", (0.12, 0.56, 0.3), (0.03, 0.015, 0.1), BRASS, items["Key"])
    open_animator(la.node, {1: clip("LightUp", 0.6, [show("LampBulb", 0.2),
                                                     show("LampLight", 0.4)])})
    # A dropped bulb falls from the player's hand and breaks on the floor; the noise carries.
    drop = group(bedroom, "DroppedBulb", (-4.25, 1.0, -1.45))
    drop.comp("GenericObjects", ObjectType="windowL4")
    glass = drop.add(Node("Glass", active=False))
    mesh(glass, (0.06, 0.09, 0.06), rgb(1, 1, 0.85), model=HOUSE + "Bulb")
    glass.comp("SphereCollider", radius=0.04)
    glass.comp("RigidBody", mass=0.05)
    glass.comp("GenericObjects", ObjectType="bulb")
    glass.comp("AudioSource", clip="glass", playOnAwake=True)
    animator(drop, [clip("Drop", 1.4, [show("Glass", 0.0)], [event(1.3, "playerCapture")])],
             [("Drop", "Drop")])
    la.set(SecondaryObject=key, ThirdObject=drop)

    # The music box, hidden under the bed until the bed is searched; it ends up on the chest.
    mb = Interactable(bedroom, "MusicBox", "Musicbox",
                      bedroom.local_of(chest.world((0, 0.5, 0.225))), 90.0,
                      "A music box with a little winding key.",
                      "Wind it up", "Open the lid", stand=(0.0, 1.15))
    mb.node.active = False
    mb_box = part(mb.node, "Box", (0, 0.07, 0), (0.26, 0.14, 0.19), rgb(0.55, 0.25, 0.35),
                  model=ROOMS + "MusicBox")
    lid_hinge = mb.node.add(Node("LidHinge", (0, 0.14, -0.095)))
    box(lid_hinge, "Lid", (0, 0.015, 0.095), (0.27, 0.03, 0.2), rgb(0.6, 0.3, 0.4),
        collide=False, model=ROOMS + "MusicBoxLid")
    bulb = item(mb.node, "Bulb", (0.06, 0.1, 0.0), (0.05, 0.07, 0.05), rgb(1, 1, 0.85),
                items["Bulb"], "Sphere")
    # The dancer stands in the box's well, under the lid until it opens.
    ballerina = box(mb.node, "Ballerina", (-0.06, 0.17, 0.0), (0.03, 0.07, 0.03),
                    rgb(1.0, 0.7, 0.8), collide=False, look=False)
    prop(ballerina, DETAILS + "Dancer", (-0.015, -0.12, -0.015), (0.015, -0.007, 0.015))
    mechanism = mb.node.add(Node("Mechanism", (0, 0.05, -0.1)))
    mechanism.comp("GenericObjects", enabled=False, ObjectType="MusicBox", MusicBoxWindTime=8.0,
                   musicBoxSpeed=120.0, objectToMove=ballerina)
    box(mechanism, "Winder", (0, 0.0, -0.02), (0.04, 0.04, 0.02), BRASS, collide=False,
        model=DETAILS + "Winder")
    open_animator(mb.node, {1: clip("LidOpen", 0.6, [swing("LidHinge", -100.0, 0.0, 0.6,
                                                           axis=0)],
                                    [event(0.2, "PlaySound", LIST_INDEX["music_box"])])})
    mb.set(GenericObjects=[mechanism])

    # The ceiling fan in the middle of the room; pulled once, it spins up and blows the comic
    # off the bookcase.
    fa = Interactable(bedroom, "CeilingFan", "Fan", (-1.0, 0, -1.2), 0.0,
                      "A ceiling fan with a dangling pull cord.",
                      "Yank the cord hard", "Pull the cord once", stand=(0.0, 0.9))
    downrod = box(fa.node, "Rod", (0, 2.47, 0), (0.04, 0.26, 0.04), BRASS, collide=False,
                  look=False)
    prop(downrod, DETAILS + "FanDownrod", (-0.07, -0.13, -0.07), (0.07, 0.13, 0.07))
    motor = part(fa.node, "Motor", (0, 2.3, 0), (0.3, 0.15, 0.3), BRASS, "Cylinder",
                 model=UNITS + "FanMotor")
    cord = box(fa.node, "Cord", (0.12, 2.0, 0), (0.01, 0.5, 0.01), rgb(0.9, 0.9, 0.9),
               collide=False, look=False)
    prop(cord, DETAILS + "PullCord", (-0.015, -0.25, -0.015), (0.015, 0.25, 0.015))
    blades = fa.node.add(Node("Blades", (0, 2.2, 0)))
    blades.comp("GenericObjects", ObjectType="fan", Speed=0.0)
    for i in range(4):
        box(blades, "Blade%d" % i, (0, 0, 0), (1.0, 0.02, 0.12), WOOD_LIGHT, collide=False,
            yaw=45.0 * i, model=ROOMS + "FanBlades")
    animator(blades, [clip("Rattle", 0.8, [track("", "position", [
        (0.0, (0, 2.2, 0)), (0.1, (0.02, 2.18, 0)), (0.2, (-0.02, 2.2, 0.01)),
        (0.3, (0.02, 2.19, -0.01)), (0.4, (0, 2.2, 0))])])], [("Rattle", "Rattle")])
    animator(fa.node, [], [("Still", "")], params=["isOpen_Obj_1"])

    # The bookcase on the south wall with the comic on top.
    co = Interactable(bedroom, "Bookcase", "Comic", (-1.9, 0, 2.925), 180.0,
                      "A comic book, blown open on the stool.",
                      "Flip to the last page", "Read the marked page", stand=(0.0, 1.4))
    shelf_unit(co.node, "Shelves", (0, 0, 0), 0.0, (0.9, 1.8, 0.3), (0.3, 0.8, 1.3))
    box(co.node, "Footstool", (0.35, 0.225, 0.75), (0.4, 0.45, 0.4), FABRIC_RED,
        model=UNITS + "Footstool")
    book = part(co.node, "Comic", (0, 1.815, 0.15), (0.17, 0.03, 0.26), rgb(0.95, 0.8, 0.2),
                look=False)
    prop(book, PAPERS + "Comic", (-0.085, -0.015, -0.13), (0.085, -0.003, 0.13))
    # The last page, open over the cover.
    page = box(book, "Face", (0, 0.02, 0.0), (0.12, 0.005, 0.12), rgb(0.2, 0.9, 0.3),
               collide=False, active=False, look=False)
    prop(page, PAPERS + "ComicPage", (-0.06, -0.023, -0.06), (0.06, -0.0185, 0.06))
    animator(co.node, [
        clip("Blown", 1.0, [
            track("Comic", "position", [(0.0, (0, 1.815, 0.15)), (0.4, (0.25, 1.9, 0.5)),
                                        (1.0, (0.35, 0.465, 0.75))]),
            track("Comic", "rotation", [(0.0, (0, 0, 0)), (1.0, (0, 120.0, 0))])]),
        clip("LastPage", 0.5, [show("Comic/Face", 0.3)])],
        [("Blown", "Blown"), ("Open2", "LastPage")], [("Blown", "Open2", "isOpen_Obj_2")],
        ["isOpen_Obj_1", "isOpen_Obj_2"], default="Blown")
    L.canvas.hint_text.get("Text")["text"] = \
        "A drawing in the comic: a music box hidden under a bed."
    co.set(ObjectsToDisable=[book, L.canvas.hint], ObjectsToEnable=[L.canvas.hint])
    fa.set(SecondaryObject=co.node, ThirdObject=blades)

    # The wardrobe: the cupboard camera's sequence (entering the bedroom) opens it by itself.
    wr = group(bedroom, "Wardrobe", (1.425, 0, -2.8), -90.0)
    # It hosts the action that sends the close-up camera back; it is never played itself.
    wr.comp("MoveObjectController", ObjectType="Cuboard")
    for name, pos, size in (("SideL", (-0.59, 1.05, 0.3), (0.03, 2.1, 0.6)),
                            ("SideR", (0.59, 1.05, 0.3), (0.03, 2.1, 0.6)),
                            ("Top", (0, 2.085, 0.3), (1.2, 0.03, 0.6)),
                            ("BackPanel", (0, 1.05, 0.015), (1.2, 2.1, 0.03)),
                            ("Bottom", (0, 0.05, 0.3), (1.16, 0.1, 0.6))):
        box(wr, name, pos, size, WOOD_DARK, look=False)
    prop(wr, CABINETS + "Wardrobe", (-0.605, 0.0, 0.0), (0.605, 2.1, 0.6))
    for i, x in enumerate((-0.3, 0.0, 0.3)):
        box(wr, "Coat%d" % i, (x, 1.3, 0.3), (0.25, 0.8, 0.1), [FABRIC_RED, FABRIC_GREEN,
                                                              DARK][i], collide=False,
            model=CABINETS + ("CoatTweed", "CoatGreen", "CoatDark")[i])
    box(wr, "Eyes", (0.1, 1.7, 0.08), (0.1, 0.02, 0.01), rgb(1, 0.1, 0.05), collide=False,
        emissive=True)
    for side, x, sign in (("L", -0.6, 1.0), ("R", 0.6, -1.0)):
        hinge = wr.add(Node("Door%sHinge" % side, (x, 0.1, 0.6)))
        door = box(hinge, "Door" + side, (0.3 * sign, 0.975, 0.0), (0.6, 1.95, 0.03), WOOD,
                   look=False)
        prop(door, CABINETS + "WardrobeDoor" + side, (-0.3, -0.975, -0.015), (0.3, 0.975, 0.048))
    cam_trigger = wr.add(Node("CameraTrigger", wr.local_of((0.85, 0.0, 1.5))))
    cam_trigger.comp("ObjectTrigger")
    cam_trigger.comp("BoxCollider", isTrigger=True, center=[0.0, 1.0, 0.0],
                     size=[1.2, 2.0, 1.0])
    open_animator(wr, {1: clip("DoorsOpen", 3.0, [
        show("CameraTrigger", 0.0, False), swing("DoorLHinge", -105.0, 0.3, 1.0),
        swing("DoorRHinge", 105.0, 0.3, 1.0)],
        [event(0.3, "playLockerSound"), event(0.3, "Jolt"), event(2.8, "MoveCamBack")])})
    # The doors burst open on the close-up.
    wr.comp("ViewJolt", Strength=1.8, Range=6.0)

    # The way out: the hallway door opens for the player holding the key.
    ex = group(hallway, "ExitDoor", (5.0, 0, 1.8), -90.0)
    ex.comp("GenericObjects", ObjectType="Door")
    trigger_zone(ex, (0.0, 0.9))
    door_leaf(ex, -0.45, WOOD_DARK)
    animator(ex, [clip("Open", 1.6, [swing("Hinge", 100.0, 0.0, 1.2)],
                       [event(1.5, "PlayerWin")])], [("Open", "Open")])

    tv_cam, screen = level_props(h, lm, {
        "card": (0.2, 0.76, 2.6), "wonky": (-4.92, 1.6, 1.8), "wonky_yaw": 90.0,
        "tv": (0.9, 0, -0.3), "tv_yaw": -90.0, "vent1": (4.9, 0.3, -2.5),
        "vent2": (-4.9, 0.3, 2.6), "look": (4.9, 1.0, 1.8), "shelf": (-1.9, 1.85, 2.8)})
    wardrobe_end = L.cameras.add(Node("WardrobeCamEnd", (-0.2, 1.5, -2.8)))
    lm.update(Bulb=bulb, CuboardGameObj=wr, CuboardCamEndPoint=wardrobe_end, SequnceToPlay=2,
              OtherCamers=[L.camera_at("UnderBedCam", (-2.25, 0.14, -2.3), (-4.2, 0.1, -2.6), 55.0),
                           L.camera_at("FanCam", (0.2, 1.8, 0.6), (-1.0, 2.2, -1.2)),
                           L.camera_at("ExitDoorCam", (3.8, 1.6, 1.8), (5.0, 1.1, 1.8))],
              DoorCam=L.camera_at("DoorCam", (3.6, 1.8, 2.5), (5.0, 1.0, 1.8)),
              TvCam=L.camera_at("TvCam", tv_cam, h.local_of(screen.world()), 48.0))
    L.inv["UseableItems"] = [hands["HandBulb"], hands["HandKey"], hands["HandBulb"]]
    L.em["EffectList"] = [L.glass, night_glow]
    L.spawn_points([(4.3, -3.3), (-4.4, 2.4), (0.8, 0.0), (4.4, -0.5)])
    bd.set(ObjectsToEnable=[mb.node])

    bed_chain = (play(bd, blanket, "right", 2.5) + play(mb, mb_box, "right", 3.5) +
                 play(la, shade, "right", 2.0) + [walk(ex), wait(3.0)])
    L.path("scenario2-win", 2, "win",
           "Look under the bed (the music box), open the music box (a bulb), fit the bulb in "
           "the lamp (it lights up the key), and walk to the door.", bed_chain)
    fan_comic = play(fa, motor, "right", 4.0) + play(co, book, "right", 2.5)
    L.path("scenario1-win", 1, "win",
           "Pull the fan's cord once (the comic blows off the bookcase), read the comic's "
           "marked page (the level switches to its second scenario), then the bed, the music "
           "box, the lamp and the door.", fan_comic + bed_chain)
    L.path("fan-retry-win", 1, "win",
           "Yank the fan's cord (it only rattles), step away and back, pull it once, and go on "
           "as in the first scenario.",
           play(fa, motor, "wrong", 1.5) + [walk(bd)] + fan_comic + bed_chain)
    L.path("comic-last-page-lose", 1, "lose",
           "Fan, then flip the comic to its last page: caught 2 s later.",
           play(fa, motor, "right", 4.0) + play(co, book, "wrong", 1.0))
    L.path("music-box-wound-lose", 2, "lose",
           "Look under the bed, then wind the music box: when it runs down, the enemy comes.",
           play(bd, blanket, "right", 2.5) + play(mb, mb_box, "wrong", 1.0), settle=30.0)
    L.path("bulb-dropped-lose", 2, "lose",
           "Bed and music box, then rush the bulb into the lamp: it drops and shatters, and "
           "the noise brings the enemy.",
           play(bd, blanket, "right", 2.5) + play(mb, mb_box, "right", 3.5) +
           play(la, shade, "wrong"))
    L.path("door-without-key-none", None, "none",
           "Walk straight to the door: without the key it stays shut.",
           [walk(ex), wait(3.0)], settle=5.0)
    return L
