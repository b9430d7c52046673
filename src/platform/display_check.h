// Whether a window can be shown here, found out before any window or
// QApplication is made: Qt aborts the program on a display it cannot open and
// "shows" windows invisibly on the offscreen and minimal platforms.
#pragma once

namespace vesk {

// True when a window can be shown: with a QGuiApplication already made,
// when its platform is not "offscreen" or "minimal"; else when
// PlatformShowsWindows(). Safe on any thread.
bool DisplayAvailable();

// Whether the platform Qt would choose for a new application shows windows a
// person can see and can be reached. The platforms that QT_QPA_PLATFORM
// lists (else Wayland then X11 when XDG_SESSION_TYPE is "wayland" outside
// GNOME, else X11) are taken in Qt's order, each whose plugin Qt can find
// (QT_QPA_PLATFORM_PLUGIN_PATH, QT_PLUGIN_PATH, Qt's own folder):
// "offscreen" or "minimal" means no; X11 is taken when its DISPLAY can be
// connected to, Wayland when its socket can, else the next is tried; any
// other platform (a frame buffer, say) means yes. Connects and disconnects
// at once: it waits for nothing but the display's answer.
bool PlatformShowsWindows();

}  // namespace vesk
