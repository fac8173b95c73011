// Everything of the window layer in one include.
#pragma once

#include "platform/ui/controls.h"
#include "platform/base/crt.h"
#include "platform/ui/desktop.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dispatch.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/input.h"
#include "platform/ui/propsheet.h"
#include "platform/base/registry.h"
#include "platform/ui/resources.h"
#include "platform/ui/window_object.h"
#include "platform/ui/winapp.h"
#include "platform/ui/cwnd.h"
