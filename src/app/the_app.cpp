// The one global application object of the program.
#include "app/npc_app.h"

CNPCApp theApp;
