#pragma once

// The program block: formats, single instance, the data modules and the main window in
// their order, then the message loop. Returns the process's exit code.
int RunTelvoro(int argc, char *argv[]);
