#pragma once
// Plays one movie in the vector-movie player control laid over the game
// window, driven by the window script (start, ask whether it still plays,
// stop). Movie texts can be translated by pushing string-table texts into
// the movie's variables.
//
// The host reaches the control only through TFlashDispatch, member by
// member. No player control exists on this platform: without a dispatch
// factory every start fails, and the game carries on without the movie.

#include <memory>
#include <vector>

#include "base/TString.h"

class TStringTable;

// A value passed to or read from the control.
struct TFlashValue {
    enum Kind { kNone, kString, kBool, kInt } kind = kNone;
    TString text;
    bool flag = false;
    int number = 0;
};

// The control's automation interface, by member name.
class TFlashDispatch {
public:
    virtual ~TFlashDispatch() = default;
    // Calls a method with string arguments (first argument first); a result
    // is stored when result is not null.
    virtual bool Invoke(const TString& member, const std::vector<TString>& args, TFlashValue* result) = 0;
    virtual bool PutProperty(const TString& member, const TFlashValue& value) = 0;
    virtual bool GetProperty(const TString& member, TFlashValue* value) = 0;
};

// Creates the control over the game window; null when it cannot be made.
using TFlashDispatchFactory = std::unique_ptr<TFlashDispatch> (*)();

class TFlashHost {
public:
    explicit TFlashHost(const TString& movieName);
    // Stop, then frees everything.
    ~TFlashHost();
    TFlashHost(const TFlashHost&) = delete;
    TFlashHost& operator=(const TFlashHost&) = delete;

    // Where controls come from (null: nowhere, as on this platform).
    static void SetDispatchFactory(TFlashDispatchFactory factory);

    // True when the movie plays. False when "dxbroken" is set, the control
    // cannot be made, it is older than the minimum major version (6 with
    // translate, else 4, raised by "flashmajorversion") or the movie does
    // not load; what was created is torn down again.
    bool Start(bool translate, bool allowInput);
    bool IsPlaying();
    // Releases the control and restores the cursor; safe to call again.
    void Stop();

    // The texts pushed into a translated movie (default: the platform's).
    void SetStringTable(const TStringTable* table) { mStrings = table; }

    // Member access of the control.
    bool CallMethod(const char* member, const char* arg1, const char* arg2, TString* result);
    bool AccessProperty(const char* member, bool put, const char* stringValue, bool* boolValue, int* intValue);
    // The control's major version, 0 on failure.
    int GetFlashVersion();

    bool HasBlocker() const { return mControl.blocker; }
    bool IsInputAllowed() const { return mControl.inputAllowed; }

private:
    struct Control {
        std::unique_ptr<TFlashDispatch> dispatch;
        bool blocker = false;  // input stays with the game under a covering window
        bool savedCursorVisible = true;
        bool inputAllowed = false;
        int layoutWidth = 0;
        int layoutHeight = 0;
    };
    bool LoadMovie(bool translate);
    const TStringTable* Strings() const;
    void RestoreCursor();

    TString mMovieName;
    Control mControl;
    const TStringTable* mStrings = nullptr;
};
