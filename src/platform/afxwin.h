// Everything of the window layer in one include.
#pragma once

#include "platform/controls.h"
#include "platform/crt.h"
#include "platform/desktop.h"
#include "platform/dialog.h"
#include "platform/dispatch.h"
#include "platform/filedialog.h"
#include "platform/input.h"
#include "platform/propsheet.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/window.h"
#include "platform/winapp.h"
#include "platform/wnd.h"
