/*
 * Plays a movie over the game through a dispatch object made by a registered factory. Start hides
 * the cursor, creates the dispatch, checks the player version and loads the movie, and undoes
 * these steps if one fails. LoadMovie can fill the movie's text variables from the string table
 * before playing. CallMethod and AccessProperty carry calls to the dispatch and fail when there is
 * none. Stop, also run by the destructor, drops the dispatch and gives drawing, input and the
 * cursor back to the game.
 */
#include "gui/TFlashHost.h"

#include <unistd.h>

#include <cstring>

#include "base/DebugLog.h"
#include "base/TPlatform.h"
#include "fs/DataFolders.h"
#include "fs/TStringTable.h"
#include "gui/TWindowManager.h"

namespace {

TFlashDispatchFactory gFactory = nullptr;

constexpr int kMaxPath = 260;
constexpr char kFlashPrefix[] = "FLASH_";

bool PlatformCursorVisible() {
    TPlatform* platform = TPlatform::GetInstance();
    return platform ? platform->IsCursorVisible() : true;
}

void ShowPlatformCursor(bool visible) {
    if (TPlatform* platform = TPlatform::GetInstance()) platform->ShowCursor(visible);
}

bool FileExists(const TString& path) { return !path.IsEmpty() && access(path.CStr(), F_OK) == 0; }

}  // namespace

TFlashHost::TFlashHost(const TString& movieName) : mMovieName(movieName) {
    // Saved here as well as in Start, so that a Stop without a Start has a cursor state to
    // restore.
    mControl.savedCursorVisible = PlatformCursorVisible();
}

TFlashHost::~TFlashHost() { Stop(); }

void TFlashHost::SetDispatchFactory(TFlashDispatchFactory factory) { gFactory = factory; }

const TStringTable* TFlashHost::Strings() const {
    if (mStrings) return mStrings;
    TPlatform* platform = TPlatform::GetInstance();
    return platform ? platform->GetStringTable() : nullptr;
}

void TFlashHost::RestoreCursor() { ShowPlatformCursor(mControl.savedCursorVisible); }

bool TFlashHost::Start(bool translate, bool allowInput) {
    if (TPlatform::GetConfig("dxbroken").ToInt() != 0) return false;
    mControl.savedCursorVisible = PlatformCursorVisible();
    ShowPlatformCursor(false);
    if (!gFactory) {
        // No player control to host here.
        RestoreCursor();
        return false;
    }
    if (TPlatform* platform = TPlatform::GetInstance()) {
        bool fullScreen = false;
        platform->GetDisplayInfo(&mControl.layoutWidth, &mControl.layoutHeight, &fullScreen);
    }
    int minimum = translate ? 6 : 4;
    const TString required = TPlatform::GetConfig("flashmajorversion");
    // The setting can raise the minimum but not lower it: with translation, 5 still requires 6,
    // while 8 requires 8.
    if (!required.IsEmpty() && required.ToInt() > minimum) minimum = required.ToInt();

    mControl.blocker = !allowInput;
    mControl.dispatch = gFactory();
    // The order matters: the version query needs a dispatch, and the movie is loaded only into a
    // player that is new enough. GetFlashVersion answers 0 on failure, which is below either
    // minimum.
    if (!mControl.dispatch || GetFlashVersion() < minimum || !LoadMovie(translate)) {
        mControl.dispatch.reset();
        mControl.blocker = false;
        RestoreCursor();
        return false;
    }
    // Recorded only after success, so Stop releases the movie's input only if Start took it.
    mControl.inputAllowed = allowInput;
    // Drawing and cursor polling pause while the movie covers the game; with
    // input the event pump leaves mouse buttons to the movie.
    if (TWindowManager* wm = GetWindowManager()) {
        wm->SetMoviePlaying(true);
        if (allowInput) wm->SetMovieTakesInput(true);
    }
    return true;
}

bool TFlashHost::LoadMovie(bool translate) {
    TString path = GetFullPath((TString("assets/") + mMovieName).Substr(0, kMaxPath));
    // The assets folder is tried first, then the name as given.
    if (!FileExists(path)) path = GetFullPath(mMovieName);
    if (!FileExists(path)) return false;
    if (!AccessProperty("Movie", true, path.CStr(), nullptr, nullptr)) return false;
    bool loop = false;
    if (!AccessProperty("Loop", true, nullptr, &loop, nullptr)) return false;
    if (!translate) return true;

    // The movie is held while its texts are set, and the Play call at the end lets it run on.
    if (!CallMethod("Stop", nullptr, nullptr, nullptr)) return false;
    const TStringTable* strings = Strings();
    TString names;
    if (CallMethod("GetVariable", "textvarnames", nullptr, &names)) {
        // Names each end with ";"; a last name without one is ignored.
        int start = 0;
        // For "title;start;" the first separator is at 5, giving "title", and the search resumes
        // at 6 and gives "start" at 11. Without a string table each variable is set to an empty
        // text.
        for (int end; (end = names.Find(';', 0, start)) >= 0; start = end + 1) {
            const TString name = names.Substr(start, end - start);
            const TString text = strings ? strings->GetString(name) : TString();
            CallMethod("SetVariable", name.CStr(), text.CStr(), nullptr);
        }
    }
    if (strings) {
        std::vector<TString> labels;
        strings->ExportFlashStrings(labels);
        const int prefix = static_cast<int>(strlen(kFlashPrefix));
        for (const TString& label : labels) {
            if (strncmp(label.CStr(), kFlashPrefix, static_cast<size_t>(prefix)) != 0) continue;
            // The variable is named without the prefix but the text is looked up with it:
            // FLASH_TITLE fills TITLE. These come second, so they replace a text of the same name
            // set above.
            CallMethod("SetVariable", label.Substr(prefix).CStr(), strings->GetString(label).CStr(), nullptr);
        }
    }
    return CallMethod("Play", nullptr, nullptr, nullptr);
}

bool TFlashHost::IsPlaying() {
    bool playing = false;
    if (!AccessProperty("Playing", false, nullptr, &playing, nullptr)) return false;
    return playing;
}

void TFlashHost::Stop() {
    mControl.dispatch.reset();
    TWindowManager* wm = GetWindowManager();
    if (wm) wm->SetMoviePlaying(false);
    mControl.blocker = false;
    if (wm && mControl.inputAllowed) wm->SetMovieTakesInput(false);
    mControl.inputAllowed = false;
    RestoreCursor();
}

bool TFlashHost::CallMethod(const char* member, const char* arg1, const char* arg2, TString* result) {
    if (!mControl.dispatch || !member) return false;
    std::vector<TString> args;
    if (arg1) args.emplace_back(arg1);
    // A second argument counts only when there is a first, so the positions cannot shift.
    if (arg1 && arg2) args.emplace_back(arg2);
    TFlashValue value;
    if (!mControl.dispatch->Invoke(member, args, result ? &value : nullptr)) return false;
    if (result) *result = value.kind == TFlashValue::kString ? value.text : TString();
    return true;
}

bool TFlashHost::AccessProperty(const char* member, bool put, const char* stringValue, bool* boolValue,
                                int* intValue) {
    if (!mControl.dispatch || !member) return false;
    TFlashValue value;
    if (put) {
        if (stringValue) {
            value.kind = TFlashValue::kString;
            value.text = stringValue;
        } else if (boolValue) {
            value.kind = TFlashValue::kBool;
            value.flag = *boolValue;
        } else if (intValue) {
            value.kind = TFlashValue::kInt;
            value.number = *intValue;
        } else {
            return false;
        }
        return mControl.dispatch->PutProperty(member, value);
    }
    if (!mControl.dispatch->GetProperty(member, &value)) return false;
    // Only a pointer matching the returned kind is written, and the call still succeeds on a
    // mismatch. Callers must therefore set a default first, as IsPlaying does.
    if (value.kind == TFlashValue::kInt && intValue) *intValue = value.number;
    if (value.kind == TFlashValue::kBool && boolValue) *boolValue = value.flag;
    return true;
}

int TFlashHost::GetFlashVersion() {
    if (!mControl.dispatch) return 0;
    TFlashValue value;
    if (!mControl.dispatch->Invoke("FlashVersion", {}, &value) || value.kind != TFlashValue::kInt) return 0;
    // The major version sits in bits 16 to 23, so 0x00090000 gives 9.
    return (value.number >> 16) & 0xFF;
}
