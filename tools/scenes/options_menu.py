"""The options panel of the main menu and of a game scene: one button per option, each stepping its
value and showing it in its label (the OptionsMenu component does the work), and a way back."""
import controls_menu
from ui import button, label, panel

PANEL = "/UI/OptionsPanel"
MENU = "/GameMenu:OptionsMenu"
LAYOUT = "/UI:TouchLayout"  # the player's layout of the on-foot controls and the driving panel's
ON_FOOT_CONTROLS = "/UI/TpsControls"
LAYOUT_BAR = "/UI/LayoutBar"

# Button name, handler, label field of OptionsMenu, place on the panel.
ROWS = [
    ("Camera", "OnBtnCamera", "cameraLabel", (-160, 200)),
    ("Shadows", "OnBtnShadows", "shadowsLabel", (160, 200)),
    ("DrawDistance", "OnBtnDrawDistance", "drawDistanceLabel", (-160, 104)),
    ("Population", "OnBtnPopulation", "populationLabel", (160, 104)),
    ("Sound", "OnBtnSound", "soundLabel", (-160, 8)),
    ("Music", "OnBtnMusic", "musicLabel", (160, 8)),
    ("Resolution", "OnBtnResolution", "resolutionLabel", (-160, -88)),
    ("Fullscreen", "OnBtnFullscreen", "fullscreenLabel", (160, -88)),
]
# Every button of the panel: a thumb's height, rows 96 apart.
SIZE = (300, 90)
BOTTOM_ROW = -184


def options_panel(back_to, menu=MENU, touch_layout=True, controls=controls_menu.MENU):
    """The panel; `menu` is the OptionsMenu the buttons call. Without on-screen controls in the
    scene (the main menu) there is no layout to edit, so no button for it. `controls` is the
    ControlsMenu of the scene's controls page (controls_menu), None for no page."""
    rows = [button(name, name, pos=pos, size=SIZE, font=24, target=menu, handler=handler)
            for name, handler, _, pos in ROWS]
    # The way back on the right of the last row, what else there is to its left and below.
    back_x = 160 if touch_layout or controls else 0
    bottom = [button("Back", "Back", pos=(back_x, BOTTOM_ROW), size=SIZE, show=back_to, hide=PANEL)]
    if touch_layout:
        bottom.insert(0, button("Layout", "Edit touch layout", pos=(-160, BOTTOM_ROW), size=SIZE, font=24,
                                target=LAYOUT, handler="OnBtnEdit", show=LAYOUT_BAR, hide=PANEL))
    if controls:
        bottom.append(button("Controls", "Controls", pos=(0, BOTTOM_ROW - 96) if touch_layout else (-160, BOTTOM_ROW),
                             size=SIZE, font=24, target=controls, handler="OnBtnOpen",
                             show=controls_menu.PANEL, hide=PANEL))
    # Over a game the panel lets the paused scene show through; over the main menu it hides the
    # menu's own buttons.
    color = "#000000CC" if touch_layout else "#12141AF2"
    return panel("OptionsPanel", color, active=False, blocks_input=True, children=[
        label("Title", "Options", pos=(0, 300), size=(600, 80), font=52),
        *rows,
        *bottom,
    ])


def layout_bar():
    """Shown while the player drags and resizes the on-screen controls."""
    return panel("LayoutBar", "#00000000", active=False, children=[
        label("Hint", "Drag a button to move it, pull its rim to resize it", anchor=(0.5, 1), pos=(0, -170),
              size=(840, 50), font=26),
        button("Reset", "Reset", anchor=(0.5, 1), pos=(-150, -245), size=(240, 90), target=LAYOUT,
               handler="OnBtnReset"),
        button("Done", "Done", anchor=(0.5, 1), pos=(150, -245), size=(240, 90), target=LAYOUT,
               handler="OnBtnDone", show=PANEL, hide=LAYOUT_BAR),
        # Switches between the on-foot controls and the driving panel's; its label names the other page.
        button("Page", "Driving controls", anchor=(0.5, 1), pos=(0, -345), size=(300, 90), font=24, target=LAYOUT,
               handler="OnBtnPage"),
    ])


def touch_layout():
    """The component on the game scene's UI root that keeps the player's layout."""
    return {"type": "TouchLayout", "controls": ON_FOOT_CONTROLS, "pageLabel": LAYOUT_BAR + "/Page/Label:Text"}


def options_component():
    c = {"type": "OptionsMenu"}
    for name, _, field, _ in ROWS:
        c[field] = PANEL + "/" + name + "/Label:Text"
    return c
