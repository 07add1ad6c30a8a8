/*
 * Passes the platform facade's calls on to its host. Most instance methods use the host without a
 * check, so it must be attached before they are called. The timer, PostQuit and the cursor
 * visibility, embedding and scale queries also have an answer without one, and the restore tasks
 * are kept in the facade itself.
 */
#include "base/TPlatform.h"

#include "base/MachineId.h"
#include "base/PlatformClock.h"
#include "base/TPlatformHost.h"

namespace {

// A plain pointer that nothing here deletes; the static calls reach the host through it.
TPlatform* gInstance = nullptr;
TPlatform::PauseTotalSource gPauseTotal = nullptr;

}  // namespace

void TPlatform::SetInstance(TPlatform* platform) { gInstance = platform; }

TPlatform* TPlatform::GetInstance() { return gInstance; }

unsigned TPlatform::GetTimer() {
    const uint32_t now = PlatformTicks();
    const unsigned held = gPauseTotal ? gPauseTotal() : 0u;
    if (!gInstance || !gInstance->host) {
        // Initialised by the first call that gets here, so fallback time counts from that call:
        // first reached at tick 5000, it reads 200 at tick 5200 when nothing was held. Unsigned
        // subtraction keeps the difference right when the tick counter wraps.
        static const uint32_t processStart = now;
        return now - processStart - held;
    }
    // With a host attached its own count takes over, so readings from before and after the switch
    // need not share an origin.
    return gInstance->host->EngineTime() - held;
}

void TPlatform::SetPauseTotalSource(PauseTotalSource source) { gPauseTotal = source; }

void TPlatform::Sleep(unsigned ms) { PlatformSleep(ms); }

// The exit code is ignored, and without a host the request is dropped.
void TPlatform::PostQuit(int /*code*/) {
    if (gInstance && gInstance->host) gInstance->host->PostQuit();
}

void TPlatform::GetEvent(TEvent* event) { host->GetEvent(event); }
bool TPlatform::CreateMainWindow() { return host->CreateMainWindow(); }
void TPlatform::InitSound() { host->InitSound(); }

void TPlatform::SetWindowTitle(const TString& title) { host->SetWindowTitle(title); }
TString TPlatform::GetWindowTitle() const { return host->GetWindowTitle(); }
bool TPlatform::IsForeground() const { return host->IsForeground(); }
bool TPlatform::IsFullscreen() const { return host->IsFullscreen(); }
void TPlatform::GetDisplayInfo(int* width, int* height, bool* fullScreen) const {
    host->GetDisplayInfo(width, height, fullScreen);
}
void TPlatform::InitDisplay(int width, int height, int flags) { host->InitDisplay(width, height, flags); }
bool TPlatform::IsReadyToDraw() const { return host->IsReadyToDraw(); }
void TPlatform::ReportOutOfVideoMemory() { host->ReportOutOfVideoMemory(); }

void TPlatform::SetCursor(const std::shared_ptr<TTexture>& texture, int hotSpotX, int hotSpotY) {
    host->SetCursor(texture, hotSpotX, hotSpotY);
}
void TPlatform::ShowCursor(bool visible) { host->ShowCursor(visible); }
// Without a host the cursor counts as visible.
bool TPlatform::IsCursorVisible() const { return host ? host->IsCursorVisible() : true; }

int TPlatform::OpenURL(const char* url) { return host->OpenURL(url); }
bool TPlatform::StringToClipboard(const TString& text) { return host->StringToClipboard(text); }
TString TPlatform::GetClipboardText() { return host->GetClipboardText(); }

uint32_t TPlatform::Random() { return host->Random(); }

// These tasks live in the host's list, so both adding and removing need the host.
void TPlatform::AddTask(TTask* task) { host->Tasks().Add(task); }
bool TPlatform::RemoveTask(TTask* task) { return host->Tasks().Remove(task); }
TTaskList& TPlatform::GetTaskList() { return host->Tasks(); }
// Uses the facade's own list and therefore works before a host is attached.
void TPlatform::AddRestoreTask(TTask* task) { mRestoreTasks.Add(task); }
bool TPlatform::RemoveRestoreTask(TTask* task) { return mRestoreTasks.Remove(task); }

TWindowManager* TPlatform::GetWindowManager() const { return host->GetWindowManager(); }
TAssetManager* TPlatform::GetAssetManager() const { return host->GetAssetManager(); }
TSoundManager* TPlatform::GetSoundManager() const { return host->GetSoundManager(); }
TStringTable* TPlatform::GetStringTable() const { return host->GetStringTable(); }
TString TPlatform::GetGameName() const { return host->GetGameName(); }
TString TPlatform::GetVersion() const { return host->GetVersion(); }

bool TPlatform::IsEmbedded() const { return host && host->IsEmbedded(); }
float TPlatform::GetViewportScale() const { return host ? host->GetViewportScale() : 1.0f; }

// The leading :: picks the free function; without it this method would call itself.
void TPlatform::CreateGuid(uint32_t out[4]) { ::CreateGuid(out); }
