// The window's words for a refused install start (InstallFlow::Refusal),
// in the language the window shows.
#pragma once
#include "flow/install_flow.h"

InstallFlow::RefusalTexts WindowRefusalTexts();
