/*
 * Defines the two window pointers; each stays null until assigned.
 */
#include "app/forms.h"

TfrmMain *frmMain = nullptr;
TfrmSplash *frmSplash = nullptr;
