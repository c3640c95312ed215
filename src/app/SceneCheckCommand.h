#pragma once
#include <ostream>

// `zelvo scene check`: loads every scene and template file; the first bad one fails (exit 1)
// with file, object path and field.
int RunSceneCheck(std::ostream& out, std::ostream& err);
