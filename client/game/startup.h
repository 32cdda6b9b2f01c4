#pragma once
// The program block: creates the twelve windows in their order and runs the message loop.
int ClientStartup(int argc, char** argv);
