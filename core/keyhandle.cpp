#include "core/keyhandle.h"

#include "platform/win/inputstate.h"

clsKeyHandle::clsKeyHandle(QObject* parent)
    : QObject(parent)
{
}

clsKeyHandle::~clsKeyHandle()
{
    Detach();
}

void clsKeyHandle::Attach()
{
    if (attached)
        return;
    InstallThreadHook(this, WH_KEYBOARD);
    attached = true;
}

void clsKeyHandle::Detach()
{
    if (!attached)
        return;
    RemoveThreadHook(this, WH_KEYBOARD);
    attached = false;
}

void clsKeyHandle::HookProc(int32_t /*nCode*/, uintptr_t wParam, intptr_t lParam, bool& bConsume)
{
    using namespace platform::inputstate;
    bConsume = false;
    QWidget* active = activeWindow();
    if (!active || (scoped && active != window) || (static_cast<uint32_t>(lParam) & 0x80000000u) != 0)
        return;
    // Held with this key, as its event tells: a press of Ctrl or Alt made
    // earlier in another window (a dialog's Ctrl+A) is no part of it.
    int16_t shift = 0;
    if (isDown(VK_CONTROL))
        shift = 2;
    if (isDown(VK_MENU))
        shift = static_cast<int16_t>(shift | 4);
    const auto keyCode = static_cast<int16_t>(wParam);
    if (shift == 4) {
        consumeCurrent = false;
        Q_EMIT KeyPressed(keyCode, 4);
        bConsume = consumeCurrent;
        consumeCurrent = false;
    } else if (shift == 2) {
        Q_EMIT KeyPressed(keyCode, 2);
        bConsume = true;
    }
}
