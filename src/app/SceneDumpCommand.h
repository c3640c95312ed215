#pragma once
#include <ostream>

#include "platform/FieldDecl.h"

// The loaded tree of every template and scene as canonical JSON: each object with its name,
// tag, layer, activity, transform and components, each component with the fields whose value
// differs from the type's default. References read as the path of their target, so two file
// layouts that load the same objects give the same text.
Json DumpLoadedTrees(std::string& error);

// `zelvo scene dump`: prints DumpLoadedTrees; exit 1 naming the first bad file.
int RunSceneDump(std::ostream& out, std::ostream& err);
