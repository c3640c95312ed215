#pragma once
#include <ostream>

// The window and its sound are a program of their own beside this one, so a headless run loads
// none of their libraries. Replaces this process with it, on the same arguments; returns (1) only
// when it cannot be started.
int StartWindowProgram(const char* program, char** argv, std::ostream& err);
