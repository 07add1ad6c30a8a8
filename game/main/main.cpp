// Program entry: the arguments become the engine's one command-line string.

#include "base/CommandLine.h"
#include "game/main/GameMain.h"

int main(int argc, char** argv) {
    const TString commandLine = BuildCommandLine(argc, argv);
    return GameEntry(commandLine.CStr());
}
