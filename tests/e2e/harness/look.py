"""Desktops that the program meets outside the test bench, made from files
and variables as a user's session would have them: a dark palette from GTK
or from a KDE colour scheme, a larger default font, a HiDPI scale.

Each returns the variables to add to the program's environment; the files
go into ``folder``, which the caller owns.
"""

import os

# GTK's own accessibility bridge, which the GTK platform theme may load into
# the program, can hang an AT-SPI client; Qt's bridge does the work here.
_GTK_THEME = {"QT_QPA_PLATFORMTHEME": "gtk3", "NO_AT_BRIDGE": "1"}

# KDE's Breeze Dark colours, in the form KDE writes them to kdeglobals.
_KDE_DARK = """[General]
ColorScheme=BreezeDark

[Colors:Button]
BackgroundNormal=49,54,59
ForegroundInactive=161,169,177
ForegroundNormal=252,252,252

[Colors:Selection]
BackgroundNormal=61,174,233
ForegroundNormal=252,252,252

[Colors:Tooltip]
BackgroundNormal=49,54,59
ForegroundNormal=252,252,252

[Colors:View]
BackgroundAlternate=29,31,34
BackgroundNormal=27,30,32
ForegroundInactive=161,169,177
ForegroundNormal=252,252,252

[Colors:Window]
BackgroundNormal=42,46,50
ForegroundInactive=161,169,177
ForegroundNormal=252,252,252
"""


def _config_home(folder):
    path = os.path.join(folder, "config")
    os.makedirs(path, exist_ok=True)
    return path


def gtk_dark(folder):
    """GTK's Adwaita dark through Qt's GTK platform theme (qt6-gtk-platformtheme,
    gnome-themes-extra)."""
    return dict(_GTK_THEME, GTK_THEME="Adwaita:dark", XDG_CONFIG_HOME=_config_home(folder))


def kde_dark(folder):
    """A KDE dark colour scheme in $XDG_CONFIG_HOME/kdeglobals, read by the KDE
    theme built into Qt itself: it needs no KDE package, only the session
    variables that a Plasma 5 session sets."""
    config = _config_home(folder)
    with open(os.path.join(config, "kdeglobals"), "w") as out:
        out.write(_KDE_DARK)
    return {"QT_QPA_PLATFORMTHEME": "kde", "KDE_SESSION_VERSION": "5", "XDG_CONFIG_HOME": config}


def gtk_font(folder, points, family="DejaVu Sans"):
    """A desktop default font of ``points`` (GTK's "large text"), read through
    Qt's GTK platform theme from gtk-3.0/settings.ini."""
    config = _config_home(folder)
    os.makedirs(os.path.join(config, "gtk-3.0"), exist_ok=True)
    with open(os.path.join(config, "gtk-3.0", "settings.ini"), "w") as out:
        out.write("[Settings]\ngtk-font-name=%s %d\n" % (family, points))
    return dict(_GTK_THEME, XDG_CONFIG_HOME=config)
