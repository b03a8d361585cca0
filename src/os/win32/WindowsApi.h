// The system's headers for the Windows backends. The component layer's constants are declared
// first (ui/Types.h names them as the system does: MB_OK, IDOK, GB2312_CHARSET — the system's
// macros of those names then stand for the same values), and the macros that would rename our
// own functions (MessageBox, DeleteFile, FindResource, ReplaceFile) are taken back.
#pragma once

#include "ui/Types.h"

// clang-format off
#include <winsock2.h>
#include <windows.h>
// clang-format on

#undef MessageBox
#undef DeleteFile
#undef FindResource
#undef ReplaceFile
