#include "core/unhiddenname.h"

QString UnhiddenFileName(const QString& name, const QString& fallBack)
{
    qsizetype start = 0;
    while (start < name.size() && (name[start] == QLatin1Char('.') || name[start].isSpace()))
        ++start;
    return start < name.size() ? name.mid(start) : fallBack;
}
