"""The interface: panels, images, labels and buttons, and the level canvas with its
choice panel, bars, tutorial and panels.
"""

from .kit import DARK, Node, PAPER, WHITE, rgb


RIGHT_SPRITE = "ui/answer_right"


WRONG_SPRITE = "ui/answer_wrong"


# ---------------------------------------------------------------------------------------------
# Interactable objects

# Which of the choice panel's buttons (1 or 2) carries the right answer when each kind offers its
# choice in these levels (right-first or wrong-first layout); the captions are written to match.
RIGHT_BUTTON = {"Magzine": 1, "Shelve": 1, "Knife": 1, "Curtains": 1, "Bed": 1, "FirePlace": 1,
                "Trolley": 1, "Chair": 2, "Aquarium": 2, "Safe": 2, "Picture": 2, "Drawer": 2,
                "Papers": 2, "DisplayCabinet": 2, "Aluminiumfoil": 2, "Candle": 2, "Fan": 2,
                "Comic": 2, "Musicbox": 2, "Lamp": 2}


# ---------------------------------------------------------------------------------------------
# User interface (reference pixels of a 1920 x 1080 screen)

def ui(parent, name, amin=(0.5, 0.5), amax=None, pivot=(0.5, 0.5), pos=(0, 0), size=(100, 100),
       active=True, safe=False):
    node = parent.add(Node(name, active=active))
    fields = {"anchorMin": list(amin), "anchorMax": list(amax or amin), "pivot": list(pivot),
              "position": list(pos), "size": list(size)}
    if safe:
        # Kept clear of notches and rounded screen corners by the player's margin.
        fields["safeArea"] = True
    node.comp("UiRect", **fields)
    return node


def image(node, color, sprite="", raycast=True, enabled=True):
    fields = {"color": color}
    if sprite:
        fields["sprite"] = sprite
    if not raycast:
        fields["raycastTarget"] = False
    node.comp("Image", enabled=enabled, **fields)
    return node


def label(parent, name, text, size=36, color=WHITE, align=1, rect=None):
    """A text label over its parent's rectangle (or `rect`: anchor, pivot, position, size)."""
    if rect:
        node = ui(parent, name, rect[0], pivot=rect[1], pos=rect[2], size=rect[3])
    else:
        node = ui(parent, name, (0, 0), (1, 1), size=(0, 0))
    node.comp("Text", text=text, fontSize=float(size), color=color, alignment=align)
    return node


def listener(target, operation, arg=None, component=""):
    entry = {"target": target, "operation": operation}
    if component:
        entry["component"] = component
    if isinstance(arg, int) and not isinstance(arg, bool):
        entry.update(argumentKind=1, intArgument=arg)
    elif isinstance(arg, float):
        entry.update(argumentKind=2, floatArgument=arg)
    elif isinstance(arg, str):
        entry.update(argumentKind=3, stringArgument=arg)
    return entry


def button(parent, name, caption, listeners, amin=(0.5, 0.5), pivot=(0.5, 0.5), pos=(0, 0),
           size=(420, 120), color=rgb(0.95, 0.93, 0.88), sprite="ui/button", text_color=DARK,
           font=40):
    node = ui(parent, name, amin, pivot=pivot, pos=pos, size=size)
    image(node, color, sprite)
    node.comp("Button", onClick=list(listeners))
    label(node, "Caption", caption, font, text_color)
    return node


class Canvas:
    """A level's user interface; its panels are fields of UIController on the canvas object."""

    def __init__(self, audio, tutorial=False, book_text="", overlay_text="", hints=None):
        self.node = Node("Canvas")
        c = self.node
        c.comp("UiRect", anchorMin=[0, 0], anchorMax=[1, 1], size=[0, 0])
        self.controller = c.comp("UIController")
        # Every button of the level answers a tap with the interface's click.
        self.click = listener(audio, "PlaySound", 0, "AudioManager")
        gp = self.gameplay = ui(c, "GameplayPanel", (0, 0), (1, 1), size=(0, 0), safe=True)
        # The sticks appear where the finger first touches inside their halves of the screen.
        self.move_stick = ui(gp, "MoveStick", (0, 0), (0.45, 0.8), size=(0, 0))
        self.move_stick.comp("Joystick", mode="Floating", radius=120.0, deadZone=0.05)
        self.camera_stick = ui(gp, "CameraStick", (0.55, 0), (1, 0.8), size=(0, 0),
                               active=not tutorial)
        self.camera_stick.comp("Joystick", mode="Floating", radius=120.0, deadZone=0.05)
        bar = ui(gp, "InventoryBar", (0.5, 1), pivot=(0.5, 1), pos=(0, -20), size=(560, 140))
        image(bar, rgb(0, 0, 0, 0.35), "ui/bar", raycast=False)
        self.slots = []
        for i in range(4):
            slot = ui(bar, "Slot%d" % i, (0, 0.5), pivot=(0, 0.5), pos=(16 + 136 * i, 0),
                      size=(120, 120))
            picture = ui(slot, "Picture", (0, 0), (1, 1), size=(-20, -20))
            image(slot, rgb(1, 1, 1, 0.25), "ui/slot")
            slot.comp("Button", onClick=[listener(slot, "Useitem", component="itemHolder")])
            slot.comp("itemHolder")
            image(picture, WHITE, raycast=False, enabled=False)
            self.slots.append(slot)
        self.pause_button = button(gp, "PauseButton", "II", [listener(c, "PauseGame"), self.click], (1, 1),
                                   (1, 1), (-24, -24), (110, 110), rgb(1, 1, 1, 0.6), "ui/pause")
        # A box of 24 reference pixels at rest (scale 0.3; the dot fills 18 of them), 32 on an
        # object (scale 0.4).
        self._hints(gp, hints)
        self.dot = ui(c, "AimDot", size=(80, 80))
        self.dot.scale = (0.3, 0.3, 0.3)
        image(self.dot, WHITE, "ui/dot", raycast=False)
        # Close-up cameras show their object alone: the controls and the dot step aside; the
        # pause button stays, so a close-up can be paused or left for the menu.
        hud = c.comp("CloseUpHud",
                     Hud=[n for n in gp.children if n is not self.pause_button] + [self.dot])
        if tutorial:
            tp = self.tutorial = ui(c, "TutorialPanel", (0, 0), (1, 1), size=(0, 0))
            # Above the choice panel's top edge and below the item bar, so neither covers them.
            self.joystick_tut = ui(tp, "JoystickTut", (0.22, 0.6), size=(520, 200))
            image(self.joystick_tut, rgb(1, 1, 1, 0.2), "ui/hint_move", raycast=False)
            label(self.joystick_tut, "Text", "Drag here to walk", 44)
            self.camera_tut = ui(tp, "CameraTut", (0.78, 0.6), size=(520, 200), active=False)
            # Closer to the middle on a portrait screen, so neither runs off its edge.
            for hint, x in ((self.joystick_tut, 0.27), (self.camera_tut, 0.73)):
                hint.get("UiRect").update(portraitLayout=True, portraitAnchor=[x, 0.6])
            image(self.camera_tut, rgb(1, 1, 1, 0.2), "ui/hint_look", raycast=False)
            label(self.camera_tut, "Text", "Drag here to look around", 44)
            hud["Hud"].append(tp)
        self.book = ui(c, "NewBook", size=(760, 520), active=False)
        image(self.book, PAPER, "ui/page", raycast=False)
        label(self.book, "Text", book_text, 40, DARK)
        self.overlay = ui(c, "OverlayPannel", (0, 0), (1, 1), size=(0, 0), active=False)
        image(self.overlay, rgb(0.55, 0.0, 0.0, 0.35), raycast=False)
        label(self.overlay, "Text", overlay_text, 60, rgb(1, 0.85, 0.85))
        self.hint = ui(c, "HintPanel", (0.5, 1), pivot=(0.5, 1), pos=(0, -200), size=(1000, 140),
                       active=False)
        image(self.hint, rgb(0, 0, 0, 0.7), "ui/toast", raycast=False)
        self.hint_text = label(self.hint, "Text", "", 40)

        op = self.options = ui(c, "OptionsPanel", (0.5, 0), pivot=(0.5, 0), pos=(0, 40),
                               size=(1200, 400), active=False, safe=True)
        image(op, rgb(0.08, 0.07, 0.1, 0.85), "ui/panel")
        question = ui(op, "Question", (0.5, 1), pivot=(0.5, 1), pos=(0, -20), size=(1140, 150))
        label(question, "Label", "", 40)
        image(question, rgb(1, 1, 1, 0.08), "ui/slot", raycast=False)
        self.choice_buttons = []
        for i, name in enumerate(["FirstButton", "SecondButton"]):
            # The game binds the answers at run time; the scene only adds the click sound.
            self.choice_buttons.append(button(
                op, name, "", [listener(audio, "PlaySound", 0, "AudioManager")], (0.5, 0),
                (0.5, 0), (-290 if i == 0 else 290, 30), (540, 170), WHITE, "ui/button"))
        self.door_lock = ui(c, "DoorLockPannel", (0.5, 1), pivot=(0.5, 1), pos=(0, -200),
                            size=(900, 120), active=False)
        image(self.door_lock, rgb(0.2, 0.05, 0.05, 0.85), "ui/toast", raycast=False)
        label(self.door_lock, "Text", "The door is locked. Find the key.", 44)
        self.open_panel = ui(c, "OpenPannel", (0.5, 0.5), pos=(0, -160), size=(300, 90),
                             active=False)
        image(self.open_panel, rgb(0, 0, 0, 0.6), "ui/toast", raycast=False)
        label(self.open_panel, "Text", "Open", 40)

        # The capture's dark flash, under the lose panel that follows it.
        self.flash = ui(c, "CaptureFlash", (0, 0), (1, 1), size=(0, 0), active=False)
        image(self.flash, rgb(0.03, 0.0, 0.0, 0.0), raycast=False)
        self.win = self._result_panel("LevelWinPannel", "Win", "You escaped!",
                                      rgb(0.04, 0.16, 0.08, 0.9), [
                                          ("NextButton", "Next level", [listener(c, "NextScene")]),
                                          ("RestartButton", "Play again",
                                           [listener(c, "ReloadScene")]),
                                          ("MenuButton", "Menu", [listener(c, "MenuScene")])],
                                      summary=True,
                                      frozen=(0.45, 8.0, rgb(0.0, 0.01, 0.04, 0.6)))
        self.lose = self._result_panel("LevelLoosePannel", "loose", "It caught you!",
                                       rgb(0.2, 0.02, 0.02, 0.9), [
                                           ("RestartButton", "Try again",
                                            [listener(c, "ReloadScene")]),
                                           ("MenuButton", "Menu", [listener(c, "MenuScene")])],
                                       frozen=(0.4, 8.0, rgb(0.35, 0.0, 0.0, 0.85)))
        # Restarting needs game time to run again: the reload waits 1.5 s of it.
        self.pause = self._result_panel("PausePannel", None, "Paused", rgb(0, 0, 0, 0.8), [
            ("ResumeButton", "Resume", [listener(c, "ResumeGame")]),
            ("RestartButton", "Restart", [listener(c, "ResumeGame"), listener(c, "ReloadScene")]),
            ("MenuButton", "Menu", [listener(c, "MenuScene")])])
        self.controller.update(OptionsPanel=op, DoorLockPannel=self.door_lock,
                               LevelWinPannel=self.win, LevelLoosePannel=self.lose,
                               PausePannel=self.pause, OpenPannel=self.open_panel,
                               GameplayPanel=gp)

    def _hints(self, gameplay, hints):
        """The hint button (top left, across from pause) and the card it shows, below the bar."""
        c = self.node
        holder = ui(c, "Hints", (0, 0), (1, 1), size=(0, 0), safe=True)
        card = ui(holder, "Card", (0.5, 1), pivot=(0.5, 1), pos=(0, -180), size=(1000, 150),
                  active=False)
        image(card, rgb(0.1, 0.09, 0.16, 0.95), "ui/toast")
        text = label(card, "Text", "", 40, rgb(1.0, 0.93, 0.75))
        general, first, second = hints or ("", [], [])
        panel = holder.comp("HintPanel", Card=card, CardText=text, GeneralHint=general,
                            Scenario1Hints=list(first), Scenario2Hints=list(second))
        card.comp("Button", onClick=[listener(holder, "HideHint", component="HintPanel"),
                                     self.click])
        button(gameplay, "HintButton", "?",
               [listener(holder, "AskForHint", component="HintPanel"), self.click],
               (0, 1), (0, 1), (24, -24), (110, 110), rgb(1.0, 0.86, 0.42, 0.9), "ui/round",
               font=56)
        self.hint_panel = panel

    def _result_panel(self, name, kind, title, color, buttons, summary=False, frozen=None):
        """A panel over the whole screen. With `frozen` (the still's darkening, blur and
        vignette colour) it ends the level: the world stops on its last picture and the title,
        summary and buttons come in over it on a card, laid out about the screen's middle."""
        panel = ui(self.node, name, (0, 0), (1, 1), size=(0, 0), active=False)
        if kind:
            panel.comp("OnenableScript", Type=kind)
        if not frozen:
            image(panel, color)
            top = 0.86 if summary else 0.75
            label(panel, "Title", title, 96, rect=((0.5, top), (0.5, 0.5), (0, 0), (1400, 160)))
            first = 0.36 if summary else 0.45
            for i, (bname, caption, listeners) in enumerate(buttons):
                button(panel, bname, caption, listeners + [self.click], (0.5, first),
                       pos=(0, -140 * i))
            return panel
        darken, blur, vignette = frozen
        # Clear, but it still takes the touches meant for the world under it.
        image(panel, rgb(0, 0, 0, 0))
        panel.comp("FrozenFrame", darken=darken, blur=blur, vignette=vignette)
        panel.comp("ResultCard", Hold=0.6, Settle=0.5, FadeIn=0.3)
        # The lost level's card sits low, under the creature's face, its buttons in a row.
        middle, height = (0, 780) if summary else (-300, 400)
        card = ui(panel, "Card", pos=(0, middle), size=(1320 if summary else 900, height))
        image(card, color, "ui/panel", raycast=False)
        top = middle + height / 2 - 95
        label(panel, "Title", title, 96, rect=((0.5, 0.5), (0.5, 0.5), (0, top), (1200, 150)))
        if summary:
            # The run at a glance: time and best time side by side, the answers below; the
            # buttons in a row under it.
            card = ui(panel, "Summary", pos=(0, 50), size=(1200, 330))
            image(card, rgb(0, 0, 0, 0.35), "ui/card", raycast=False)
            time = label(card, "Time", "", 56, rect=((0.25, 1), (0.5, 1), (0, -16), (560, 90)))
            best = label(card, "Best", "", 48, rgb(1.0, 0.86, 0.42),
                         rect=((0.75, 1), (0.5, 1), (0, -16), (560, 90)))
            choices = label(card, "Choices", "", 40, rgb(0.9, 0.92, 0.9),
                            rect=((0.5, 0), (0.5, 0), (0, 14), (1140, 220)))
            panel.comp("WinSummary", TimeText=time, BestText=best, ChoicesText=choices)
            for i, (bname, caption, listeners) in enumerate(buttons):
                button(panel, bname, caption, listeners + [self.click], pos=(-410 + 410 * i, -260),
                       size=(380, 120))
        else:
            for i, (bname, caption, listeners) in enumerate(buttons):
                button(panel, bname, caption, listeners + [self.click],
                       pos=(-205 + 410 * i, top - 175), size=(380, 120))
        return panel
