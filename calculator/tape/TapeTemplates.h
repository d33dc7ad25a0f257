// The dialog templates of the tape's commands: FILE_DLG (the file-name dialog of Open, Save and
// Save As) and HIST_CONFIG_DLG (the tape configuration). Plain data; the calculator registers
// them with its other resources.
#pragma once

#include "windows.h"

extern const DLGTEMPLATE fileDialogTemplate;        // "FILE_DLG"
extern const DLGTEMPLATE tapeConfigDialogTemplate;  // "HIST_CONFIG_DLG"

// Both templates under their resource names, ready for a RESOURCETABLE.
extern const NAMEDDIALOG tapeDialogs[];
extern const int tapeDialogCount;
