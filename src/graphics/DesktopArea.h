#pragma once
// Where the picture goes on the desktop: the area full screen shows it in,
// and the monitors as the display server has them now. SDL reads the
// monitors once, at start, and keeps their sizes: a resolution changed while
// the game runs is found here instead.

#include <vector>

#include "base/TMath.h"

struct SDL_Window;

// The largest rectangle of the picture's shape that fits the area, centred
// in it (bands beside or above and below); empty when either is empty.
TRect FitPicture(int pictureWidth, int pictureHeight, int areaWidth, int areaHeight);

// A point of the area in the picture's pixels, the picture shown in `shown`
// (area coordinates): the pixel under the point's centre. Points outside the
// picture give coordinates outside it.
void AreaPointToPicture(const TRect& shown, int pictureWidth, int pictureHeight, int& x, int& y);

// The monitors' rectangles in desktop pixels, asked of the display server
// through the window's connection; SDL's (from start) when the server cannot
// be asked. Empty when no monitor is known.
std::vector<TRect> QueryMonitors(SDL_Window* window);

// The monitor that holds the desktop point, else the one nearest to it;
// false when no monitor is known. Monitors come from the display hooks,
// asked through the window's connection (null: the main window's).
bool MonitorAt(SDL_Window* window, int x, int y, TRect* bounds);
// MonitorAt the window's centre.
bool MonitorOfWindow(SDL_Window* window, TRect* bounds);

// Places a full-screen window over the monitor: SDL sizes it by the desktop
// it found at start, which a resolution change has made wrong. Nothing when
// the display server cannot be asked.
void CoverMonitor(SDL_Window* window, const TRect& monitor);
