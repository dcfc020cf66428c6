#pragma once

// Running instances of a program for the current user.

#include <QString>

namespace platform::instance {

// True when another process of the program named appName already runs for
// this user. Every process that asks also registers itself as running, for
// the rest of its life; a process that crashed holds nothing (the lock goes
// with the process).
bool previousInstanceRunning(const QString& appName);

// This process no longer counts as a running instance of appName (it ends
// without a window): a later start takes itself for the first.
void leave(const QString& appName);

} // namespace platform::instance
