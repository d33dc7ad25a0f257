// File operations on DOS names ("C:\WINDOWS\TAPE.SR", "A:\PACKING.LST", "/tmp/x"): the platform's
// versions of the C library calls, which map drives, both separators and case as users of
// Windows programs on Linux expect. Product code never opens a user-visible name by itself.
#pragma once

#include <cstdio>

#include "wintypes.h"

// fopen with a stdio mode; null on failure.
FILE* DosOpen(LPCSTR dosName, LPCSTR mode);
// 0 on success, as the C library's calls.
int DosRename(LPCSTR fromDosName, LPCSTR toDosName);
int DosRemove(LPCSTR dosName);
int DosMakeDirectory(LPCSTR dosName);
BOOL DosExists(LPCSTR dosName);
BOOL DosIsDirectory(LPCSTR dosName);

// Atomic replacement of a file: write to the stream that DosBeginReplace gives, then
// DosCommitReplace flushes it to disk and puts it in place of dosName in one step (TRUE), or
// removes it and leaves the old file whole when anything failed (FALSE, errno kept).
// DosAbandonReplace drops the new content. A crash in between never leaves half a file.
struct DosReplacement;
DosReplacement* DosBeginReplace(LPCSTR dosName);
FILE* DosReplacementStream(DosReplacement* replacement);
BOOL DosCommitReplace(DosReplacement* replacement);
void DosAbandonReplace(DosReplacement* replacement);
