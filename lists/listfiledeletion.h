#pragma once

// "Delete Selected Files": the local files behind the selected rows of a
// list go to the desktop's trash after a confirmation, and their rows leave
// the list. Rows on the Net, folders and missing files are never trashed
// (their rows still go); a file that could not be trashed keeps its row.

#include "contracts/listkind.h"

class ListOperations;
class ListStates;
class ListStores;

class ListFileDeletion {
public:
    ListFileDeletion(ListStores& stores, ListStates& states, ListOperations& operations);

    // kind: the current list.
    void DeleteSelectedToRecycleBin(ListKind kind);

private:
    ListStores& stores_;
    ListStates& states_;
    ListOperations& ops_;
};
