#pragma once
// The core tests name the scripted user ScriptedDialogs.

#include "RecordingDialogs.h"
