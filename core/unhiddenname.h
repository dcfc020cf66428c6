#pragma once

// The name a file is saved under when a server or an address chose it: an
// answer's Content-Disposition, the last segment of an address, a page's
// attachment or picture. Such a name never makes a hidden file. A name the
// user typed is the user's and does not come here.

#include <QString>

// The name without the dots and blanks it begins with (".profile" gives
// "profile", ". x" gives "x"); fallBack when nothing else is left ("...",
// ".."). Any "/" in the name stays: the caller's own check of one plain
// name follows.
QString UnhiddenFileName(const QString& name, const QString& fallBack = QString());
