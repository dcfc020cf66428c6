#pragma once

// What the download manager and its page process say to each other. The
// program runs its list without Qt's widget libraries; page items need the
// web engine, which needs a widget application, so they run in a second
// process of the program, started on the first page item. The program
// sends the items (the whole run state) and stop requests; the page process
// sends back what the item changed of the run (its state and texts, as they
// change, for the status pages), and how it ended: done or failed, or turned
// into a file item of a new address.
//
// On the wire each message is its length (4 bytes, big-endian) and its
// fields in Qt's data stream format.

#include "dlmanager/runstate.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace pagechannel {

// The entry point of the hidden browser control's module, which the page
// process loads and calls: runs the page items sent on inFd, answering on
// outFd, in a widget application named programName; the exit code.
using RunPageItemsFunction = int (*)(char* programName, int inFd, int outFd);
inline constexpr char kRunPageItemsSymbol[] = "z5RunPageItems";

enum class Kind : quint8 {
    Start = 1,  // program: run this item (run)
    Stop = 2,   // program: drop the item in progress
    State = 3,  // page process: the item's state and texts changed (item)
    File = 4,   // page process: the item became a file item of item.itemURL
    Ended = 5,  // page process: the item ended (item)
    Broken = 6, // page process: it cannot run pages at all (text)
    // page process: this item's page is on this machine, and a page of
    // elsewhere has been here: a fresh page process runs it
    Spent = 7,
};

// What a page item changes of the run.
struct ItemState {
    int16_t jobState = JobConnecting;
    QString statusText;
    QString itemNote;
    QString itemName;
    QString itemURL;

    static ItemState of(const RunState& run);
    void applyTo(RunState& run) const;
    bool operator==(const ItemState&) const = default;
};

struct Message {
    Kind kind = Kind::Stop;
    quint64 serial = 0; // the program's count of items and stops
    RunState run;       // Start
    ItemState item;     // State, File, Ended
    QString text;       // Broken
};

QByteArray encode(const Message& message);

// Takes the first whole message off the front of buffer; nullopt while it
// holds none. A message that cannot be read sets broken.
std::optional<Message> take(QByteArray& buffer, bool& broken);

} // namespace pagechannel
