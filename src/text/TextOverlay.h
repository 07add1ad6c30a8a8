#pragma once
// Connects the renderer's on-screen statistics overlay to the text drawing:
// the overlay's markup is laid out and drawn in red at the top-left corner.

void InstallTextOverlay();
