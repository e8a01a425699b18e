#pragma once
// The rights-only actions this library adds through the framework's hook FOnGerarPrincActionMods:
// actions that exist only to carry a right of a framework tool (tag 3, no execute handler).
#include "common/kernel/Action.h"

void GerarActionsDireitos(fw::TnActionList& AActionList);
