#pragma once

// Playlist files of the six lists: saving the current list, loading a file
// into the list of its kind, the open and save dialogs with their
// remembered folders, and adding chosen files or a whole folder to a list.

#include "contracts/listkind.h"

#include <QString>

#include <cstdint>

class QWidget;

struct ExplorerState;
class ListOperations;
class ListPaneDisplay;
class ListStates;
class ListStores;
class ServiceSet;

namespace platform::forms {
class Label;
}

// The open dialog's filter of a list ("" for the download list).
QString AddFilesFilter(ListKind kind);

class PlaylistFiles {
public:
    // dialogParent: the window the file dialogs belong to; delayLabel: the
    // media row's delay, which a loaded list's delay shows in.
    PlaylistFiles(ExplorerState& window, QWidget* dialogParent, platform::forms::Label& delayLabel,
                  ServiceSet& services, ListStores& stores, ListStates& states, ListOperations& operations,
                  ListPaneDisplay& display);

    // 0 saved, 1 not (an empty list, a cancelled dialog, a failed write).
    int16_t SavePlaylistFile(const QString& path, bool quiet, bool askName);
    void OpenPlaylistDialog();
    void LoadPlaylistFile(const QString& path);
    void AddFilesFromDialog(ListKind kind);
    void AddAllFilesInFolder(ListKind kind);

private:
    ExplorerState& w_;
    QWidget* dialogParent_;
    platform::forms::Label& delayLabel_;
    ServiceSet& services_;
    ListStores& stores_;
    ListStates& states_;
    ListOperations& ops_;
    ListPaneDisplay& display_;
};
