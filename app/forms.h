#pragma once

class TfrmMain;
class TfrmSplash;

// The program's two windows, set at start-up and kept until the program ends.
extern TfrmMain *frmMain;
extern TfrmSplash *frmSplash;
