#pragma once

struct SDL_Window;

// The descriptor a window's input arrives on (its X server connection), or
// -1 where the video driver keeps it to itself.
int DisplayConnectionFd(SDL_Window* window);
