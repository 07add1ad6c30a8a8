// Program entry: the arguments become the engine's one command-line string.

#include "main/GameMain.h"
#include "platform/CommandLine.h"

int main(int argc, char** argv) {
    const TString commandLine = BuildCommandLine(argc, argv);
    return GameEntry(commandLine.CStr());
}
