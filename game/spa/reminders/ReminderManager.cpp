#include "game/spa/reminders/ReminderManager.h"

#include <algorithm>

#include "base/TClock.h"
#include "fs/TStringTable.h"
#include "game/core/widgets/WindowHelpers.h"
#include "gui/TModalWindow.h"
#include "gui/TText.h"
#include "gui/TWindowManager.h"
#include "gui/WidgetServices.h"
#include "script/TLuaBinding.h"

namespace QVR::Tovereld2 {

namespace {

uint32_t DelayMs(const ReminderDefinition& definition) {
    return static_cast<uint32_t>(definition.delay) * 1000u;
}

}  // namespace

ReminderManager::ReminderManager(TClock* clock) : mClock(clock), mBindings(std::make_unique<TLuaBindings>()) {
    const TStringTable* strings = WidgetStringTable();
    for (const ReminderRow& row : kReminderRows) {
        ReminderDefinition& d = mDefinitions[row.event];
        d.text = strings ? strings->GetString(row.label) : TString();
        d.repeatCount = row.repeatCount;
        d.cancelEvent = row.cancelEvent;
        d.delay = row.delay;
    }
    BindScriptFunctions();
}

ReminderManager::~ReminderManager() { mBindings->Revoke(); }

uint32_t ReminderManager::Now() const { return mClock ? static_cast<uint32_t>(mClock->GetTime()) : 0u; }

const ReminderCounter* ReminderManager::GetCounter(ReminderEvent cancelEvent) const {
    auto it = mCounters.find(cancelEvent);
    return it != mCounters.end() ? &it->second : nullptr;
}

void ReminderManager::Trigger(ReminderEvent event, const Core::Entity* entity) {
    // A hint whose job this event did goes with it: a table given its jar
    // no longer needs "the table waits".
    TWindow* open = FindReminderWindow();
    if (open && open == mShown.window && event == mShown.cancelEvent && (!mShown.entity || entity == mShown.entity))
        CloseReminderWindow();
    // Every pending reminder this event cancels for the entity goes: a
    // customer waiting to pay may have reported its event many times.
    mCounters.erase(event);
    mPending.remove_if([&](const PendingReminder& p) { return p.cancelEvent == event && p.entity == entity; });

    auto found = mDefinitions.find(event);
    if (found == mDefinitions.end()) return;
    const ReminderDefinition& definition = found->second;

    if (definition.repeatCount == 0) {
        // One pending reminder per event and entity: a report repeated every
        // frame must not pile up hints.
        const bool pending = std::any_of(mPending.begin(), mPending.end(), [&](const PendingReminder& p) {
            return p.event == event && p.entity == entity;
        });
        if (!pending) mPending.push_back({entity, event, definition.cancelEvent, Now() + DelayMs(definition)});
        return;
    }

    auto counter = mCounters.try_emplace(definition.cancelEvent, ReminderCounter{event, 1}).first;
    if (counter->second.event != event) return;
    if (++counter->second.count <= definition.repeatCount) return;
    // With a hint open the counter stays full: the next report tries again.
    if (FindReminderWindow()) return;
    // A counted hint is cancelled by any entity's report.
    if (ShowHint(definition.text)) mShown = {FindReminderWindow(), definition.cancelEvent, nullptr, event, entity};
    mCounters.erase(counter);
}

void ReminderManager::Update(uint32_t now) {
    if (mSituation) {
        TWindow* open = FindReminderWindow();
        if (open && open == mShown.window && !mSituation(mShown.event, mShown.reporter)) CloseReminderWindow();
        mPending.remove_if([this](const PendingReminder& p) { return !mSituation(p.event, p.entity); });
    }
    if (FindReminderWindow()) return;
    auto due = std::find_if(mPending.begin(), mPending.end(), [now](const PendingReminder& p) { return p.dueTime <= now; });
    if (due == mPending.end()) return;
    auto found = mDefinitions.find(due->event);
    if (found == mDefinitions.end()) return;
    if (ShowHint(found->second.text))
        mShown = {FindReminderWindow(), due->cancelEvent, due->entity, due->event, due->entity};
    // It stays pending and comes back every delay until it is cancelled.
    due->dueTime = now + DelayMs(found->second);
}

TWindow* ReminderManager::FindHintWindow(const char* name) {
    TWindowManager* wm = GetWindowManager();
    TModalWindow* top = wm ? wm->GetTopModal() : nullptr;
    return top ? top->FindChild(name) : nullptr;
}

TWindow* ReminderManager::FindReminderWindow() { return FindHintWindow(kWindowName); }

TWindow* ReminderManager::OpenHintWindow(const char* script, const char* name, const TString& text) {
    TWindowManager* wm = GetWindowManager();
    TModalWindow* top = wm ? wm->GetTopModal() : nullptr;
    if (!top) return nullptr;
    wm->RunScriptFile(top, script);
    TWindow* window = FindHintWindow(name);
    if (!window) return nullptr;
    TWindow* label = window->FindChild(kTextName);
    if (label && label->IsKindOf(&TText::kClass)) static_cast<TText*>(label)->SetLabel(text);
    return window;
}

bool ReminderManager::ShowHint(const TString& text) {
    TWindow* window = OpenHintWindow(kWindowScript, kWindowName, text);
    if (!window) return false;
    window->SetPosition(512 - window->Width() / 2, 384 - window->Height() / 2);
    return true;
}

void ReminderManager::CloseReminderWindow() {
    TWindow* window = FindReminderWindow();
    if (!window) return;
    Core::DestroyWindowLater(window);
}

void ReminderManager::DestroyReminderWindow() {
    // The hint lives inside the game's own modal window: popping the top
    // modal window would close the game screen with it.
    CloseReminderWindow();
}

}  // namespace QVR::Tovereld2
