#pragma once

// One thread keyboard hook for all popup-menu objects: a key press that
// matches the shortcut of an item of the menu an object built last raises
// that item's Click, whether or not a menu is open. The hook exists while at
// least one object is registered.

#include "platform/win/threadhooks.h"

#include <cstdint>
#include <vector>

// What the hook asks of a registered object: raise the Click of the first
// item whose shortcut is the key with exactly these modifiers (Shift 1,
// Ctrl 2, Alt 4); false when none matches.
class MenuHookClient {
public:
    virtual bool FireAccelerator(int keyCode, int mask) = 0;

protected:
    ~MenuHookClient() = default;
};

extern platform::threadhooks::HookHandle MenuHookHandle;
// The registered objects in registration order; the list does not own them
// (an object leaves it when it ends).
extern std::vector<MenuHookClient*> MenuHookClients;

void RegisterMenuHookClient(MenuHookClient* client);
void UnregisterMenuHookClient(MenuHookClient* client);

// The hook procedure: wParam the virtual-key code, lParam the key data.
intptr_t MenuKeyboardProc(int nCode, uintptr_t wParam, intptr_t lParam);
