// folkrin-npc: the command-line tool for character files.

#include "cli/npc_tool.h"
#include "platform/base/stdio_stream.h"
#include "platform/base/system.h"

int main(int argc, char** argv) {
    // The output bytes as they are, so that the JSON is the same on every system.
    sys::WriteStandardStreamsAsBytes();
    // A file-size limit makes the write fail with an error, so the failed save is cleaned up,
    // instead of ending the program with a half-written temporary file.
    sys::WritesPastSizeLimitFail();
    StdioStream out(stdout), err(stderr);
    return RunNpcTool(sys::Arguments(argc, argv), out, err);
}
