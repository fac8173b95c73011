// The application object: takes the start-up path from the command line and runs the main window as
// the program's only loop.
#pragma once

#include "platform/ui/winapp.h"

class CNPCApp : public CWinApp {
public:
    CNPCApp();

    // Runs the main window modally; returns FALSE, so the program ends when that window closes.
    BOOL InitInstance() override;

    DECLARE_MESSAGE_MAP()
};

// The program's one application object (defined in the_app.cpp; only the executable refers to it).
extern CNPCApp theApp;
