"""Small builders for scene objects and interface widgets, shared by the scene generators.
Widget positions are pixels from the anchor point, y up, as RectTransform takes them."""


def obj(name, position=None, rotation=None, scale=None, components=None, children=None, active=True, **extra):
    o = {"name": name}
    if not active:
        o["active"] = False
    if position is not None:
        o["position"] = [round(v, 3) for v in position]
    if rotation is not None:
        o["rotation"] = [round(v, 3) for v in rotation]
    if scale is not None:
        o["scale"] = [round(v, 3) for v in scale]
    o.update(extra)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 40), anchor_max=None):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def fill():
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
            "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}


def label(name, text, anchor=(0.5, 0.5), pos=(0, 0), size=(400, 60), font=28, color="#FFFFFF",
          align="MiddleCenter", active=True, extra=None):
    return obj(name, components=[rect(anchor, pos, size),
                                 {"type": "Text", "text": text, "fontSize": font, "color": color,
                                  "alignment": align}] + (extra or []), active=active)


# The buttons' look, the HUD's: a rounded face with a light rim, a white icon at the left.
BUTTON_STYLE = {"cornerRadius": 0.3, "outlineColor": "#FFFFFF73", "outlineWidth": 0.05}


def button_face(color, icon=None, centred=False):
    """The Image of a button: its colour in the buttons' look, with an icon from content/textures/icons."""
    face = dict({"type": "Image", "color": color}, **BUTTON_STYLE)
    if icon:
        face["icon"] = "textures/icons/%s.png" % icon
        if centred:
            face["iconCentred"] = True
    return face


def button_label(text, font, height, icon):
    """The label fills the button; beside an icon it keeps to the right of it, centred in the rest."""
    r = fill()
    if icon:
        r["anchoredPosition"] = [round(height * 0.25, 2), 0]
        r["sizeDelta"] = [-height, 0]
    return obj("Label", components=[r, {"type": "Text", "text": text, "fontSize": font, "alignment": "MiddleCenter"}])


def button(name, text, anchor=(0.5, 0.5), pos=(0, 0), size=(260, 70), color="#2E6DB4", target=None,
           handler=None, show=None, hide=None, on_click=None, font=28, active=True, arg=None, icon=None):
    b = {"type": "Button"}
    if target:
        b["target"] = target
        b["handler"] = handler
    if arg is not None:
        b["argument"] = "Int"
        b["intArgument"] = arg
    if show:
        b["show"] = show
    if hide:
        b["hide"] = hide
    if on_click:
        b["onClick"] = on_click
    face = button_face(color, icon, centred=not text)
    children = [button_label(text, font, size[1], icon)] if text else None
    return obj(name, components=[rect(anchor, pos, size), face, b], children=children, active=active)


def panel(name, color="#000000AA", children=None, active=True, size=None, pos=(0, 0), blocks_input=False):
    comps = [fill() if size is None else rect((0.5, 0.5), pos, size), {"type": "Panel", "color": color}]
    if blocks_input:
        comps.append({"type": "InputBlocker"})
    return obj(name, components=comps, children=children, active=active)


def root(children, components=None):
    """The UI root of a scene: sizes below it are reference pixels of a 1280x720 screen, scaled with
    the screen's shorter side (ScreenScaler), so every screen follows the game's one scale rule."""
    return obj("UI", layer="UI", components=[{"type": "ScreenScaler"}] + (components or []), children=children)


def covers_screen(widget):
    r = next((c for c in widget.get("components", []) if c["type"] == "RectTransform"), None)
    return bool(r) and r["anchorMin"] == [0, 0] and r["anchorMax"] == [1, 1] and r["sizeDelta"] == [0, 0] \
        and r["anchoredPosition"] == [0, 0]


def keep_in_safe_area(widgets):
    """A phone's notch, rounded corners and home bar cover the screen's edges. Backdrops and dimmed
    panels over the whole screen cover them too; every other widget, and what those panels hold,
    keeps inside the safe area (SafeAreaFit lays it out as if the screen ended where they begin)."""
    for w in widgets:
        types = [c["type"] for c in w.get("components", [])]
        if "RectTransform" not in types:
            continue
        if covers_screen(w):
            keep_in_safe_area(w.get("children", []))
        elif "SafeAreaFit" not in types:
            w["components"].append({"type": "SafeAreaFit"})
    return widgets


def dialog(name, message, buttons, size=(620, 300)):
    """A dialog: a dimmed screen that blocks game input, a box with the message and buttons."""
    box = panel("Box", "#1E2633F2", size=size, children=[
        label("Message", message, pos=(0, 60), size=(size[0] - 40, 120), font=30)] + buttons)
    return panel(name, "#00000088", children=[box], active=False, blocks_input=True)
