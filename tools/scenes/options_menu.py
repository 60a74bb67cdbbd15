"""The options panel of a game scene: one button per option, each stepping its value and showing it
in its label (the OptionsMenu component on the GameMenu object does the work), and a way back."""
import controls_menu
from ui import button, label, panel

PANEL = "/UI/OptionsPanel"
MENU = "/GameMenu:OptionsMenu"
LAYOUT = "/UI/TpsControls:TouchLayout"  # the on-foot controls carry the player's layout
LAYOUT_BAR = "/UI/LayoutBar"

# Button name, handler, label field of OptionsMenu, place on the panel.
ROWS = [
    ("Camera", "OnBtnCamera", "cameraLabel", (-160, 140)),
    ("Shadows", "OnBtnShadows", "shadowsLabel", (160, 140)),
    ("DrawDistance", "OnBtnDrawDistance", "drawDistanceLabel", (-160, 50)),
    ("Population", "OnBtnPopulation", "populationLabel", (160, 50)),
    ("Sound", "OnBtnSound", "soundLabel", (-160, -40)),
    ("Music", "OnBtnMusic", "musicLabel", (160, -40)),
]


def options_panel(back_to):
    rows = [button(name, name, pos=pos, size=(300, 70), font=24, target=MENU, handler=handler)
            for name, handler, _, pos in ROWS]
    return panel("OptionsPanel", "#000000CC", active=False, blocks_input=True, children=[
        label("Title", "Options", pos=(0, 240), size=(600, 80), font=52),
        *rows,
        button("Layout", "Edit touch layout", pos=(-160, -150), size=(300, 70), font=24, target=LAYOUT,
               handler="OnBtnEdit", show=LAYOUT_BAR, hide=PANEL),
        button("Back", "Back", pos=(160, -150), size=(300, 70), show=back_to, hide=PANEL),
        button("Controls", "Controls", pos=(0, -240), size=(300, 70), font=24, target=controls_menu.MENU,
               handler="OnBtnOpen", show=controls_menu.PANEL, hide=PANEL),
    ])


def layout_bar():
    """Shown while the player drags and resizes the on-screen controls."""
    return panel("LayoutBar", "#00000000", active=False, children=[
        label("Hint", "Drag a button to move it, pull its rim to resize it", anchor=(0.5, 1), pos=(0, -170),
              size=(900, 50), font=26),
        button("Reset", "Reset", anchor=(0.5, 1), pos=(-150, -240), size=(240, 70), target=LAYOUT,
               handler="OnBtnReset"),
        button("Done", "Done", anchor=(0.5, 1), pos=(150, -240), size=(240, 70), target=LAYOUT,
               handler="OnBtnDone", show=PANEL, hide=LAYOUT_BAR),
    ])


def options_component():
    c = {"type": "OptionsMenu"}
    for name, _, field, _ in ROWS:
        c[field] = PANEL + "/" + name + "/Label:Text"
    return c
