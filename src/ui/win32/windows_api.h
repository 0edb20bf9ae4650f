#pragma once

// The Win32 API for the window's files. windows.h names MessageBoxA or MessageBoxW "MessageBox"
// through a macro, which would rename the window's own MessageBox interface in these files only;
// the window calls MessageBoxW by its own name.
#include <windows.h>
#undef MessageBox
