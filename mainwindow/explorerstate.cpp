#include "mainwindow/explorerstate.h"

#include "contracts/listkind.h"
#include "core/globals.h"
#include "platform/base/vbrt.h"

#include <algorithm>
#include <cmath>

namespace {

// A twips size times the screen scale, rounded half to even.
int16_t scaled(int twips, float twipsScale)
{
    return vb::toInt16(static_cast<double>(static_cast<float>(twips) * twipsScale)).value_or(INT16_MAX);
}

} // namespace

void ExplorerState::Initialize(float twipsScale)
{
    Layout = WindowLayout();
    FixScrollTab = -1;
    TabButtonOffset = 0;
    TabButtonsLoaded = 1;
    TabButtonsShown = 1;
    MultiViewCounter = 0;
    DisplayFlags.fill(0);
    DisplayFlags[DisplayImageInfo] = -1;
    DisplayFlags[DisplayInfoEnlarged] = 0;
    TabModelWords.fill(0);
    CloseRequested = 0;
    NavigationHeld.set(true);
    TickCounter = 0;
    HeaderWords.fill(0);
    MenuBarActive = 0;
    MinFormWidth = scaled(9200, twipsScale);
    MinFormHeight = scaled(6675, twipsScale);
    MinPaneWidth = scaled(2880, twipsScale);
    SavedMasterVolume = -1;
    timer_.StartOver();

    for (const ListKind kind : kListKinds)
        ListDownloadOptions[ListKindIndex(kind)] = QStringLiteral("101000");
}

void ExplorerState::FitLeastSizeTo(double areaWidth, double areaHeight, float twipsScale)
{
    const auto fit = [](int16_t least, double area, int16_t skinLeast) {
        return static_cast<int16_t>(std::clamp<double>(std::floor(area), skinLeast, least));
    };
    MinFormWidth = fit(MinFormWidth, areaWidth, scaled(9000, twipsScale));
    MinFormHeight = fit(MinFormHeight, areaHeight, scaled(6000, twipsScale));
}
