#pragma once

// The program block: formats, single instance, the data modules and the main window in
// their order, then the message loop. Ends the process with its exit code once all is closed.
[[noreturn]] void RunTelvoro(int argc, char *argv[]);
