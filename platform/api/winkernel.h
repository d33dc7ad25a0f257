// KERNEL services: version, clock, modules, profile files, program start, global memory,
// atoms and strings.
#pragma once

#include "wintypes.h"

struct OFSTRUCT {
  BYTE cBytes;
  BYTE fFixedDisk;
  WORD nErrCode;
  char szPathName[260];
};

// Windows 3.10: major version 3 in the low byte of the low word, minor 10 in its high byte.
DWORD GetVersion();
// Milliseconds. On the headless and script displays a clock that tests advance.
DWORD GetCurrentTime();
DWORD GetTickCount();

// The running program's task; a task is a program as long as it runs (here its process).
HTASK GetCurrentTask();
// Whether that program still runs.
BOOL IsTask(HTASK task);

UINT GetWindowsDirectory(LPSTR buffer, UINT size);
UINT GetSystemDirectory(LPSTR buffer, UINT size);
// The running program's DOS name (on Z: when it lies outside the drives).
int GetModuleFileName(HINSTANCE instance, LPSTR buffer, int size);

int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size);
UINT GetProfileInt(LPCSTR section, LPCSTR key, int defaultValue);
BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value);
int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size,
                            LPCSTR fileName);
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR fileName);
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);

// Starts a program directly (never through a shell); below 32 is an error code.
UINT WinExec(LPCSTR commandLine, UINT showCommand);

HFILE OpenFile(LPCSTR fileName, OFSTRUCT* info, UINT style);
// Closes a file that OpenFile opened; 0 on success, HFILE_ERROR otherwise.
HFILE _lclose(HFILE file);

// On this platform a procedure is directly callable: the instance is the address itself.
FARPROC MakeProcInstance(FARPROC procedure, HINSTANCE instance);
void FreeProcInstance(FARPROC procedure);

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
HGLOBAL GlobalReAlloc(HGLOBAL memory, DWORD bytes, UINT flags);
void* GlobalLock(HGLOBAL memory);
BOOL GlobalUnlock(HGLOBAL memory);
// 0 when freed; the handle itself when it could not be.
HGLOBAL GlobalFree(HGLOBAL memory);
DWORD GlobalSize(HGLOBAL memory);
UINT GlobalFlags(HGLOBAL memory);

ATOM GlobalAddAtom(LPCSTR name);
ATOM GlobalDeleteAtom(ATOM atom);
ATOM GlobalFindAtom(LPCSTR name);
UINT GlobalGetAtomName(ATOM atom, LPSTR buffer, int size);

int lstrcmp(LPCSTR a, LPCSTR b);
int lstrcmpi(LPCSTR a, LPCSTR b);
LPSTR lstrcpy(LPSTR destination, LPCSTR source);
LPSTR lstrcat(LPSTR destination, LPCSTR source);
int lstrlen(LPCSTR text);
// Formats into a buffer of at most 1024 bytes, as Windows does; never writes more.
int wsprintf(LPSTR buffer, LPCSTR format, ...);
// Bounded form for callers that know their buffer's size.
int wsnprintf(LPSTR buffer, int size, LPCSTR format, ...);

// The program's own entry, called by the platform once the display and session are ready.
int PASCAL WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand);
