#pragma once

// The slots of the background fetcher: what each of the nine slots holds
// while it gets one item of the image list for one viewer cell, one record
// per slot.

#include "downloads/fetchsocket.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

// How a slot's hidden browser works for it.
enum class FetchMode : int16_t {
    Idle = 0,
    File = 1,      // a file, by socket or by the browser after the socket failed
    Page = 2,      // a page whose pictures are wanted
    ClickPage = 3, // the page that holds a script link is loading
    Clicked = 4,   // the script link has been clicked
};

// The way a slot gets its item from the Net.
enum class FetchRoute {
    Socket,  // the slot's socket (a file address)
    Browser, // the slot's hidden browser (a page, or a file the socket could not get)
};

struct FetchSlot {
    // ---- The item, as the image list's row gives it ----
    QString name;         // the item's display name; the file name of a file address
    QString address;      // path or address; "host" & "path" once cracked
    QString referrer;     // the page the item was found on
    QString targetFolder; // where a fetched file is copied to
    // The address as the row gave it when it was last cracked: the hidden
    // browser loads it as it was given.
    QString givenAddress;
    FetchSocketTarget target; // where the socket asks for the file

    // ---- The transfer ----
    int32_t total = 0;        // bytes of the whole file
    int32_t received = 0;     // bytes in, with what the temporary file held
    QString tempPath;         // the socket's temporary file
    QString partialPath;      // a part the socket kept: never taken for the picture

    // ---- The slot ----
    QString tag;              // the slot number once started
    FetchMode mode = FetchMode::Idle;
    // Counts up at every start and stop of the slot: a late answer that
    // carries an older number changes nothing.
    uint64_t generation = 0;
};

class FetchSlots {
public:
    static constexpr int Count = 9;

    static bool validSlot(int slot) { return slot >= 0 && slot < Count; }

    // slot must be valid.
    FetchSlot& operator[](int slot) { return slots_[static_cast<size_t>(slot)]; }
    const FetchSlot& operator[](int slot) const { return slots_[static_cast<size_t>(slot)]; }

private:
    std::array<FetchSlot, Count> slots_{};
};

// The stem of every temporary file of a slot: prefix, slot number, "~~~".
QString FetchTempStem(const QString& tempPagePrefix, int slot);
// The slot's temporary files that exist now, in the order the folder
// lists them (full paths).
QStringList FetchTempFiles(const QString& tempPagePrefix, int slot);
// Deletes every temporary file of the slot.
void DeleteFetchTempFiles(const QString& tempPagePrefix, int slot);
