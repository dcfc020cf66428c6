#pragma once

// The engine's work on a page that ends in what the user asked for: a print
// to a PDF file, a print on a printer and a saved page. The engine needs the
// page (and, for a printer, its view) until it has finished: stopping,
// leaving or destroying the page meanwhile breaks the work or the engine
// itself. So the work on a page runs here, one piece at a time in the order
// asked, and a view let go while work runs on its page waits out of its
// window, hidden, until the last piece has ended; then it is deleted. At its
// end the process waits for what still runs (waitForAll).
//
// A PDF file is written whole or not at all. What does not end in its file
// or on its printer is told through the teller, from the event loop.

#include <QString>

#include <functional>
#include <memory>

class QPrinter;
class QWebEngineView;

namespace platform::browser::pagework {

struct Unfinished {
    bool onPrinter = false;
    QString name; // the file, or the printer's name
};
using Teller = std::function<void(const Unfinished&)>;
// Who tells the user of work that did not end in its file or on its printer.
void setTeller(Teller teller);

// Prints the view's page to a PDF file at path.
void printToPdf(QWebEngineView* view, const QString& path);
// Prints the view's page on printer, which lives until the print has ended.
void printOn(QWebEngineView* view, std::shared_ptr<QPrinter> printer);
// Saves the view's page as one HTML file at path.
void save(QWebEngineView* view, const QString& path);

// True while work runs or waits on the view's page.
bool busy(const QWebEngineView* view);
// The pieces of work running or waiting, on every page.
int pending();

// The view's control lets it go: deleted at once (deleteLater) when no work
// runs on its page, else taken out of its window, hidden, and deleted once
// the work has ended.
void letGo(QWebEngineView* view);

// Runs the event loop until no work is left or ms have passed; true when
// none is left. Never inside a callback of the web engine.
bool waitForAll(int ms);
// Gives up the work still under way, at the process's end: a save is
// cancelled, and a file the unfinished work began is removed; each is told.
// The pages stay as they are (the engine breaks on pages destroyed in the
// middle of its work): the process ends without destroying them.
void giveUp();

} // namespace platform::browser::pagework
