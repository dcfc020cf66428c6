#include "contracts/services.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

constexpr const char* kTabs = "ITabsService";
constexpr const char* kMenus = "IMenusService";
constexpr const char* kLists = "IListsService";
constexpr const char* kMedia = "IMediaService";
constexpr const char* kDownloads = "IDownloadsService";
constexpr const char* kDialogs = "IDialogsService";

[[noreturn]] void failMissing(const QStringList& names)
{
    std::fprintf(stderr, "Z5: nothing serves %s: the program was built without it\n", qPrintable(names.join(QStringLiteral(", "))));
    std::fflush(stderr);
    std::abort();
}

template <typename I>
I& served(I* impl, const char* name)
{
    if (!impl)
        failMissing({QString::fromLatin1(name)});
    return *impl;
}

} // namespace

ITabsService& ServiceSet::Tabs() const { return served(tabs_, kTabs); }
IMenusService& ServiceSet::Menus() const { return served(menus_, kMenus); }
IListsService& ServiceSet::Lists() const { return served(lists_, kLists); }
IMediaService& ServiceSet::Media() const { return served(media_, kMedia); }
IDownloadsService& ServiceSet::Downloads() const { return served(downloads_, kDownloads); }
IDialogsService& ServiceSet::Dialogs() const { return served(dialogs_, kDialogs); }

ITabsService* ServiceSet::SetTabs(ITabsService* impl) { return std::exchange(tabs_, impl); }
IMenusService* ServiceSet::SetMenus(IMenusService* impl) { return std::exchange(menus_, impl); }
IListsService* ServiceSet::SetLists(IListsService* impl) { return std::exchange(lists_, impl); }
IMediaService* ServiceSet::SetMedia(IMediaService* impl) { return std::exchange(media_, impl); }
IDownloadsService* ServiceSet::SetDownloads(IDownloadsService* impl) { return std::exchange(downloads_, impl); }
IDialogsService* ServiceSet::SetDialogs(IDialogsService* impl) { return std::exchange(dialogs_, impl); }

QStringList ServiceSet::Missing() const
{
    const std::pair<const void*, const char*> parts[] = {{tabs_, kTabs},   {menus_, kMenus},         {lists_, kLists},
                                                         {media_, kMedia}, {downloads_, kDownloads}, {dialogs_, kDialogs}};
    QStringList out;
    for (const auto& [impl, name] : parts)
        if (!impl)
            out << QString::fromLatin1(name);
    return out;
}

void ServiceSet::RequireComplete() const
{
    if (const QStringList missing = Missing(); !missing.isEmpty())
        failMissing(missing);
}
