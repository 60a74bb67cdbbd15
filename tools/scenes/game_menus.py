"""The in-game menus every game scene carries: the on-screen pause button, the pause panel, the
game-over menu, the countdown, the timed ad requests and the GameMenu that runs them. A game
scene's generator adds game_ui() under its UI object and game_menu() at the top level, and gives
its GameController "gameOverMenu": GAME_OVER."""
import controls_menu
import options_menu
from ui import button, keep_in_safe_area, label, obj, panel, rect

MENU = "/GameMenu:GameMenu"
PAUSE = "/UI/PausePanel"
OPTIONS = options_menu.PANEL
GAME_OVER = "/UI/GameOverMenu"

# The game's one tune (tools/sounds/make_music.py), played from the first scene on.
MUSIC_CLIP = "sounds/music_loop.wav"

# How often the game asks for an interstitial while playing (the ad manager's switch and its
# between-ads timer still decide whether one shows).
AD_PERIOD_SECONDS = 180

# A menu's buttons: a thumb's height (the touch floor is 12 % of the shorter side, 86 of 720).
MENU_BUTTON = (260, 90)


def game_ui():
    pause_button = button("PauseButton", "II", anchor=(1, 1), pos=(-60, -55), size=(90, 90), color="#33333399",
                          target=MENU, handler="OnBtnPause", show=PAUSE)
    pause_panel = panel("PausePanel", "#000000AA", active=False, blocks_input=True, children=[
        label("Title", "Paused", pos=(0, 250), size=(600, 80), font=56),
        button("Continue", "Continue", pos=(0, 150), size=MENU_BUTTON, target=MENU, handler="OnBtnContinue",
               hide=PAUSE),
        button("NewGame", "New game", pos=(0, 50), size=MENU_BUTTON, target=MENU, handler="OnBtnNewGame"),
        button("MainMenu", "Main menu", pos=(0, -50), size=MENU_BUTTON, target=MENU, handler="OnBtnMainMenu"),
        button("Options", "Options", pos=(0, -150), size=MENU_BUTTON, show=OPTIONS, hide=PAUSE),
    ])
    options_panel = options_menu.options_panel(back_to=PAUSE)
    # Death first offers a restart for 15 seconds (the countdown); then the plain game-over choices.
    game_over = panel("GameOverMenu", "#000000AA", active=False, blocks_input=True, children=[
        obj("ContinuePanel", components=[rect((0.5, 0.5), (0, 0), (700, 500))], children=[
            label("Title", "You died", pos=(0, 170), size=(600, 80), font=56),
            obj("Countdown", components=[
                rect((0.5, 0.5), (0, 90), (300, 60)),
                {"type": "Text", "text": "15 ...", "fontSize": 40, "alignment": "MiddleCenter", "color": "#FFD34D"},
                {"type": "Timer", "timerPanel": GAME_OVER + "/ContinuePanel", "gameOverText": GAME_OVER + "/GameOverText"}]),
            button("Continue", "Play again", pos=(0, -10), size=MENU_BUTTON, target=MENU,
                   handler="OnBtnContinueWithAds"),
            button("MainMenu", "Main menu", pos=(0, -110), size=MENU_BUTTON, target=MENU, handler="OnBtnMainMenu"),
        ]),
        obj("GameOverText", active=False, components=[rect((0.5, 0.5), (0, 0), (700, 500))], children=[
            label("Title", "Game over", pos=(0, 170), size=(600, 80), font=56),
            button("NewGame", "New game", pos=(0, 40), size=MENU_BUTTON, target=MENU, handler="OnBtnNewGame"),
            button("MainMenu", "Main menu", pos=(0, -60), size=MENU_BUTTON, target=MENU, handler="OnBtnMainMenu"),
        ]),
    ])
    controls_panel = controls_menu.controls_panel(back_to=OPTIONS)
    # The pause button is the scene's to fit (it sits among the touch controls).
    panels = keep_in_safe_area([pause_panel, options_panel, controls_panel, options_menu.layout_bar(), game_over])
    return [pause_button] + panels


def music():
    """A scene's say in the music: the tune goes on from the scene before, or starts here."""
    return obj("Tune", components=[{"type": "MusicPlayer", "clip": MUSIC_CLIP, "volume": 0.6}])


def game_menu():
    return obj("GameMenu", components=[
        {"type": "GameMenu", "mainMenuSceneName": "MainMenu", "pausePanel": PAUSE,
         "innerPanels": [OPTIONS, controls_menu.PANEL]},
        options_menu.options_component(),
        controls_menu.controls_component(),
        controls_menu.tilt_component(),
        {"type": "MusicPlayer", "clip": MUSIC_CLIP, "volume": 0.6},
        {"type": "AdsPeriodically", "timeToShowAds": AD_PERIOD_SECONDS, "loc": "InGame"}])
