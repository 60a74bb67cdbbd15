#!/usr/bin/env python3
"""Writes the scenes around the game: "init" (the logo and the ad manager), "MainMenu", "loading"
(the picture of the engine's progress screen) and "garage" (the cars of content/cars.json on a
turntable). Run from the project root: python3 tools/scenes/make_scenes.py. Output is committed."""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "cars"))
import controls_menu  # noqa: E402
import options_menu  # noqa: E402
from cars import ROOT, cars  # noqa: E402  the game's one car list
from game_menus import music  # noqa: E402
from ui import button, dialog, fill, keep_in_safe_area, label, obj, panel, rect, root  # noqa: E402

BACKGROUND = "#12141A"  # the engine's progress screen clears to this colour

# The ad manager's settings for the Google Play build. Interstitials only where a player expects
# a break (loading a scene, the end of a game, timed in play), at most one a minute.
ADS = {
    "type": "AdsManager", "market": "GooglePlay",
    "pubLinkGP": "https://play.google.com/store/apps/developer?id=Blocktown+Studio",
    "pubLinkAm": "https://www.amazon.com/s?i=mobile-apps&rh=p_4%3ABlocktown+Studio",
    "pubLinkIOS": "https://apps.apple.com/developer/blocktown-studio/id0000000000",
    "adcolonyAppId_GP": "app-blocktown-gp", "adcolonyZone_GP": "vz-inter-gp", "adcolonyZoneV4VC_GP": "vz-reward-gp",
    "adcolonyAppId_Amazon": "app-blocktown-am", "adcolonyZone_Amazon": "vz-inter-am",
    "adcolonyZoneV4VC_Amazon": "vz-reward-am",
    "adcolonyAppId_AppStore": "app-blocktown-ios", "adcolonyZone_AppStore": "vz-inter-ios",
    "adcolonyZoneV4VC_AppStore": "vz-reward-ios",
    "platformAdsZoneV4VC": "rewardedVideo", "platformAdsDefaultZone": "video",
    "adsInMainMenu": False, "adsInGarage": False, "adsInLoading": True, "adsAtPause": False,
    "adsAtMissionEnd": True, "adsInGame": True,
    "delayBetweenAds": 60,
    # On, the manager would leave "init" in its first frame and the logo would never show: the
    # logo's fader moves on instead.
    "autoLoadNextScene": False, "levelName": "MainMenu",
}

STAND_INS = {"type": "AdNetworkStandIns", "platformAdsFill": True, "adColonyFill": True, "chartboostFill": True,
             "interstitialSeconds": 3, "videoSeconds": 5, "platformAdsGameId": "blocktown-offline",
             "adColonyRewardedZones": ["vz-reward-gp", "vz-reward-am", "vz-reward-ios"]}


def ui_root(children):
    return root(keep_in_safe_area(children))


def backdrop():
    return panel("Background", BACKGROUND)


def init_scene():
    logo = obj("Logo", components=[
        rect((0.5, 0.5), (0, 20), (512, 200)),
        {"type": "Image", "texture": "textures/logo.png"},
        {"type": "ScreenFader", "nextLevelName": "MainMenu", "showLogoDelay": 3}])
    title = obj("Title", components=[
        rect((0.5, 0.5), (0, -145), (600, 80)),
        {"type": "Text", "text": "BLOCKTOWN", "fontSize": 64, "alignment": "MiddleCenter", "color": "#F2C14E"},
        {"type": "ScreenFader", "showLogoDelay": 3}])
    return {"objects": [obj("AdsManager", components=[STAND_INS, ADS]), music(), ui_root([backdrop(), logo, title])]}


def main_menu_scene():
    m = "/Menu:MainMenu"
    buttons = [
        button("Play", "Play", pos=(0, 110), size=(320, 90), color="#2E8B57", target=m, handler="OnBtnPlay", font=34,
               icon="play"),
        button("Garage", "Garage", pos=(0, 10), size=(320, 90), target=m, handler="OnBtnGarage", font=34, icon="garage"),
        button("Options", "Options", pos=(0, -90), size=(320, 90), font=34, show=options_menu.PANEL, icon="options"),
        button("Quit", "Quit", pos=(0, -190), size=(320, 90), color="#8B2E2E", target=m, handler="OnBtnQuit", font=34,
               icon="quit"),
        button("VK", "VK", anchor=(0, 0), pos=(70, 58), size=(110, 90), color="#4A76A8", target=m, handler="OnBtnVK"),
        button("Facebook", "Facebook", anchor=(0, 0), pos=(215, 58), size=(160, 90), color="#3B5998", target=m,
               handler="OnBtnFb"),
        button("Rate", "Rate us", anchor=(1, 0), pos=(-245, 58), size=(160, 90), color="#C9A227", target=m,
               handler="OnBtnRate"),
        button("More", "More games", anchor=(1, 0), pos=(-80, 58), size=(160, 90), color="#555D6E", target=m,
               handler="OnBtnMore", font=24),
    ]
    logo = obj("Logo", components=[rect((0.5, 1), (0, -98), (360, 140)),
                                   {"type": "Image", "texture": "textures/logo.png"}])
    loading = panel("Loading", BACKGROUND, active=False, blocks_input=True, children=[
        label("Text", "Loading...", pos=(0, 0), size=(600, 80), font=40)])
    options = options_menu.options_panel(back_to=None, menu="/Menu:OptionsMenu", touch_layout=False,
                                         controls="/Menu:ControlsMenu")
    controls = controls_menu.controls_panel(back_to=options_menu.PANEL, menu="/Menu:ControlsMenu")
    menu = obj("Menu", components=[options_menu.options_component(), controls_menu.controls_component(), {
        "type": "MainMenu", "btnRate": "/UI/Rate", "loading": "/UI/Loading",
        "gameSceneName": "freeRide2", "garageSceneName": "garage",
        "vkLink": "https://vk.com/blocktown", "fbLink": "https://www.facebook.com/blocktown",
        "rateLink": "market://details?id=com.blocktown.game",
        "moreLink": "https://play.google.com/store/apps/developer?id=Blocktown+Studio",
        "moreLinkAm": "https://www.amazon.com/s?i=mobile-apps&rh=p_4%3ABlocktown+Studio"}])
    return {"objects": [menu, music()] + menu_backdrop() +
            [ui_root([backdrop(), logo] + buttons + [options, controls, loading])]}


def menu_backdrop():
    """The live city behind the main menu: its camera, a closer fog than the game's (only the city
    about the centre crossroads is built), and the component that builds it after the first frame
    and fades the menu's backing to let it show."""
    return [
        obj("Weather", components=[
            {"type": "Fog", "color": "#E9D9C4", "start": 70, "end": 200},
            {"type": "Sky", "zenithColor": "#4F86C6", "horizonColor": "#E9D9C4", "groundColor": "#9FA88C"}]),
        obj("MenuCamera", (0, 40, 70), components=[
            {"type": "Camera", "fieldOfView": 55, "farClipPlane": 260, "clearColor": BACKGROUND}]),
        obj("Backdrop", components=[{
            "type": "MenuBackdrop", "cityScene": "freeRide2", "centre": [0, 0, 0], "radius": 170,
            "traffic": ["traffic/hatch", "traffic/sedan", "traffic/pickup", "traffic/van"], "trafficCars": 12,
            "camera": "/MenuCamera", "orbitRadius": 70, "orbitHeight": 40, "cover": "/UI/Background",
            "coverAlpha": 0.3}]),
    ]


def loading_scene():
    # No flow loads this scene: it is the engine's progress screen as a scene, so designers can
    # see and shape it. Background, logo, the title and bar where the engine draws them, a tip.
    return {"objects": [ui_root([
        backdrop(),
        obj("Logo", components=[rect((0.5, 1), (0, -150), (512, 200)),
                                {"type": "Image", "texture": "textures/logo.png"}]),
        label("Title", "Loading freeRide2...", anchor=(0.5, 0.45), pos=(0, 45), size=(800, 50), font=30),
        obj("Bar", components=[rect((0.25, 0.45), (0, 0), (0, 14), anchor_max=(0.75, 0.45)),
                               {"type": "Image", "color": "#FFFFFF26"}],
            children=[obj("Fill", components=[
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.6, 1],
                 "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
                {"type": "Image", "color": "#F2BF40"}])]),
        label("Tip", "Tip: press F next to any car to take it over, even one in traffic.", anchor=(0.5, 0),
              pos=(0, 90), size=(840, 60), font=24, color="#B8C0CC"),
    ])]}


def garage_car(i, car):
    overrides = {
        # A show car: it stands still, makes no sound and cannot be entered.
        ":RigidBody": {"isKinematic": True},
        ":VehicleController": {"enabled": False},
        ":VehicleEngineSound": {"enabled": False},
        ":EnterExitCar": {"enabled": False},
        ":SplineMover": {"enabled": False},
        "Seat": {"active": False},
    }
    return obj("Car %d %s" % (i, car["name"]), components=[
        {"type": "CarLocked", "carLocked": car["locked"], "carPrice": car["price"], "carIndex": i,
         "carName": car["name"]}],
        children=[{"template": car["template"], "name": "Model", "position": [0, 0.1, 0], "overrides": overrides}])


def box(name, position, scale, color, collider=False):
    comps = [{"type": "MeshRenderer", "mesh": "Box", "color": color}]
    if collider:
        comps.append({"type": "BoxCollider"})
    return obj(name, position, scale=scale, components=comps)


def showroom_hall(cars_on_show):
    """A closed hall: a dark floor with a pool of light round the stand, walls with a band of light,
    and the stand that turns with the car on it (the cars stand on it; the camera holds still)."""
    walls = []
    for name, pos, scale in [("Back", (0, 4, 15), (32, 8, 0.4)), ("Front", (0, 4, -15), (32, 8, 0.4)),
                             ("Left", (-15, 4, 0), (0.4, 8, 32)), ("Right", (15, 4, 0), (0.4, 8, 32))]:
        walls.append(box("Wall " + name, pos, scale, "#3B4352"))
        strip = (pos[0] * 0.98, 5.6, pos[2] * 0.98)
        walls.append(box("Light " + name, strip, (min(scale[0], 28), 0.25, min(scale[2], 28)), "#F6E7C4"))
    stand = obj("Stand", (0, 0, 0), components=[{"type": "Turntable", "degreesPerSecond": 12}], children=[
        obj("Disc", (0, 0.05, 0), scale=(7, 0.1, 7), components=[
            {"type": "MeshRenderer", "mesh": "Cylinder", "color": "#8A93A3"}]),
        obj("Rim", (0, 0.03, 0), scale=(7.4, 0.06, 7.4), components=[
            {"type": "MeshRenderer", "mesh": "Cylinder", "color": "#F2C14E"}]),
    ] + cars_on_show)
    return obj("Showroom", children=[
        box("Floor", (0, -0.05, 0), (30, 0.1, 30), "#262A33", collider=True),
        obj("LightPool", (0, 0.005, 0), scale=(13, 0.01, 13), components=[
            {"type": "MeshRenderer", "mesh": "Cylinder", "color": "#5C6474"}]),
        *walls, stand, obj("Target", (0, 0.9, 0))])


def label_backing():
    """A dark rounded backing under a label, so it reads on whatever stands behind it."""
    return {"type": "Image", "color": "#12141AD9", "cornerRadius": 0.5}


def car_card():
    """The car's name and its figures, each a caption, a value and a bar (GarageGUIController fills them)."""
    def row(name, caption, y):
        return obj(name, components=[rect((0, 1), (150, y), (260, 42))], children=[
            label("Caption", caption, anchor=(0, 1), pos=(65, -10), size=(130, 22), font=20, color="#B8C0CC",
                  align="MiddleLeft"),
            label("Value", "", anchor=(1, 1), pos=(-65, -10), size=(130, 22), font=22, align="MiddleRight"),
            obj("Bar", components=[rect((0.5, 0), (0, 9), (260, 8)), {"type": "Image", "color": "#FFFFFF26"}],
                children=[obj("Fill", components=[fill(), {"type": "Image", "color": "#F2C14E"}])])])
    # Under the back button, clear of the locked sign above the car and of the previous-car button.
    return obj("CarCard", components=[rect((0, 1), (170, -193), (300, 170)),
                                      {"type": "Image", "color": "#12141AB3", "cornerRadius": 0.08}], children=[
        label("Name", "", anchor=(0, 1), pos=(150, -20), size=(260, 30), font=28, color="#F2C14E",
              align="MiddleLeft"),
        row("TopSpeed", "Top speed", -62),
        row("Acceleration", "0-100 km/h", -104),
        row("Handling", "Turning circle", -146)])


def garage_scene():
    g = "/Garage:GarageController"
    gui = "/Garage:GarageGUIController"
    showroom = showroom_hall([garage_car(i, c) for i, c in enumerate(cars())])
    camera = obj("GarageCamera", (0, 3, -7), (18, 0, 0), components=[
        {"type": "Camera", "fieldOfView": 50, "clearColor": "#1A1D24"},
        {"type": "MouseOrbitImproved", "useTouch": True, "autoTurn": False, "target": "/Showroom/Target",
         "distance": 7.5,
         "minDistance": 5, "maxDistance": 12, "pinchSpeed": 0.2, "yMinLimit": 8, "yMaxLimit": 45}])
    hud = [
        label("Coins", "Coins", anchor=(1, 1), pos=(-400, -55), size=(120, 60), font=28, color="#B8C0CC",
              align="MiddleRight"),
        label("Money", "0", anchor=(1, 1), pos=(-250, -55), size=(160, 60), font=36, color="#F2C14E",
              align="MiddleLeft"),
        button("FreeCoins", "+ Coins", anchor=(1, 1), pos=(-80, -55), size=(130, 90), color="#2E8B57",
               target=g, handler="OnBtnFreeCoins", font=24),
        button("Exit", "Back", anchor=(0, 1), pos=(90, -55), size=(150, 90), color="#555D6E", target=g,
               handler="OnBtnExit"),
        button("Prev", "<", anchor=(0, 0.5), pos=(80, 0), size=(90, 120), color="#33384299", target=g,
               handler="OnBtnPrev", font=48),
        button("Next", ">", anchor=(1, 0.5), pos=(-80, 0), size=(90, 120), color="#33384299", target=g,
               handler="OnBtnNext", font=48),
        label("Price", "price : 0", anchor=(0.5, 0), pos=(0, 170), size=(500, 50), font=32, active=False,
              extra=[label_backing()]),
        # Over the price, on a backing like the other labels over the stand (the top is the card's).
        label("Lock", "LOCKED", anchor=(0.5, 0), pos=(0, 235), size=(300, 56), font=40, color="#FF6B5E",
              active=False, extra=[label_backing()]),
        button("Buy", "Buy", anchor=(0.5, 0), pos=(0, 90), size=(260, 90), color="#C9A227", target=g,
               handler="OnBtnBuy", font=34, active=False),
        button("Select", "Select", anchor=(0.5, 0), pos=(0, 90), size=(260, 90), color="#2E8B57", target=g,
               handler="OnBtnSelect", font=34, show="/UI/Selected"),
        # Bright green on its own dark backing: it reads over the light stand (contrast above 7:1).
        label("Selected", "Selected", anchor=(0.5, 0), pos=(0, 170), size=(400, 50), font=30, color="#8CE09A",
              active=False, extra=[label_backing()]),
        car_card(),
        # Kept for the layout the garage controller expects; start hides them.
        obj("FreeOffer", components=[rect((0, 0), (0, 0), (0, 0))]),
        obj("ShopButton", components=[rect((0, 0), (0, 0), (0, 0))]),
        obj("Shop", active=False, components=[rect((0, 0), (0, 0), (0, 0))]),
        dialog("DialogBuying", "Buy this car?", [
            button("Yes", "Buy", pos=(-130, -80), size=(220, 90), color="#C9A227", target=g, handler="PlayerBuyCar"),
            button("No", "Cancel", pos=(130, -80), size=(220, 90), color="#555D6E", hide="/UI/DialogBuying")]),
        dialog("DialogNoMoney", "Not enough coins. Watch a video for free coins!", [
            button("Ok", "OK", pos=(0, -80), size=(220, 90), hide="/UI/DialogNoMoney")]),
        dialog("DialogNoVideo", "No video to show right now. Try again later.", [
            button("Ok", "OK", pos=(0, -80), size=(220, 90), hide="/UI/DialogNoVideo")]),
        dialog("DialogFreeCoins", "Watch a video to the end for 1000 free coins?", [
            button("Watch", "Watch", pos=(-130, -80), size=(220, 90), color="#2E8B57", target=g,
                   handler="OnBtnShowRewardedVideo", hide="/UI/DialogFreeCoins"),
            button("No", "Cancel", pos=(130, -80), size=(220, 90), color="#555D6E", hide="/UI/DialogFreeCoins")]),
        dialog("DialogVideoClosed", "The video was closed early: no coins this time.", [
            button("Ok", "OK", pos=(0, -80), size=(220, 90), hide="/UI/DialogVideoClosed")]),
    ]
    garage = obj("Garage", components=[
        {"type": "GarageGUIController", "selectLbl": "/UI/Selected", "priceLbl": "/UI/Price", "buyBtn": "/UI/Buy",
         "lockIcon": "/UI/Lock", "selectBtn": "/UI/Select", "dialogBuying": "/UI/DialogBuying",
         "dialogNoMoney": "/UI/DialogNoMoney", "dialogNoVideo": "/UI/DialogNoVideo",
         "dialogFreeCoins": "/UI/DialogFreeCoins", "dialogVideoClosed": "/UI/DialogVideoClosed",
         "moneyTxt": "/UI/Money:Text", "carNameLbl": "/UI/CarCard/Name",
         "topSpeedLbl": "/UI/CarCard/TopSpeed/Value", "topSpeedBar": "/UI/CarCard/TopSpeed/Bar/Fill",
         "accelerationLbl": "/UI/CarCard/Acceleration/Value", "accelerationBar": "/UI/CarCard/Acceleration/Bar/Fill",
         "handlingLbl": "/UI/CarCard/Handling/Value", "handlingBar": "/UI/CarCard/Handling/Bar/Fill"},
        {"type": "PlayerMoney", "moneyLbl": "/UI/Money"},
        {"type": "GarageController", "freeCoinsReward": 1000, "shop": "/UI/Shop", "shopBtn": "/UI/ShopButton",
         "freeBtn": "/UI/FreeOffer",
         "carList": ["/Showroom/Stand/Car %d %s" % (i, c["name"]) for i, c in enumerate(cars())]}])
    return {"objects": [
        obj("Sun", rotation=(50, -35, 0), components=[
            {"type": "Light", "color": "#FFF2DD", "intensity": 1.0, "ambient": "#66707F"}]),
        showroom, camera, garage, music(), ui_root(hud)]}


def write(name, scene):
    out = os.path.join(ROOT, "content", "scenes", name + ".json")
    with open(out, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")
    print("wrote", out)


if __name__ == "__main__":
    write("init", init_scene())
    write("MainMenu", main_menu_scene())
    write("loading", loading_scene())
    write("garage", garage_scene())
