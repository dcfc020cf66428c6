#pragma once

// What the other subsystems ask of the preferences and dialogs.

#include "contracts/listkind.h"

#include <QString>

#include <cstdint>

// What the input dialog asks for, by the number each question is known by.
enum class InputDialogMode : int16_t {
    Open = 1,           // an address or a file to open, or an address as a web folder
    AddFolderFiles = 2, // a folder whose files go to a list, with or without its sub-folders
    AddUrls = 3,        // addresses typed one by one into a list, each added at once
    AddFavorite = 4,    // the name and the folder of a favorite of the current page
    EditSnippet = 5,    // the name and the comment of a web snippet
};

// Where a favorite goes: a folder inside the Favorites folder, or any folder
// the user picks (the last one picked shown first).
enum class FavoriteFolder : int16_t {
    InFavorites = 1,
    Picked = 2,
};

// The question put to the input dialog.
struct InputDialogRequest {
    InputDialogMode mode = InputDialogMode::Open;
    // AddUrls: the list each typed address is added to.
    ListKind list = ListKind::None;
    // AddFolderFiles: the folder the box shows first.
    QString folder{};
    // AddFavorite: where the favorite goes and the name the box shows first.
    FavoriteFolder favoriteFolder = FavoriteFolder::InFavorites;
    QString name{};
    // EditSnippet: the snippet file whose name and comment are edited.
    QString file{};
};

// The input dialog's answer, as the dialog closed.
struct InputDialogAnswer {
    // OK (Add) closed the dialog with an answer. False after Cancel (Close),
    // after an answer the dialog takes for none (an empty folder or name),
    // and always for AddUrls, which adds each address as it is typed.
    bool accepted = false;
    // Open: the address or file to open, "" for none (Cancel included); an
    // address opened as a web folder comes as the page that opens it.
    QString address{};
    // AddFolderFiles: the folder, and whether the files of its sub-folders
    // go too. AddFavorite: the folder the favorite goes into.
    QString folder{};
    bool subFolders = false;
    // AddFavorite: the favorite's name. EditSnippet: the snippet's name, its
    // comment and the file it is to be written to (named after it).
    QString name{};
    QString comment{};
    QString file{};
};

class IDialogsService {
public:
    virtual ~IDialogsService() = default;

    // Writes the content-filter list and its start-up code.
    virtual void SaveContentList() = 0;
    // The preferences window, modal; its "current page" buttons take the
    // address of the current tab.
    virtual void ShowReferences() = 0;
    // The input dialog, modal; its answer once it has closed.
    virtual InputDialogAnswer ShowInputDialog(const InputDialogRequest& request) = 0;
};
