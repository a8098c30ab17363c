"""Level 3.
"""

from .kit import (BRASS, CABINETS, DETAILS, DOORWAY, DOOR_HEIGHT, DOOR_WIDTH, FABRIC_GREEN, FLAME,
    GLASS, ITEMS, Node, ROOMS, UNITS, WHITE, WOOD, WOOD_DARK, box, group, mesh, part, prop, rgb)
from .anim import clip, event, open_animator, show, slide, swing, track
from .house import chair, door_leaf, night_garden, room, rug, shelf_unit, sofa, table, wall
from .level import (Interactable, LEVEL_TITLES, LevelScene, answer, effect, item, level_props,
    look, play, use, wait, walk)


# ---------------------------------------------------------------------------------------------
# Scene 3: the study. Living room with the curtained window (west), study with the display
# cabinet (north-east), kitchen with the foil and the back door (south-east). Both scenarios
# end at the candle beside the back door: in the first the key mould from the cabinet, in the
# second a sheet of foil shaped on the window's frost, takes the wax and becomes the key. Using
# an item here freezes the player, so the walkthroughs use it standing at the candle.

def level3():
    L = LevelScene(3, LEVEL_TITLES[3], start=(-2.0, 1.5), start_yaw=0.0,
                   items={"KeyMould": ("Key Mould", "items/key_mould"),
                          "Foil": ("Aluminium Foil", "items/foil"),
                          "Key": ("Key", "items/key"), "Bulb": ("Bulb", "items/bulb"),
                          "MusicBox": ("MusicBox", "items/music_box")},
                   hand_items=[("HandMusicBox", (0.1, 0.07, 0.08), WOOD_DARK, "Box"),
                               ("HandMould", (0.08, 0.03, 0.12), rgb(0.5, 0.5, 0.52), "Box"),
                               ("HandFoil", (0.2, 0.005, 0.2), rgb(0.85, 0.86, 0.9), "Box")])
    h, lm, items, hands = L.house, L.lm, L.items, L.hands
    walls = group(h, "Walls")
    plum, paper_wall = rgb(0.58, 0.5, 0.56), rgb(0.88, 0.84, 0.76)
    wall(walls, "North", (-5, -4), (5, -4), [(3.0, 1.4, 2.2, 0.9)], plum)
    wall(walls, "South", (-5, 3), (5, 3), [(8.0, DOOR_WIDTH, DOOR_HEIGHT)], paper_wall)
    wall(walls, "West", (-5, -4), (-5, 3), color=plum)
    wall(walls, "East", (5, -4), (5, 3), color=paper_wall)
    wall(walls, "LivingEast", (1, -4), (1, 3),
         [(2.0, DOORWAY, DOOR_HEIGHT), (5.5, DOORWAY, DOOR_HEIGHT)], plum)
    wall(walls, "StudyKitchen", (1, -0.5), (5, -0.5), color=paper_wall)
    living = room(h, "LivingRoom", -5, -4, 1, 3, WOOD_DARK, lights=((0.3, 0.5), (0.75, 0.5)))
    study = room(h, "Study", 1, -4, 5, -0.5, rgb(0.45, 0.3, 0.22))
    kitchen = room(h, "Kitchen", 1, -0.5, 5, 3, rgb(0.8, 0.78, 0.72))
    outside = group(h, "Outside")
    # The window in the north wall, its frame in the wall's opening, the garden behind it.
    prop(group(outside, "NightSky", (-2.0, 1.6, -4.6)), CABINETS + "NightWindow",
         (-1.0, -0.9, -0.05), (1.0, 0.9, 0.725))
    night_garden(outside, "Garden", (3.0, 1.2, 3.7), (2.2, 2.4, 0.1), yaw=180.0)

    sofa(living, "Sofa", (-2.0, 0, 2.45), 180.0, FABRIC_GREEN)
    rug(living, "Rug", (-2.0, 0.2), (2.4, 1.6), rgb(0.55, 0.45, 0.3))
    table(living, "CoffeeTable", (-2.0, 0, 0.9), (1.0, 0.42, 0.55), color=WOOD)
    shelf_unit(living, "Bookcase", (-4.925, 0, -1.5), 90.0, (1.2, 2.0, 0.35), (0.3, 0.8, 1.3))
    table(study, "Desk", (3.2, 0, -1.1), (1.3, 0.75, 0.6), color=WOOD_DARK)
    chair(study, "DeskChair", (3.2, 0, -1.7), 0.0)
    box(kitchen, "Counter", (4.625, 0.45, 0.8), (0.6, 0.9, 2.4), rgb(0.9, 0.9, 0.88),
        model=UNITS + "CounterRun")
    box(kitchen, "Cooker", (1.55, 0.45, 0.4), (0.6, 0.9, 0.6), rgb(0.3, 0.3, 0.32),
        model=UNITS + "Cooker")
    smoke = effect(kitchen, "CandleSmoke", (2.1, 1.2, 2.65), rgb(0.6, 0.6, 0.6), count=16)
    embers = effect(kitchen, "CookerEmbers", (1.55, 0.92, 0.4), rgb(1.0, 0.35, 0.1),
                    active=True, loop=True, count=8)

    # The curtains over the window.
    cu = Interactable(living, "Curtains", "Curtains", (-2.0, 0, -3.925), 0.0,
                      "Heavy curtains cover the window.",
                      "Draw them open gently", "Tear them down", stand=(0.0, 1.2),
                      stand_back=0.45)
    pole = box(cu.node, "Rod", (0, 2.35, 0.14), (0.04, 1.9, 0.04), BRASS, collide=False,
               euler=(0.0, 0.0, 90.0), look=False)
    prop(pole, DETAILS + "CurtainPole", (-0.032, -0.947, -0.14), (0.032, 0.947, 0.047))
    curtain = rgb(0.5, 0.12, 0.15)
    left = part(cu.node, "CurtainL", (-0.38, 1.3, 0.12), (0.76, 2.0, 0.06), curtain,
                model=ROOMS + "Curtain")
    part(cu.node, "CurtainR", (0.38, 1.3, 0.12), (0.76, 2.0, 0.06), curtain,
         model=ROOMS + "Curtain")
    moon = cu.node.add(Node("Moonlight", (0, 1.6, 0.3), active=False))
    moon.comp("Light", type="Spot", color=[0.6, 0.7, 1.0], intensity=1.0, range=6.0)
    frost = box(cu.node, "FrostKey", (0.2, 1.5, -0.02), (0.06, 0.2, 0.005), rgb(0.85, 0.9, 1.0),
                collide=False, active=False, emissive=True)
    open_animator(cu.node, {
        1: clip("Open", 1.0, [slide("CurtainL", (-0.38, 1.3, 0.12), (-0.85, 1.3, 0.12), 0, 1.0),
                              slide("CurtainR", (0.38, 1.3, 0.12), (0.85, 1.3, 0.12), 0, 1.0),
                              track("CurtainL", "scale", [(0, (1, 1, 1)), (1.0, (0.35, 1, 1))], ease="out"),
                              track("CurtainR", "scale", [(0, (1, 1, 1)), (1.0, (0.35, 1, 1))], ease="out")]),
        2: clip("Fall", 0.6, [slide("CurtainL", (-0.38, 1.3, 0.12), (-0.4, 0.2, 0.5), 0, 0.5),
                              slide("CurtainR", (0.38, 1.3, 0.12), (0.4, 0.2, 0.5), 0, 0.5)],
                [event(0.5, "Jolt")])})
    cu.node.comp("ViewJolt", Strength=0.8, Range=5.0)
    cu.set(SecondaryObject=moon, ObjectsToEnable=[frost])

    # The display cabinet: picking its lock turns it into the choice between the mould and the
    # cup (the selection rule).
    dc = Interactable(study, "DisplayCabinet", "DisplayCabinet", (3.0, 0, -3.925), 0.0,
                      "A locked display cabinet full of curios.",
                      "Smash the glass", "Pick the little lock", stand=(0.0, 1.2),
                      stand_back=0.45)
    for name, pos, size in (("SideL", (-0.49, 0.9, 0.22), (0.03, 1.8, 0.44)),
                            ("SideR", (0.49, 0.9, 0.22), (0.03, 1.8, 0.44)),
                            ("Top", (0, 1.79, 0.22), (1.0, 0.03, 0.44)),
                            ("BackPanel", (0, 0.9, 0.015), (1.0, 1.8, 0.03)),
                            ("Base", (0, 0.2, 0.22), (0.96, 0.4, 0.44))):
        box(dc.node, name, pos, size, WOOD_DARK, look=False)
    prop(dc.node, CABINETS + "DisplayCabinet", (-0.505, 0.0, 0.0), (0.505, 1.805, 0.479))
    for i, y in enumerate((0.9, 1.35)):
        box(dc.node, "Shelf%d" % i, (0, y, 0.22), (0.94, 0.02, 0.4), GLASS, collide=False)
    part(dc.node, "Interior", (0, 1.1, 0.2), (0.9, 1.3, 0.3), rgb(0.3, 0.2, 0.15, 0.0))
    glass_hinge = dc.node.add(Node("GlassHinge", (-0.5, 0.42, 0.45)))
    glass_door = part(glass_hinge, "Glass", (0.5, 0.68, 0.0), (1.0, 1.36, 0.02), GLASS,
                      look=False)
    prop(glass_door, CABINETS + "DisplayDoor", (-0.5, -0.68, -0.01), (0.5, 0.68, 0.018))
    box(glass_door, "Crack", (0.1, 0.1, 0.012), (0.4, 0.02, 0.005), WHITE, collide=False,
        active=False, euler=(0.0, 0.0, 35.0))
    mould = item(dc.node, "KeyMould", (-0.2, 0.95, 0.25), (0.08, 0.03, 0.12),
                 rgb(0.5, 0.5, 0.52), items["KeyMould"])
    box(dc.node, "Cup", (0.2, 0.97, 0.25), (0.1, 0.1, 0.08), rgb(0.9, 0.85, 0.6), "Cylinder",
        collide=False, model=CABINETS + "Cup")
    # At an even pace: the glass sweeps through where the player stands, and swung faster at
    # first it pins the player against the cabinet.
    open_animator(dc.node, {1: clip("Open", 0.8, [swing("GlassHinge", -100.0, 0.0, 0.8, ease=None)],
                                    [event(0.0, "playLockerSound")]),
                            2: clip("Smash", 0.3, [show("GlassHinge/Glass/Crack", 0.0)],
                                    [event(0.0, "Jolt")])},
                  extra_states=[("CupTaken", clip("CupTaken", 0.6, [
                      slide("Cup", (0.2, 0.97, 0.25), (0.1, 1.3, 0.7), 0.0, 0.6)]))],
                  extra_transitions=[("Open1", "CupTaken", "keymouldPick")],
                  extra_params=["keymouldPick"])
    dc.node.comp("ViewJolt", Strength=1.4, Range=5.0)
    dc.set(SecondaryObject=mould)

    # The foil on the kitchen counter, a little music box beside it: tearing off the sheet
    # hands over both.
    fo = Interactable(kitchen, "Foil", "Aluminiumfoil", (4.925, 0, 0.2), -90.0,
                      "A roll of aluminium foil and a little music box on the counter.",
                      "Crumple it into a ball", "Tear off a clean sheet", stand=(0.0, 1.2))
    roll = part(fo.node, "Roll", (0, 0.95, 0.3), (0.08, 0.35, 0.08), rgb(0.85, 0.86, 0.9),
                "Cylinder", euler=(0.0, 0.0, 90.0), model=ITEMS + "FoilRoll")
    sheet = item(fo.node, "Sheet", (0, 0.905, 0.4), (0.3, 0.005, 0.2), rgb(0.85, 0.86, 0.9),
                 items["Foil"])
    music_box = item(fo.node, "MusicBox", (0.3, 0.935, 0.3), (0.1, 0.07, 0.08), WOOD_DARK,
                     items["MusicBox"])
    # The inventory hides only the latest item added (the music box), so the clip puts the
    # sheet away itself.
    open_animator(fo.node, {1: clip("Tear", 1.8, [slide("Sheet", (0, 0.905, 0.4),
                                                        (0, 0.905, 0.55), 0.0, 0.4),
                                                  show("Sheet", 1.8, False)])})
    fo.set(InventoryAddObjects=[sheet, music_box])

    # The candle beside the back door; the last interactable of the scene, so that when an
    # item is in use its binding of the choice buttons is the one that stands.
    ca = Interactable(kitchen, "BackDoor", "Candle", (3.0, 0, 3.0), 180.0,
                      "A lit candle beside the back door's keyhole.",
                      "Blow it out", "Pour the wax into your mould", stand=(0.45, 1.3))
    door_leaf(ca.node, -0.45, rgb(0.4, 0.3, 0.25))
    table(ca.node, "CandleTable", (0.95, 0, 0.35), (0.5, 0.7, 0.5), color=WOOD)
    candle = part(ca.node, "Candle", (0.95, 0.86, 0.35), (0.18, 0.32, 0.18),
                  rgb(0.95, 0.92, 0.85), "Cylinder", model=ROOMS + "Candle")
    flame = ca.node.add(Node("Flame", (0.95, 1.07, 0.35)))
    mesh(flame, (0.04, 0.08, 0.04), FLAME, "Sphere", emissive=True)
    flame.comp("Light", type="Point", color=[1.0, 0.7, 0.4], intensity=0.9, range=3.0)
    box(ca.node, "Wax", (0.95, 0.98, 0.35), (0.05, 0.06, 0.05), rgb(0.98, 0.95, 0.88),
        collide=False, model=DETAILS + "WaxStub")
    box(ca.node, "WaxKey", (0.82, 0.705, 0.42), (0.03, 0.01, 0.1), rgb(0.98, 0.95, 0.88),
        collide=False, active=False, model=DETAILS + "WaxKey")
    key = item(ca.node, "Key", (0.82, 0.71, 0.42), (0.03, 0.015, 0.1), BRASS, items["Key"],
               active=False)
    open_animator(ca.node, {1: clip("CastKey", 5.8, [
        track("Flame", "scale", [(0.0, (1, 1, 1)), (1.0, (1.8, 2.2, 1.8)), (3.0, (1, 1, 1))]),
        slide("Wax", (0.95, 0.98, 0.35), (0.86, 0.72, 0.4), 0.5, 2.0),
        show("WaxKey", 2.6), swing("Hinge", 100.0, 4.5, 1.0)],
        [event(4.4, "playkeyInsideSound"), event(4.5, "playDoorSound"),
         event(5.7, "ShowWinPannel")])})
    ca.set(SecondaryObject=key)

    tv_cam, screen = level_props(h, lm, {
        "card": (3.0, 0.76, -1.0), "wonky": (-4.92, 1.6, 1.2), "wonky_yaw": 90.0,
        "tv": (0.55, 0, -3.55), "tv_yaw": 0.0, "vent1": (4.9, 0.3, -2.0),
        "vent2": (-4.9, 0.3, 2.5), "look": (3.0, 1.0, 2.9), "shelf": (-4.75, 2.05, -1.5)})
    spare = item(study, "SpareBulb", (3.6, 0.79, -1.0), (0.06, 0.09, 0.06), rgb(1, 1, 0.85),
                 items["Bulb"], "Sphere")
    cabinet_end = L.cameras.add(Node("CabinetCamEnd", (3.0, 1.5, -2.6)))
    lm.update(Bulb=spare, CuboardGameObj=dc.node, CuboardCamEndPoint=cabinet_end,
              OtherCamers=[L.camera_at("CurtainCam", (-2.0, 1.6, -2.4), (-2.0, 1.4, -3.9)),
                           L.camera_at("CabinetCam", (3.0, 1.3, -2.9), (3.0, 1.0, -3.7)),
                           L.camera_at("BackDoorCam", (2.6, 1.5, 1.6), (3.0, 1.0, 3.0))],
              DoorCam=L.camera_at("DoorCam", (2.5, 1.7, 1.8), (3.0, 1.0, 3.0)),
              TvCam=L.camera_at("TvCam", tv_cam, h.local_of(screen.world()), 48.0))
    L.inv["UseableItems"] = [hands["HandMusicBox"], hands["HandMould"], hands["HandFoil"]]
    L.em["EffectList"] = [smoke, embers]
    L.spawn_points([(-4.4, 2.4), (0.4, -3.4), (4.5, -3.4), (1.6, 1.6)])

    cabinet = [walk(dc), look(dc, glass_door), answer("right"), wait(1.2),
               answer("right"), wait(1.5)]
    candle_win = [walk(ca), look(ca, candle), use(0), wait(0.5), answer("right"), wait(7.0)]
    L.path("scenario1-win", 1, "win",
           "Pick the cabinet's lock, take the key mould, then at the candle take the mould in "
           "hand and pour the wax: the key opens the back door.", cabinet + candle_win)
    curtains = play(cu, left, "right", 3.0)
    foil = play(fo, roll, "right", 3.0)
    L.path("scenario2-win", 2, "win",
           "Draw the curtains (a key's outline in the frost), tear off a sheet of foil, then at "
           "the candle take the foil in hand and pour the wax.", curtains + foil + candle_win)
    L.path("music-box-win", 2, "win",
           "Curtains and foil, then at the candle take the music box (slot 1) in hand and pour "
           "the wax: the candle asks for no particular item.",
           curtains + foil + [walk(ca), look(ca, candle), use(1), wait(0.5), answer("right"),
                              wait(7.0)])
    L.path("cabinet-smashed-lose", 1, "lose", "Smash the cabinet's glass: caught.",
           play(dc, glass_door, "wrong"))
    L.path("cup-taken-lose", 1, "lose",
           "Pick the cabinet's lock, then take the cup instead of the mould: caught.",
           [walk(dc), look(dc, glass_door), answer("right"), wait(1.2), answer("wrong"),
            wait(1.0)])
    L.path("curtains-torn-lose", None, "lose",
           "Tear the curtains down: caught 0.4 s later.", play(cu, left, "wrong"))
    L.path("foil-crumpled-lose", 2, "lose", "Curtains, then crumple the foil: caught.",
           curtains + play(fo, roll, "wrong"))
    L.path("candle-blown-lose", 1, "lose",
           "Cabinet and mould, then blow the candle out: caught.",
           cabinet + [walk(ca), look(ca, candle), use(0), wait(0.5), answer("wrong"),
                      wait(1.0)])
    return L
