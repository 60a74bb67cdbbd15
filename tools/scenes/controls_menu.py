"""The controls page of the options: a row per action (the ControlsMenu component on the GameMenu
object fills in what each is bound to and waits for the new key when one is pressed), the tilt
steering switch, "Reset controls" and the way back. The order of ACTIONS is the order of the game's
action list (game/options/Controls.cpp): a row's button passes its index."""
from ui import button, label, panel

PANEL = "/UI/ControlsPanel"
MENU = "/GameMenu:ControlsMenu"

ACTIONS = ["Forward", "Back", "Left", "Right", "Gas", "Brake", "Fire", "Zoom", "InOutCar", "Jump", "Sprint",
           "Crouch", "Reload", "Cover", "Handbrake"]
# Four columns of four thumb-sized rows (the last is the tilt switch): the page fits a 4:3 screen.
ROWS_PER_COLUMN = 4
ROW = (210, 90)


def place(i):
    column, row = divmod(i, ROWS_PER_COLUMN)
    return (-327 + 218 * column, 215 - 98 * row)


def controls_panel(back_to, menu=MENU):
    """The page; `menu` is the ControlsMenu its buttons call."""
    rows = []
    for i, name in enumerate(ACTIONS):
        rows.append(button("Bind" + name, name, pos=place(i), size=ROW, font=20, color="#2A4E7A", target=menu,
                           handler="OnBtnBind", arg=i))
    return panel("ControlsPanel", "#000000DD", active=False, blocks_input=True, children=[
        label("Title", "Controls", pos=(0, 300), size=(600, 70), font=44),
        *rows,
        button("Tilt", "Tilt steering", pos=place(len(ACTIONS)), size=ROW, font=20, target=menu,
               handler="OnBtnTilt"),
        label("Hint", "", pos=(0, -150), size=(860, 40), font=22, color="#FFD34D"),
        button("Reset", "Reset controls", pos=(-160, -240), size=(300, 90), font=24, target=menu,
               handler="OnBtnReset"),
        button("Back", "Back", pos=(160, -240), size=(300, 90), font=24, show=back_to, hide=PANEL),
    ])


def controls_component():
    return {"type": "ControlsMenu", "page": PANEL, "hint": PANEL + "/Hint:Text",
            "tiltLabel": PANEL + "/Tilt/Label:Text", "tiltButton": PANEL + "/Tilt:Button"}


def tilt_component():
    return {"type": "TiltSteering"}
