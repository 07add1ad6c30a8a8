/*
 * Finds the monitors, picks the one a point or window belongs to, and works out where a picture
 * sits inside an area. Under X11 the monitors are asked of the server over the window's own SDL
 * connection, with SDL's list as the fallback. Picking a monitor takes its list from the display
 * hooks and chooses by distance, and CoverMonitor then moves a window over a given rectangle.
 * FitPicture and AreaPointToPicture are plain arithmetic and belong together: the first gives the
 * rectangle that the second maps points through.
 */
#include "graphics/DesktopArea.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "graphics/TDisplayHooks.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#endif

namespace {

std::vector<TRect> SdlMonitors() {
    std::vector<TRect> monitors;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return monitors;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect b;
        if (SDL_GetDisplayBounds(i, &b) == 0 && b.w > 0 && b.h > 0)
            monitors.emplace_back(b.x, b.y, b.x + b.w, b.y + b.h);
    }
    return monitors;
}

#if defined(SDL_VIDEO_DRIVER_X11)
Display* XDisplayOf(SDL_Window* window, ::Window* xwindow) {
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo needs the caller's SDL version filled in beforehand and fails without
    // it.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    if (xwindow) *xwindow = info.info.x11.window;
    // The connection belongs to SDL, so callers must not close it.
    return info.info.x11.display;
}

std::vector<TRect> XMonitors(Display* display) {
    std::vector<TRect> monitors;
    const ::Window root = DefaultRootWindow(display);
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // The outputs' current places (1.3 asks without probing the hardware).
    if (XRRQueryExtension(display, &eventBase, &errorBase) && XRRQueryVersion(display, &major, &minor) &&
        (major > 1 || (major == 1 && minor >= 3))) {
        if (XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root)) {
            for (int i = 0; i < resources->ncrtc; ++i) {
                XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, resources, resources->crtcs[i]);
                // One output that cannot be read is skipped and the others still count.
                if (!crtc) continue;
                const TRect r(crtc->x, crtc->y, crtc->x + int(crtc->width), crtc->y + int(crtc->height));
                // Mirrored outputs share one place.
                if (crtc->mode != None && r.Width() > 0 && r.Height() > 0 &&
                    std::find(monitors.begin(), monitors.end(), r) == monitors.end())
                    monitors.push_back(r);
                XRRFreeCrtcInfo(crtc);
            }
            XRRFreeScreenResources(resources);
        }
    }
    if (monitors.empty()) {
        // No outputs to ask: the whole screen is the one monitor.
        ::Window rootOfRoot;
        int x = 0, y = 0;
        unsigned w = 0, h = 0, border = 0, depth = 0;
        if (XGetGeometry(display, root, &rootOfRoot, &x, &y, &w, &h, &border, &depth) && w > 0 && h > 0)
            monitors.emplace_back(0, 0, int(w), int(h));
    }
    return monitors;
}
#endif

// Zero inside the rectangle, else the squared distance to its nearest pixel. Right and bottom are
// exclusive: for a monitor from 0 to 1920, x = 1919 gives 0 and x = 1920 gives 1. Squares are
// taken in 64 bits because desktop distances can overflow an int.
int64_t DistanceSquared(const TRect& r, int x, int y) {
    const int64_t dx = x < r.left ? r.left - x : x >= r.right ? x - (r.right - 1) : 0;
    const int64_t dy = y < r.top ? r.top - y : y >= r.bottom ? y - (r.bottom - 1) : 0;
    return dx * dx + dy * dy;
}

}  // namespace

// Compares the shapes by cross-multiplying in 64 bits, which avoids fractions, and rounds the
// derived side to the nearest pixel. 800x600 in 1920x1080: 1152000 > 864000, so the height stays
// 1080, the width is 1440 and the left band 240. A very thin picture can round to a side of 0.
TRect FitPicture(int pictureWidth, int pictureHeight, int areaWidth, int areaHeight) {
    if (pictureWidth <= 0 || pictureHeight <= 0 || areaWidth <= 0 || areaHeight <= 0) return TRect();
    int w = areaWidth, h = areaHeight;
    // Wider than the picture: full height, bands beside; else full width.
    if (int64_t(areaWidth) * pictureHeight > int64_t(areaHeight) * pictureWidth)
        w = int((int64_t(areaHeight) * pictureWidth * 2 + pictureHeight) / (int64_t(pictureHeight) * 2));
    else
        h = int((int64_t(areaWidth) * pictureHeight * 2 + pictureWidth) / (int64_t(pictureWidth) * 2));
    const int left = (areaWidth - w) / 2, top = (areaHeight - h) / 2;
    return TRect(left, top, left + w, top + h);
}

void AreaPointToPicture(const TRect& shown, int pictureWidth, int pictureHeight, int& x, int& y) {
    // Leaves the point as it was and avoids dividing by zero.
    if (shown.Width() <= 0 || shown.Height() <= 0) return;
    // The centre of the area's pixel, in picture pixels, rounded down.
    x = int(std::floor((double(x - shown.left) + 0.5) * pictureWidth / shown.Width()));
    // A plain cast would round towards zero and pull points just outside into the picture. With
    // 800 pixels shown over 1440 from 240, x = 239 gives -0.28, which floor turns into -1.
    y = int(std::floor((double(y - shown.top) + 0.5) * pictureHeight / shown.Height()));
}

std::vector<TRect> QueryMonitors(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (Display* display = XDisplayOf(window, nullptr)) {
        std::vector<TRect> monitors = XMonitors(display);
        // An empty answer from the server falls through to SDL's list.
        if (!monitors.empty()) return monitors;
    }
#endif
    return SdlMonitors();
}

bool MonitorAt(SDL_Window* window, int x, int y, TRect* bounds) {
    const std::vector<TRect> monitors = DisplayHooks().monitors(window);
    if (monitors.empty()) return false;
    *bounds = *std::min_element(monitors.begin(), monitors.end(), [x, y](const TRect& a, const TRect& b) {
        return DistanceSquared(a, x, y) < DistanceSquared(b, x, y);
    });
    return true;
}

bool MonitorOfWindow(SDL_Window* window, TRect* bounds) {
    int x = 0, y = 0, w = 0, h = 0;
    // With no window the point asked for is 0,0.
    if (window) {
        SDL_GetWindowPosition(window, &x, &y);
        SDL_GetWindowSize(window, &w, &h);
    }
    return MonitorAt(window, x + w / 2, y + h / 2, bounds);
}

void CoverMonitor(SDL_Window* window, const TRect& monitor) {
#if defined(SDL_VIDEO_DRIVER_X11)
    ::Window xwindow = 0;
    Display* display = XDisplayOf(window, &xwindow);
    if (!display || monitor.Width() <= 0 || monitor.Height() <= 0) return;
    // SDL learns the size from the window's configure notice.
    XMoveResizeWindow(display, xwindow, monitor.left, monitor.top, unsigned(monitor.Width()),
                      unsigned(monitor.Height()));
    // Xlib queues requests, so without the flush the move could wait until some later call sends
    // it.
    XFlush(display);
#else
    (void)window;
    (void)monitor;
#endif
}
