"""The controls page of the options: a row per action (the ControlsMenu component on the GameMenu
object fills in what each is bound to and waits for the new key when one is pressed), the tilt
steering switch, "Reset controls" and the way back. The order of ACTIONS is the order of the game's
action list (game/options/Controls.cpp): a row's button passes its index."""
from ui import button, label, panel

PANEL = "/UI/ControlsPanel"
MENU = "/GameMenu:ControlsMenu"

ACTIONS = ["Forward", "Back", "Left", "Right", "Gas", "Brake", "Fire", "Zoom", "InOutCar", "Jump", "Sprint",
           "Crouch", "Reload", "Cover", "Handbrake"]
ROWS_PER_COLUMN = 8


def controls_panel(back_to, menu=MENU):
    """The page; `menu` is the ControlsMenu its buttons call."""
    rows = []
    for i, name in enumerate(ACTIONS):
        column, row = divmod(i, ROWS_PER_COLUMN)
        rows.append(button("Bind" + name, name, pos=(-310 + 620 * column, 225 - 58 * row), size=(600, 50),
                           font=22, color="#2A4E7A", target=menu, handler="OnBtnBind", arg=i))
    return panel("ControlsPanel", "#000000DD", active=False, blocks_input=True, children=[
        label("Title", "Controls", pos=(0, 300), size=(600, 70), font=44),
        *rows,
        button("Tilt", "Tilt steering", pos=(310, 225 - 58 * 7), size=(600, 50), font=22, target=menu,
               handler="OnBtnTilt"),
        label("Hint", "", pos=(0, -250), size=(1200, 40), font=22, color="#FFD34D"),
        button("Reset", "Reset controls", pos=(-160, -315), size=(300, 60), font=24, target=menu,
               handler="OnBtnReset"),
        button("Back", "Back", pos=(160, -315), size=(300, 60), font=24, show=back_to, hide=PANEL),
    ])


def controls_component():
    return {"type": "ControlsMenu", "page": PANEL, "hint": PANEL + "/Hint:Text",
            "tiltLabel": PANEL + "/Tilt/Label:Text", "tiltButton": PANEL + "/Tilt:Button"}


def tilt_component():
    return {"type": "TiltSteering"}
