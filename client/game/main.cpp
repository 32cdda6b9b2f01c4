/*
 * Program entry point; all startup work is handed to ClientStartup.
 */
#include "startup.h"

int main(int argc, char** argv) { return ClientStartup(argc, argv); }
