#pragma once
// What the platform facade forwards to: the platform layer, implemented by
// the composition root over SDL. Modules never call it directly; they call
// TPlatform, which stays safe to include from any of them.

#include <cstdint>
#include <memory>

#include "base/TString.h"

struct TEvent;
class TTask;
class TTaskList;
class TTexture;
class TWindowManager;
class TAssetManager;
class TSoundManager;
class TStringTable;

class TPlatformHost {
public:
    virtual ~TPlatformHost() = default;

    // Milliseconds since the platform was built, before portal holds.
    virtual uint32_t EngineTime() const = 0;
    virtual void PostQuit() = 0;

    virtual void GetEvent(TEvent* event) = 0;
    virtual bool CreateMainWindow() = 0;
    virtual void InitSound() = 0;

    virtual void SetWindowTitle(const TString& title) = 0;
    virtual TString GetWindowTitle() const = 0;
    virtual bool IsForeground() const = 0;
    virtual bool IsFullscreen() const = 0;
    virtual void GetDisplayInfo(int* width, int* height, bool* fullScreen) const = 0;
    virtual void InitDisplay(int width, int height, int flags) = 0;
    virtual bool IsReadyToDraw() const = 0;
    virtual void ReportOutOfVideoMemory() = 0;

    virtual void SetCursor(const std::shared_ptr<TTexture>& texture, int hotSpotX, int hotSpotY) = 0;
    virtual void ShowCursor(bool visible) = 0;
    virtual bool IsCursorVisible() const = 0;

    virtual int OpenURL(const char* url) = 0;
    virtual bool StringToClipboard(const TString& text) = 0;
    virtual TString GetClipboardText() = 0;

    virtual uint32_t Random() = 0;
    virtual TTaskList& Tasks() = 0;

    virtual TWindowManager* GetWindowManager() const = 0;
    virtual TAssetManager* GetAssetManager() const = 0;
    virtual TSoundManager* GetSoundManager() const = 0;
    virtual TStringTable* GetStringTable() const = 0;
    virtual TString GetGameName() const = 0;
    virtual TString GetVersion() const = 0;

    virtual bool IsEmbedded() const = 0;
    virtual float GetViewportScale() const = 0;
};
