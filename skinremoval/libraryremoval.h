#pragma once

// The part of a skin's removal that runs the library's own code, on a thread
// of its own so that the window goes on answering meanwhile: whether the
// library serves the class of the skin in use (its DllGetClassObject) and,
// when it does not and may go, its DllUnregisterServer. The two together
// get kRegistrationWaitMs; the outcome comes back to the window's thread as
// an event. A library that has not returned by then keeps its thread, which
// is never stopped or waited for, and stays loaded for the rest of the
// process: what it comes to afterwards reaches nobody, and a check that ends
// late unregisters nothing.

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class LibraryRemoval : public QObject {
public:
    enum class Outcome {
        ServesSkinInUse, // the library serves the skin in use: nothing was unregistered
        Unregistered,    // its DllUnregisterServer ran, whatever it returned
        NotUnregistered, // it did not load, has no such entry point, or was not to go
        NotEnded,        // it did not end within the wait, or no thread could run it
    };
    using Finished = std::function<void(Outcome)>;

    // Starts the work on the library at localPath. classInUse is the class
    // of the skin in use ("" when none is registered: the library is not
    // asked); unregister tells whether the library may be unregistered.
    // finished is called once, from this thread's event loop, and never
    // after this object is gone; it must not destroy this object.
    LibraryRemoval(const QString& localPath, const QString& classInUse, bool unregister, Finished finished);
    ~LibraryRemoval() override;

    LibraryRemoval(const LibraryRemoval&) = delete;
    LibraryRemoval& operator=(const LibraryRemoval&) = delete;

    // Until finished has been called.
    bool running() const { return bool(finished_); }

private:
    struct Shared;
    void finish(Outcome outcome);

    std::shared_ptr<Shared> shared_;
    QTimer bound_;
    Finished finished_;
};
