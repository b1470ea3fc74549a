#pragma once

#include "ListModuleTable.h"

#include <QString>

// The list module (ListModuleTable.h), loaded at the first list dropped, from
// the window program's own folder and nowhere else: a search path would let
// any folder on it put code into the window. It stays loaded from then on.

// The module's file name, as built and installed beside the window program.
QString listModuleFileName();

// The folder the module is looked for in: the window program's own, unless
// a test has named another (an empty name gives back the program's).
QString listModuleFolder();
void setListModuleFolder(const QString &folder);

// The module's table, loaded if need be; none, with why in French in
// `error`, for a module that is missing, does not load or is of another
// version. A failed load is tried again at the next list.
const TempolixLists *loadListModule(QString &error);
