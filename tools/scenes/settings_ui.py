"""The settings panel, the same in the showroom and behind the pause panel's Settings control:
sound, music and camera speed on the left, graphics quality, control size and the left-handed
layout on the right, Done at the bottom. Every control is at least 110 reference pixels tall,
165 px on a 2400 x 1080 phone.

`panel(owner, name)` gives the panel (hidden) to put under the canvas object `owner`, and
`component(owner, name, music)` the SettingsPanel component for `owner` (it must carry an
AudioSource for the click); `music` lists the objects whose AudioSource plays the music."""
from scenedata import call

GREEN, GREY, BLUE = "#2E7D32", "#455A64", "#1565C0"
ROW = 110        # every control's height
COLUMN = 560     # each column's width
ROWS = [150, 10, -130]  # the rows' centres, y up from the panel's centre


def _rect(pos, size, anchor=(0.5, 0.5)):
    return {"type": "RectLayout", "anchorMin": [anchor[0], 1 - anchor[1]], "anchorMax": [anchor[0], 1 - anchor[1]],
            "anchoredPosition": [pos[0], -pos[1]], "sizeDelta": size}


def _stretch():
    return {"type": "RectLayout", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}


def _text(value, size):
    return {"type": "Text", "text": value, "fontSize": size, "color": "#FFFFFF", "alignment": "MiddleCenter",
            "raycastTarget": False}


def _label(value, size=30):
    return {"name": "Label", "components": [_stretch(), _text(value, size)]}


def _button(name, pos, size, caption, calls, color=GREY):
    return {"name": name, "components": [_rect(pos, size), {"type": "Image", "color": color, "sprite": "rounded"},
                                         {"type": "Button", "onClick": calls}], "children": [_label(caption)]}


def _slider(box, owner, name, pos, color, changed):
    """A bar dragged along its length; its label shows the name and the value."""
    path = "%s/%s" % (box, name)
    return {"name": name,
            "components": [_rect(pos, [COLUMN, ROW]), {"type": "Image", "color": "#FFFFFF22", "sprite": "rounded"},
                           {"type": "Slider", "minValue": 0, "maxValue": 1, "fillRect": path + "/Fill",
                            "onValueChanged": [call(owner, "SettingsPanel." + changed)]}],
            "children": [{"name": "Fill", "components": [_stretch(), {"type": "Image", "color": color, "sprite": "rounded",
                                                                       "raycastTarget": False}]},
                         _label(name, 32)]}


def panel(owner, name="Settings"):
    at = "%s/%s" % (owner, name)
    box = at + "/Box"
    left, right = -COLUMN / 2 - 15, COLUMN / 2 + 15
    quality = [("Low", 0), ("Medium", 1), ("High", 2)]
    cell = (COLUMN - 150 - 2 * 10) // 3
    return {"name": name, "active": False,
            "components": [_stretch(), {"type": "Image", "color": "#000000CC"}],
            "children": [{"name": "Box", "components": [_rect([0, 0], [2 * COLUMN + 90, 660]),
                                                        {"type": "Image", "color": "#263238F0", "sprite": "rounded"}],
                          "children": [
                {"name": "Title", "components": [_rect([0, 275], [600, 70]), _text("Settings", 48)]},
                _slider(box, owner, "Sound", [left, ROWS[0]], "#1E88E5", "SoundChanged"),
                _slider(box, owner, "Music", [left, ROWS[1]], "#8E24AA", "MusicChanged"),
                _slider(box, owner, "Camera", [left, ROWS[2]], "#00897B", "SensitivityChanged"),
                {"name": "GraphicsLabel", "components": [_rect([right - COLUMN / 2 + 75, ROWS[0]], [150, ROW]),
                                                         _text("Graphics", 28)]},
                *[_button(n, [right - COLUMN / 2 + 150 + cell / 2 + i * (cell + 10), ROWS[0]], [cell, ROW], n,
                          [call(owner, "SettingsPanel.SetQuality", level)]) for i, (n, level) in enumerate(quality)],
                _slider(box, owner, "ControlSize", [right, ROWS[1]], "#F9A825", "ControlSizeChanged"),
                _button("LeftHanded", [right, ROWS[2]], [COLUMN, ROW], "Left-handed: Off",
                        [call(owner, "SettingsPanel.ToggleLeftHanded")], BLUE),
                _button("Done", [0, -260], [300, ROW], "Done", [call(owner, "SettingsPanel.Close")], GREEN),
            ]}]}


def component(owner, name="Settings"):
    box = "%s/%s/Box" % (owner, name)
    return {"type": "SettingsPanel", "panel": "%s/%s" % (owner, name),
            "soundSlider": box + "/Sound", "musicSlider": box + "/Music", "controlSizeSlider": box + "/ControlSize",
            "sensitivitySlider": box + "/Camera",
            "qualityButtons": [box + "/" + n for n in ("Low", "Medium", "High")],
            "leftHandedText": box + "/LeftHanded/Label", "chosenColor": GREEN, "otherColor": GREY,
            "clickSound": "button-click"}
