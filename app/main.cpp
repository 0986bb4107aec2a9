/*
 * Passes the command line to RunTelvoro; main returns zero implicitly.
 */
#include "app/startup.h"

int main(int argc, char *argv[])
{
    RunTelvoro(argc, argv);
}
