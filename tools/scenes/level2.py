"""Level 2.
"""

from .kit import (BRASS, DARK, DETAILS, DOORWAY, DOOR_HEIGHT, DOOR_WIDTH, HOUSE, ITEMS, METAL,
    Node, PAPER, PAPERS, ROOMS, UNITS, WOOD, WOOD_DARK, box, group, part, prop, rgb)
from .anim import animator, clip, event, open_animator, show, slide, swing, track
from .sounds import LIST_INDEX
from .house import backdrop, chair, door_leaf, room, table, wall
from .level import (Interactable, LEVEL_TITLES, LevelScene, effect, item, level_props, play,
    trigger_zone, wait, walk)


# ---------------------------------------------------------------------------------------------
# Scene 2: the kitchen. Kitchen (west), pantry with the trolley and the vent (north-east),
# hallway with the taped cellar door (south-east). First scenario: the shelf's screwdriver opens
# the vent behind the drawer unit; second: knife, papers, trolley, and out through the vent.

def level2():
    L = LevelScene(2, LEVEL_TITLES[2], start=(0.3, 1.3), start_yaw=90.0,
                   items={"Screwdriver": ("Screwdriver", "items/screwdriver"),
                          "Knife": ("Knife", "items/knife"),
                          "WheelKey": ("Wheel Key", "items/wheel_key"),
                          "Bulb": ("Bulb", "items/bulb")},
                   hand_items=[("HandKnife", (0.03, 0.02, 0.28), METAL, "Box"),
                               ("HandScrewdriver", (0.03, 0.03, 0.22), rgb(0.9, 0.7, 0.1),
                                "Box"),
                               ("HandWheelKey", (0.04, 0.015, 0.08), BRASS, "Box")])
    h, lm, items, hands = L.house, L.lm, L.items, L.hands
    walls = group(h, "Walls")
    tile, cream = rgb(0.82, 0.86, 0.84), rgb(0.9, 0.86, 0.74)
    wall(walls, "North", (-5, -4), (5, -4), color=tile)
    wall(walls, "South", (-5, 3), (5, 3), color=cream)
    wall(walls, "West", (-5, -4), (-5, 3), color=tile)
    wall(walls, "East", (5, -4), (5, 3), [(5.5, DOOR_WIDTH, DOOR_HEIGHT)], cream)
    wall(walls, "KitchenEast", (1, -4), (1, 3), [(5.3, DOORWAY, DOOR_HEIGHT)], tile)
    wall(walls, "PantryHall", (1, -0.5), (5, -0.5), [(2.0, DOORWAY, DOOR_HEIGHT)], cream)
    kitchen = room(h, "Kitchen", -5, -4, 1, 3, rgb(0.75, 0.72, 0.66),
                   lights=((0.35, 0.4), (0.75, 0.6)))
    pantry = room(h, "Pantry", 1, -4, 5, -0.5, rgb(0.5, 0.42, 0.35))
    hallway = room(h, "Hallway", 1, -0.5, 5, 3, WOOD)
    outside = group(h, "Outside")
    backdrop(outside, "CellarDark", (5.6, 1.1, 1.5), (1.0, 2.2, 1.1), rgb(0.02, 0.02, 0.02))

    counter = rgb(0.93, 0.93, 0.9)
    box(kitchen, "CounterA", (-3.3625, 0.45, -3.625), (3.125, 0.9, 0.6), counter,
        model=ROOMS + "KitchenUnit")
    box(kitchen, "CounterB", (-0.75, 0.45, -3.625), (0.5, 0.9, 0.6), counter,
        model=UNITS + "BaseUnit")
    box(kitchen, "WallCupboards", (-2.7, 1.85, -3.75), (4.4, 0.7, 0.35), rgb(0.7, 0.75, 0.8),
        collide=False, model=ROOMS + "WallCupboards")
    box(kitchen, "Fridge", (0.3, 0.9, -3.6), (0.7, 1.8, 0.65), rgb(0.95, 0.95, 0.97),
        model=ROOMS + "Fridge")
    stove = group(kitchen, "Stove", (-4.2, 0.92, -3.625))
    box(stove, "Hob", (0, 0, 0), (0.6, 0.04, 0.55), DARK, collide=False, model=ROOMS + "Hob")
    steam = effect(stove, "Steam", (0, 0.3, 0), rgb(0.9, 0.9, 0.95), count=20)
    glow = effect(stove, "Glow", (0, 0.05, 0), rgb(1.0, 0.3, 0.1), active=True, loop=True,
                  count=8)
    table(kitchen, "KitchenTable", (-2.2, 0, 1.0), (1.4, 0.75, 0.9))
    chair(kitchen, "ChairN", (-2.2, 0, 0.25), 0.0)
    chair(kitchen, "ChairS", (-2.2, 0, 1.75), 180.0)
    box(pantry, "Shelves", (4.7, 0.9, -1.6), (0.45, 1.8, 1.2), WOOD,
        model=UNITS + "PantryShelves")
    front = box(hallway, "FrontDoor", (3.0, 1.05, 2.92), (0.9, 2.1, 0.05), WOOD_DARK,
                collide=False, look=False)
    prop(front, HOUSE + "FrontDoor", (-0.45, -1.05, -0.072), (0.45, 1.05, 0.072))
    box(hallway, "Bench", (4.7, 0.22, 2.3), (0.45, 0.45, 1.0), WOOD_DARK,
        model=UNITS + "Bench")

    # The wall shelf with the tin box.
    sh = Interactable(kitchen, "WallShelf", "Shelve", (-4.925, 0, -0.8), 90.0,
                      "A tin box sits on the top shelf.",
                      "Open the tin carefully", "Yank the tin down")
    for i, y in enumerate((1.0, 1.4)):
        board = box(sh.node, "Board%d" % i, (0, y, 0.15), (1.0, 0.03, 0.3), WOOD, look=False)
        prop(board, DETAILS + "ShelfBoard", (-0.5, -0.195, -0.17), (0.5, 0.015, 0.15))
    box(sh.node, "Jars", (-0.3, 1.1, 0.15), (0.3, 0.17, 0.095), rgb(0.6, 0.8, 0.7),
        collide=False, model=UNITS + "Jars")
    tin = part(sh.node, "TinBox", (0.1, 1.515, 0.15), (0.3, 0.2, 0.22), rgb(0.7, 0.2, 0.2),
               model=ITEMS + "TinBox")
    lid_hinge = tin.add(Node("LidHinge", (0, 0.1, -0.11)))
    box(lid_hinge, "Lid", (0, 0.015, 0.11), (0.31, 0.03, 0.23), rgb(0.75, 0.25, 0.25),
        collide=False, model=ITEMS + "TinLid")
    screwdriver = item(tin, "Screwdriver", (0, 0.0, 0.0), (0.2, 0.03, 0.03),
                       rgb(0.9, 0.7, 0.1), items["Screwdriver"])
    open_animator(sh.node, {
        1: clip("LidOpen", 0.6, [swing("TinBox/LidHinge", -80.0, 0.0, 0.6, axis=0, ease="inOut")]),
        # Yanked down, the tin crashes to the floor, and the crash brings the enemy.
        2: clip("TinFalls", 1.0, [
            track("TinBox", "position", [(0.0, (0.1, 1.515, 0.15)), (0.45, (0.2, 0.1, 0.55))]),
            track("TinBox", "rotation", [(0.0, (0, 0, 0)), (0.45, (80.0, 30.0, 0))])],
            [event(0.45, "playLockerSound"), event(0.45, "Jolt"), event(0.5, "PlayerCapture")])})
    sh.node.comp("ViewJolt", Strength=1.0, Range=5.0)
    sh.set(SecondaryObject=screwdriver)

    # The knife block on the counter.
    kn = Interactable(kitchen, "KnifeBlock", "Knife", (-3.2, 0, -3.925), 0.0,
                      "A block of kitchen knives, and a box cutter beside it.",
                      "Take the carving knife", "Take the box cutter", stand=(0.0, 1.25))
    block = part(kn.node, "Block", (0, 1.02, 0.3), (0.16, 0.24, 0.14), WOOD_DARK,
                 model=ROOMS + "KnifeBlock")
    knife = item(kn.node, "CarvingKnife", (-0.03, 1.17, 0.3), (0.03, 0.1, 0.02), DARK,
                 items["Knife"])
    box(kn.node, "BoxCutter", (0.2, 0.915, 0.3), (0.12, 0.03, 0.04), rgb(0.9, 0.8, 0.1),
        collide=False, model=ITEMS + "BoxCutter")
    open_animator(kn.node, {1: clip("KnifeOut", 0.3, [
        slide("CarvingKnife", (-0.03, 1.17, 0.3), (-0.03, 1.32, 0.35), 0.0, 0.3)])})
    kn.set(SecondaryObject=knife)

    # The drawer unit in the counter run, screwed to a vent grille in the wall.
    dr = Interactable(kitchen, "DrawerUnit", "Drawer", (-1.4, 0, -3.925), 0.0,
                      "The drawer unit is screwed to a grille in the wall behind it.",
                      "Pull the top drawer", "Unscrew the grille", stand=(0.0, 1.2))
    # Above the bottom drawer the unit is solid; its bay is open, back included, so that with
    # the drawer out the vent behind it shows.
    box(dr.node, "Carcass", (0, 0.675, 0.3), (0.8, 0.45, 0.6), counter, look=False)
    for side, x in (("L", -0.38), ("R", 0.38)):
        box(dr.node, "Bay" + side, (x, 0.225, 0.3), (0.04, 0.45, 0.6), counter, look=False)
    box(dr.node, "BayFloor", (0, 0.025, 0.3), (0.72, 0.05, 0.6), counter, look=False)
    prop(group(dr.node, "CarcassLook", (0, 0, 0)), UNITS + "DrawerCarcass", (-0.4, 0, 0),
         (0.4, 0.9, 0.6))
    top_drawer = part(dr.node, "TopDrawer", (0, 0.74, 0.31), (0.74, 0.22, 0.58),
                      rgb(0.8, 0.82, 0.85), model=ROOMS + "DrawerFront")
    box(dr.node, "BottomDrawer", (0, 0.25, 0.31), (0.74, 0.4, 0.58), rgb(0.8, 0.82, 0.85),
        collide=False, model=UNITS + "DeepDrawer")
    box(dr.node, "Grille", (0, 0.25, 0.03), (0.6, 0.4, 0.02), METAL, collide=False,
        model=UNITS + "Grille")
    box(dr.node, "Vent", (0, 0.25, 0.01), (0.6, 0.4, 0.01), DARK, collide=False)
    open_animator(dr.node, {
        1: clip("TopOut", 0.8, [slide("TopDrawer", (0, 0.74, 0.31), (0, 0.74, 0.66), 0, 0.8)],
                [event(0.0, "PlaySound", LIST_INDEX["drawer"])]),
        # The bottom drawer comes out, the grille drops, and the vent camera shows the way out.
        2: clip("VentOpen", 2.4, [
            # Pulled right out, then set down beside the unit, clear of the bay.
            track("BottomDrawer", "position", [(0.2, (0, 0.25, 0.31)), (0.75, (0, 0.25, 0.95)),
                                               (1.0, (0.62, 0.2, 1.05))], ease="out"),
            slide("Grille", (0, 0.25, 0.03), (0, 0.02, 0.3), 1.0, 0.4)],
            [event(1.0, "playLockerSound"), event(2.2, "ShowVentCam")])})

    # The sideboard in the pantry opens as you come near; the bundle of papers lies inside.
    board = group(pantry, "Sideboard", (1.075, 0, -2.8), 90.0)
    board.comp("GenericObjects", ObjectType="Cuboard")
    trigger_zone(board, (0.0, 1.1), (1.6, 1.6))
    prop(board, UNITS + "Sideboard", (-0.52, 0.0, -0.01), (0.52, 0.885, 0.45))
    box(board, "SideL", (-0.49, 0.43, 0.22), (0.03, 0.86, 0.44), WOOD_DARK, look=False)
    box(board, "SideR", (0.49, 0.43, 0.22), (0.03, 0.86, 0.44), WOOD_DARK, look=False)
    box(board, "BackPanel", (0, 0.43, 0.015), (1.0, 0.86, 0.03), WOOD_DARK, look=False)
    box(board, "Bottom", (0, 0.04, 0.22), (0.96, 0.08, 0.44), WOOD_DARK, look=False)
    box(board, "Shelf", (0, 0.4, 0.22), (0.96, 0.03, 0.42), WOOD, look=False)
    box(board, "TopBoard", (0, 0.87, 0.22), (1.04, 0.03, 0.46), WOOD, look=False)
    for side, x, sign in (("L", -0.5, 1.0), ("R", 0.5, -1.0)):
        hinge = board.add(Node("Door%sHinge" % side, (x, 0.45, 0.43)))
        door = box(hinge, "Door" + side, (0.25 * sign, 0.0, 0.0), (0.5, 0.8, 0.03), WOOD,
                   collide=False, look=False)
        prop(door, UNITS + "SideboardDoor" + side, (-0.25, -0.4, -0.015), (0.25, 0.4, 0.037))
    animator(board, [clip("Open", 1.0, [swing("DoorLHinge", -100.0, 0.0, 1.0, ease="inOut"),
                                        swing("DoorRHinge", 100.0, 0.0, 1.0, ease="inOut")],
                          [event(0.0, "PlayCuboardSound")])], [("Open", "Open")])
    papers_pos = pantry.local_of(board.world((0.0, 0.415, 0.2)))
    pa = Interactable(pantry, "Papers", "Papers", papers_pos, 90.0,
                      "A bundle of old papers tied tight with string.",
                      "Tear the bundle open", "Cut the string", stand=(0.0, 0.88))
    bundle = part(pa.node, "Bundle", (0, 0.06, 0), (0.3, 0.12, 0.22), PAPER,
                  model=ITEMS + "PaperBundle")
    box(bundle, "String", (0, 0.0, 0), (0.02, 0.125, 0.225), rgb(0.6, 0.45, 0.3),
        collide=False)
    wheel_key = item(pa.node, "WheelKey", (0.05, 0.13, 0.02), (0.04, 0.01, 0.07), BRASS,
                     items["WheelKey"])
    for i in range(3):
        box(pa.node, "Sheet%d" % i, (0, 0.13, 0), (0.21, 0.005, 0.29), PAPER, collide=False,
            model=PAPERS + "Note",
            active=False)
    open_animator(pa.node, {
        1: clip("StringCut", 0.8, [show("Bundle/String", 0.0, False),
                                   slide("WheelKey", (0.05, 0.13, 0.02), (0.1, 0.14, 0.12), 0.2,
                                         0.5)]),
        2: clip("Burst", 0.8, [show("Sheet%d" % i, 0.0) for i in range(3)] +
                [slide("Sheet%d" % i, (0, 0.13, 0), (0.3 * (i - 1), 0.0, 0.4 + 0.1 * i), 0.0,
                       0.8) for i in range(3)])})
    pa.set(SecondaryObject=wheel_key)

    # The trolley in front of the vent; with its wheels unlocked it rolls aside and the way
    # out is open (the trolley exit wins once the player is near the vent).
    tr = Interactable(pantry, "Trolley", "Trolley", (3.9, 0, -3.3), 0.0,
                      "A heavy trolley blocks a vent. Its wheels are locked.",
                      "Unlock the wheels", "Shove it aside", stand=(0.0, 1.0))
    cart = tr.node.add(Node("Cart"))
    box(cart, "Frame", (0, 0.45, 0), (0.8, 0.8, 0.5), METAL, model=ROOMS + "Trolley")
    tray = part(cart, "Tray", (0, 0.87, 0), (0.8, 0.04, 0.5), rgb(0.7, 0.72, 0.75), look=False)
    prop(tray, DETAILS + "TrolleyTray", (-0.4, -0.02, -0.241), (0.4, 0.015, 0.241))
    for i, (x, z) in enumerate(((-0.35, -0.2), (0.35, -0.2), (-0.35, 0.2), (0.35, 0.2))):
        box(cart, "Wheel%d" % i, (x, 0.05, z), (0.1, 0.04, 0.1), DARK, "Cylinder",
            collide=False, euler=(0.0, 0.0, 90.0), model=ROOMS + "Caster")
    drawer = box(cart, "Drawer", (0, 0.6, 0.2), (0.6, 0.15, 0.12), rgb(0.6, 0.62, 0.65),
                 collide=False, model=DETAILS + "TrolleyDrawer")
    animator(drawer, [clip("Fall", 0.4, [slide("", (0, 0.6, 0.2), (0.1, 0.08, 0.55), 0.0, 0.4)],
                           [event(0.4, "Jolt")])],
             [("Idle", ""), ("DrawerFallAnimation", "Fall")], enabled=True)
    drawer.comp("ViewJolt", Strength=0.8, Range=5.0)
    box(pantry, "Vent", (3.9, 0.35, -3.92), (0.6, 0.45, 0.02), DARK, collide=False)
    box(pantry, "VentFrame", (3.9, 0.35, -3.915), (0.7, 0.55, 0.01), METAL, collide=False,
        model=UNITS + "VentFrame")
    open_animator(tr.node, {1: clip("RollAside", 1.8, [
        slide("Cart", (0, 0, 0), (-1.2, 0, 0.1), 0.0, 1.5)],
        [event(0.0, "playChairSound"), event(1.6, "waitAndActiveWin", 0.2)])})
    tr.set(SecondaryObject=drawer)

    # The taped cellar door opens for someone with a cutter... and something waits behind it.
    cellar = group(hallway, "CellarDoor", (5.0, 0, 1.5), -90.0)
    cellar.comp("GenericObjects", ObjectType="DoorL2")
    trigger_zone(cellar, (0.0, 0.9))
    door_leaf(cellar, -0.45, rgb(0.35, 0.28, 0.22))
    box(cellar, "Tape1", (0, 1.2, 0.04), (1.0, 0.06, 0.01), rgb(0.85, 0.8, 0.3), collide=False,
        euler=(0.0, 0.0, 30.0))
    box(cellar, "Tape2", (0, 1.2, 0.045), (1.0, 0.06, 0.01), rgb(0.85, 0.8, 0.3), collide=False,
        euler=(0.0, 0.0, -30.0))
    animator(cellar, [clip("Open", 1.6, [swing("Hinge", 95.0, 0.0, 1.0),
                                         show("Tape1", 0.0, False), show("Tape2", 0.0, False)],
                           [event(1.2, "playerCapture")])], [("Open", "Open")])

    tv_cam, screen = level_props(h, lm, {
        "card": (-2.0, 0.76, 1.2), "wonky": (0.9, 1.5, 0.0), "wonky_yaw": -90.0,
        "tv": (-4.65, 0, -2.6), "tv_yaw": 90.0, "vent1": (-1.4, 0.25, -3.9),
        "vent2": (3.9, 0.35, -3.95), "look": (-1.4, 0.3, -3.5), "shelf": (4.7, 1.85, -1.6)})
    spare = item(pantry, "SpareBulb", (4.7, 1.85, -1.3), (0.06, 0.09, 0.06), rgb(1, 1, 0.85),
                 items["Bulb"], "Sphere")
    cupboard_end = L.cameras.add(Node("CupboardCamEnd", (2.2, 1.4, -2.8)))
    lm.update(Bulb=spare, CuboardGameObj=board, CuboardCamEndPoint=cupboard_end,
              DistanceThreshold=3.0,
              # Low, in front of the open bay: the drawer comes out, the grille drops and the vent
              # opens at its back.
              OtherCamers=[L.camera_at("DrawerCam", (-1.6, 0.62, -2.55), (-1.4, 0.25, -3.85), 50.0),
                           L.camera_at("VentCam", (-1.5, 0.5, -2.9), (-1.4, 0.25, -3.9), 45.0),
                           L.camera_at("CellarCam", (4.0, 1.6, 1.5), (5.0, 1.0, 1.5))],
              DoorCam=L.camera_at("DoorCam", (3.8, 1.7, 1.5), (5.0, 1.0, 1.5)),
              TvCam=L.camera_at("TvCam", tv_cam, h.local_of(screen.world()), 48.0))
    L.inv["UseableItems"] = [hands["HandKnife"], hands["HandScrewdriver"],
                             hands["HandWheelKey"]]
    L.em["EffectList"] = [steam, glow]
    L.spawn_points([(-4.4, 2.4), (0.4, -1.8), (4.5, -1.0), (4.4, 2.4)])

    tin_steps = play(sh, tin, "right", 3.0)
    L.path("scenario1-win", 1, "win",
           "Open the tin on the shelf (a screwdriver), then unscrew the grille behind the "
           "drawer unit: the vent opens.",
           tin_steps + play(dr, top_drawer, "right", 3.0))
    knife_steps = play(kn, block, "right", 1.5)
    papers_steps = play(pa, bundle, "right", 2.5)
    L.path("scenario2-win", 2, "win",
           "Take the carving knife, cut the papers' string (the wheel key), unlock the "
           "trolley's wheels: it rolls aside and you slip into the vent.",
           knife_steps + papers_steps + play(tr, tray, "right", 3.0))
    L.path("drawer-retry-win", 1, "win",
           "Pull the top drawer first (empty; nothing else happens), step away, come back and "
           "unscrew the grille.",
           tin_steps + play(dr, top_drawer, "wrong", 2.0) + [walk(sh)] +
           play(dr, top_drawer, "right", 3.0))
    L.path("drawer-pulled-none", 1, "none",
           "Open the tin, pull the top drawer and stay: nothing more happens.",
           tin_steps + play(dr, top_drawer, "wrong", 2.0), settle=8.0)
    L.path("tin-yanked-lose", 1, "lose",
           "Yank the tin down: it crashes to the floor and the noise brings the enemy.",
           play(sh, tin, "wrong", 1.0))
    L.path("papers-torn-lose", 2, "lose",
           "Take the knife, then tear the papers open: caught.",
           knife_steps + play(pa, bundle, "wrong"))
    L.path("trolley-shoved-lose", 2, "lose",
           "Knife, papers, then shove the locked trolley: its drawer falls out and you are "
           "caught.", knife_steps + papers_steps + play(tr, tray, "wrong"))
    L.path("cellar-opened-lose", None, "lose",
           "Take the box cutter instead of the knife (no scenario yet), then walk to the "
           "taped cellar door: it opens, and what waits below comes out.",
           play(kn, block, "wrong", 1.5) + [walk(cellar), wait(2.0)])
    return L
