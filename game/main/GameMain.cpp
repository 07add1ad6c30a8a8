#include "main/GameMain.h"

#include "core/TEvent.h"
#include "core/TPlatform.h"
#include "platform/PlatformMain.h"

int GameEntry(const char* commandLine) {
    TPlatform::SetConfig("gamename", "tovereld2");
    TPlatform::SetConfig("publisher", "qvr");
    return PlatformMain(commandLine, GameMain, false);
}

int GameMain(TPlatform* platform, const char*) {
    platform->InitDisplay(480, 360, 0);
    TEvent event;
    platform->GetEvent(&event);
    for (;;) {
        if (event.type == kEventQuit) break;
        // Without a confirmation window a close request ends the game.
        if (event.type == kEventClose) break;
        platform->GetEvent(&event);
    }
    return 0;
}
