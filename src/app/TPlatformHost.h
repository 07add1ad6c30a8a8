/*
 * Declares one class that serves two interfaces, so that the facade and the display layer reach
 * the same TPlatformData through a single pointer; it caches nothing, and answers follow the data
 * at the moment of the call.
 */
#pragma once
// The facade's host over the platform layer: forwards the facade's calls and
// the display layer's questions to TPlatformData. Built and owned by the
// facade's constructor.

#include "base/TPlatformHost.h"
#include "graphics/TDisplayPlatform.h"

class TPlatformData;

// The facade keeps this object as a TPlatformHost pointer and casts it back to this type to delete
// it, so the cast there must change if another host class is ever used.
class TPlatformDataHost final : public TPlatformHost, public TDisplayPlatform {
public:
    // The pointer is stored unchecked and later dereferenced without a test, so it must not be
    // null.
    explicit TPlatformDataHost(TPlatformData* data) : mData(data) {}

    // TPlatformHost
    uint32_t EngineTime() const override;
    void PostQuit() override;
    void GetEvent(TEvent* event) override;
    bool CreateMainWindow() override;
    void InitSound() override;
    void SetWindowTitle(const TString& title) override;
    TString GetWindowTitle() const override;
    bool IsForeground() const override;
    bool IsFullscreen() const override;
    void GetDisplayInfo(int* width, int* height, bool* fullScreen) const override;
    void InitDisplay(int width, int height, int flags) override;
    bool IsReadyToDraw() const override;
    void ReportOutOfVideoMemory() override;
    void SetCursor(const std::shared_ptr<TTexture>& texture, int hotSpotX, int hotSpotY) override;
    void ShowCursor(bool visible) override;
    bool IsCursorVisible() const override;
    int OpenURL(const char* url) override;
    bool StringToClipboard(const TString& text) override;
    TString GetClipboardText() override;
    uint32_t Random() override;
    // Returns the platform data's own list, not a copy; the reference ends with that object.
    TTaskList& Tasks() override;
    TWindowManager* GetWindowManager() const override;
    TAssetManager* GetAssetManager() const override;
    TSoundManager* GetSoundManager() const override;
    TStringTable* GetStringTable() const override;
    TString GetGameName() const override;
    TString GetVersion() const override;
    bool IsEmbedded() const override;
    float GetViewportScale() const override;

    // TDisplayPlatform
    SDL_Window* GetMainWindow() override;
    void ReadEnvironment(TDisplayEnvironment& env) override;
    // Takes the mouse-poll mutex, which is not recursive, so a thread already holding it must not
    // call this.
    void SetDisplay(TPlatformDisplay* display) override;
    TPlatformDisplay* GetDisplay() override;
    void MarkDisplayResetPending() override;

private:
    // Borrowed: the facade deletes the data just before this host, and no method may run in
    // between.
    TPlatformData* mData;
};
