#include "skinlib/clsresources.h"

#include "platform/base/com.h"
#include "skinlib/art/skinart.h"
#include "skinlib/skinstrings.h"

#include <QImage>

#include <atomic>

namespace {

std::atomic<int> g_live{0};

constexpr skinart::Skin kArt = skinart::Skin::Z5_SKIN_ART;
constexpr skinstrings::Table kStrings = skinstrings::Table::Z5_SKIN_ART;

void raiseNotFound(QObject* self, qint16 id)
{
    platform::com::raise(self, platform::com::ErrResourceNotFound,
                         QStringLiteral("Resource with identifier '") + QString::number(id)
                             + QStringLiteral("' not found"));
}

} // namespace

clsResources::clsResources() { ++g_live; }
clsResources::~clsResources() { --g_live; }

int clsResources::liveObjects() { return g_live.load(); }

QVariant clsResources::GetResourcePicture(qint16 ResourceIndex, qint16 restype)
{
    // Bitmaps are the only kind a skin holds. Each is drawn when asked for
    // and not kept here: a caller keeps the pictures it shows, in the form it
    // shows them in, and a second copy would only hold memory.
    const auto img = restype == 0 ? skinart::drawSkinPicture(kArt, ResourceIndex) : std::nullopt;
    if (!img || img->isNull()) {
        raiseNotFound(this, ResourceIndex);
        return QVariant();
    }
    return QVariant::fromValue(*img);
}

QVariant clsResources::GetResourceString(qint16 ResourceIndex)
{
    const auto s = skinstrings::lookup(kStrings, ResourceIndex);
    if (!s) {
        raiseNotFound(this, ResourceIndex);
        return QVariant();
    }
    return *s;
}
