#pragma once

// The main window's 100-ms timer asked for the stage its next tick runs:
// how a part of the lists that ends with the current list to bring forward
// says so, without holding the window.

#include "contracts/timerstage.h"

#include <functional>

using TimerStageRequest = std::function<void(TimerStage stage)>;
