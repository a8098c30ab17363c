"""The main menu: its canvas, panels, settings rows and level cards, the house at night
behind it, and the hints the levels give.
"""

from .kit import DARK, LAYERS, Node, WHITE, node_json, rgb
from .sounds import MENU_THEME_VOLUME, sound, sound_table
from .interface import button, image, label, listener, ui
from .house import house_at_night
from .level import LEVEL_TITLES


def settings_row(card, name, caption, y, menu, operations, tap, value_width=220):
    """A row of the settings panel: caption on the left, value, and its buttons on the right."""
    row = ui(card, name, (0, 1), (1, 1), pivot=(0.5, 1), pos=(0, y), size=(-80, 88))
    label(row, "Caption", caption, 42, align=0, rect=((0, 0.5), (0, 0.5), (0, 0), (560, 88)))
    value = label(row, "Value", "", 42, rgb(1.0, 0.86, 0.42),
                  rect=((1, 0.5), (1, 0.5), (-150 if len(operations) > 1 else -280, 0),
                        (value_width, 88)))
    for k, (bname, caption_text, operation) in enumerate(operations):
        x = -20 - 130 * (len(operations) - 1 - k) if len(operations) > 1 else -20
        if len(operations) > 1 and k == 0:
            x = -150 - value_width
        width = 110 if len(operations) > 1 else 240
        button(row, bname, caption_text,
               [listener(menu, operation, component="SettingsPanel"), tap],
               (1, 0.5), (1, 0.5), (x, 0), (width, 80), font=48 if len(operations) > 1 else 40)
    return value


def menu_scene():
    music = Node("Music")
    sound(music, "menu_theme", "music", MENU_THEME_VOLUME, loop=True, play=True)
    click = music.add(Node("Click"))
    sound(click, "click", "interface")
    confirm = music.add(Node("Confirm"))
    sound(confirm, "confirm", "interface")
    tap = listener(click, "Play", None, "AudioSource")
    choose = listener(confirm, "Play", None, "AudioSource")
    canvas = Node("Canvas")
    canvas.comp("UiRect", anchorMin=[0, 0], anchorMax=[1, 1], size=[0, 0])
    menu = Node("Menu")
    main = ui(canvas, "MainPanel", (0, 0), (1, 1), size=(0, 0))
    # The key art is the house itself, drawn live behind a light veil so the title reads.
    image(main, rgb(0.02, 0.02, 0.06, 0.25), "ui/menu_bg")
    # The title and subtitle stand in the sky above the roof, the house between them and the
    # buttons, which sit on the lawn.
    label(main, "Title", "Escape House", 140, rgb(1.0, 0.95, 0.85),
          rect=((0.5, 0.885), (0.5, 0.5), (0, 0), (1400, 200)))
    label(main, "Subtitle", "Choose wisely. Something is listening.", 46,
          rgb(0.85, 0.8, 0.75), rect=((0.5, 0.79), (0.5, 0.5), (0, 0), (1400, 70)))
    play_button = button(main, "PlayButton", "Play", [listener(menu, "ShowPanel", 1), tap],
                         (0.5, 0.29), size=(480, 140), font=52)
    shine = ui(play_button, "Shine", (0, 0), (0.2, 1), size=(0, 0))
    image(shine, rgb(1, 1, 1, 0.25), "ui/shine", raycast=False)
    play_button.comp("buttonShine", Shine=shine, Speed=1.5, offset=0.2, minDelay=2.0,
                     maxDelay=4.0)
    button(main, "SettingsButton", "Settings", [listener(menu, "ShowPanel", 2), tap], (0.5, 0.15),
           size=(400, 110), color=rgb(0.2, 0.2, 0.28, 0.92), text_color=WHITE)
    select = ui(canvas, "LevelSelectPanel", (0, 0), (1, 1), size=(0, 0), active=False)
    image(select, rgb(0.03, 0.03, 0.07, 0.82), "ui/menu_bg")
    label(select, "Title", "Choose a level", 84, rect=((0.5, 0.86), (0.5, 0.5), (0, 0),
                                                        (1400, 140)))
    buttons = []
    won_marks = []
    for k in range(4):
        b = ui(select, "Level%dButton" % (k + 1), (0.5, 0.5), pos=(-630 + 420 * k, 40),
               size=(380, 460))
        # Two by two on a portrait screen.
        b.get("UiRect").update(portraitLayout=True, portraitAnchor=[0.5, 0.5],
                               portraitPosition=[-210 + 420 * (k % 2), 300 - 520 * (k // 2)])
        # Shown only while the level is unlocked (the menu's first-child rule): the level's first
        # view, its name and, once won, a tick.
        unlocked = ui(b, "Unlocked", (0, 0), (1, 1), size=(0, 0), active=False)
        thumb = ui(unlocked, "Thumbnail", (0.5, 1), pivot=(0.5, 1), pos=(0, -20), size=(340, 220))
        image(thumb, WHITE, "pictures/level%d.png" % (k + 1), raycast=False)
        label(unlocked, "Name", LEVEL_TITLES[k + 1], 36, DARK,
              rect=((0.5, 0.3), (0.5, 0.5), (0, 0), (350, 80)))
        won = ui(unlocked, "Won", (1, 1), pivot=(0.5, 0.5), pos=(-24, -24), size=(84, 84),
                 active=False)
        image(won, WHITE, "ui/tick", raycast=False)
        won_marks.append(won)
        # The number on a dark plate of its own, so it reads on the white card of an open level
        # and the grey one of a locked level alike.
        plate = ui(b, "NumberPlate", (0.5, 0.12), size=(260, 64))
        image(plate, rgb(0.1, 0.1, 0.14, 0.92), "ui/page", raycast=False)
        label(plate, "Number", "Level %d" % (k + 1), 34, WHITE,
              rect=((0.5, 0.5), (0.5, 0.5), (0, 0), (260, 64)))
        image(b, WHITE, "ui/level_locked")
        b.comp("Button", interactable=False,
               onClick=[listener(menu, "SceneChanger", k + 1, "MenuManager"), choose])
        buttons.append(b)
    button(select, "BackButton", "Back", [listener(menu, "ShowPanel", 0), tap], (0.5, 0.12),
           size=(360, 110))

    settings = ui(canvas, "SettingsPanel", (0, 0), (1, 1), size=(0, 0), active=False)
    image(settings, rgb(0.03, 0.03, 0.07, 0.85), "ui/menu_bg")
    # Eight rows between the title and the back button, on a 1080-high landscape screen and on
    # the 1260-wide reference of a portrait one.
    label(settings, "Title", "Settings", 80, rect=((0.5, 0.935), (0.5, 0.5), (0, 0), (1400, 120)))
    card = ui(settings, "Card", (0.5, 0.5), pos=(0, 25), size=(1200, 745))
    image(card, rgb(0.1, 0.1, 0.15, 0.95), "ui/card")
    rows = [("LookSensitivity", "Look sensitivity", [("Slower", "-", "LookSlower"),
                                                     ("Faster", "+", "LookFaster")]),
            ("InvertLook", "Invert look", [("Toggle", "Change", "ToggleInvertLook")]),
            ("SafeArea", "Screen edge margin", [("Narrower", "-", "NarrowerMargin"),
                                                ("Wider", "+", "WiderMargin")]),
            ("MusicVolume", "Music volume", [("Quieter", "-", "MusicQuieter"),
                                             ("Louder", "+", "MusicLouder")]),
            ("EffectsVolume", "Effects volume", [("Quieter", "-", "EffectsQuieter"),
                                                 ("Louder", "+", "EffectsLouder")]),
            ("InterfaceVolume", "Interface volume", [("Quieter", "-", "InterfaceQuieter"),
                                                     ("Louder", "+", "InterfaceLouder")]),
            ("AmbienceVolume", "Ambience volume", [("Quieter", "-", "AmbienceQuieter"),
                                                   ("Louder", "+", "AmbienceLouder")]),
            ("Graphics", "Graphics quality", [("Lower", "-", "GraphicsLower"),
                                              ("Higher", "+", "GraphicsHigher")])]
    values = [settings_row(card, name, caption, -22 - 90 * k, menu, operations, tap)
              for k, (name, caption, operations) in enumerate(rows)]
    menu.comp("SettingsPanel", SensitivityText=values[0], InvertText=values[1],
              MarginText=values[2], MusicText=values[3], EffectsText=values[4],
              InterfaceText=values[5], AmbienceText=values[6], GraphicsText=values[7])
    button(settings, "BackButton", "Back", [listener(menu, "ShowPanel", 0), tap], (0.5, 0.075),
           size=(360, 100))
    menu.comp("MenuManager", Panels=[main, select, settings], Levelbtns=buttons,
              LockedImage="ui/level_locked", UnlockedImage="ui/level_unlocked",
              WonMarks=won_marks)

    # Analytics starts first: the advertising service reports "AdMob:Init" as it starts.
    analytics = Node("GAManager")
    analytics.comp("GAManager")
    ads = Node("AdsManager")
    ads.comp("AdsManager")
    social = Node("FacebookManager")
    social.comp("FacebookManager")
    return {"layers": LAYERS, "sounds": sound_table(0),
            "objects": [node_json(n) for n in (canvas, menu, analytics, ads, social,
                                               house_at_night(), music)]}
