#include "app/startup.h"

int main(int argc, char *argv[])
{
    return RunTelvoro(argc, argv);
}
