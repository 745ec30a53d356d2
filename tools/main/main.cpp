/*
 * Hands the command line to RunCli and returns its result as the exit code.
 */
#include "tools/Cli.h"

int main(int argc, char** argv) {
    return Tools::RunCli(argc, argv);
}
