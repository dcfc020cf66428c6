#include "skinremoval/libraryremoval.h"

#include "platform/base/com.h"
#include "skinremoval/module1.h"

#include <mutex>
#include <utility>

// What the library's thread shares with the window's thread. The window's
// side lets go of it once it has its outcome or is gone; the thread tells
// its outcome only while someone still waits for it.
struct LibraryRemoval::Shared {
    std::mutex lock;
    LibraryRemoval* waiting = nullptr;

    bool stillWaited()
    {
        std::lock_guard<std::mutex> hold(lock);
        return waiting != nullptr;
    }

    void tell(Outcome outcome)
    {
        // Under the lock the waiting object cannot go before the event is
        // posted; once it goes, the event goes with it.
        std::lock_guard<std::mutex> hold(lock);
        if (LibraryRemoval* to = waiting)
            QMetaObject::invokeMethod(to, [to, outcome] { to->finish(outcome); }, Qt::QueuedConnection);
    }

    void letGo()
    {
        std::lock_guard<std::mutex> hold(lock);
        waiting = nullptr;
    }
};

namespace {

LibraryRemoval::Outcome runOnLibrary(const QString& localPath, const QString& classInUse, bool unregister,
                                     const std::function<bool()>& stillWaited)
{
    using Outcome = LibraryRemoval::Outcome;
    if (LibraryServesClass(localPath, classInUse))
        return Outcome::ServesSkinInUse;
    // A check that ended after the wait unregisters nothing.
    if (!unregister || !stillWaited())
        return Outcome::NotUnregistered;
    return CallDllRegistration(localPath, 2) == RegistrationRan ? Outcome::Unregistered : Outcome::NotUnregistered;
}

} // namespace

LibraryRemoval::LibraryRemoval(const QString& localPath, const QString& classInUse, bool unregister,
                               Finished finished)
    : shared_(std::make_shared<Shared>()), finished_(std::move(finished))
{
    shared_->waiting = this;
    bound_.setSingleShot(true);
    bound_.setTimerType(Qt::PreciseTimer);
    connect(&bound_, &QTimer::timeout, this, [this] { finish(Outcome::NotEnded); });
    bound_.start(kRegistrationWaitMs);
    const bool started = platform::com::startDetachedThread([shared = shared_, localPath, classInUse, unregister] {
        shared->tell(runOnLibrary(localPath, classInUse, unregister, [&shared] { return shared->stillWaited(); }));
    });
    if (!started)
        QMetaObject::invokeMethod(this, [this] { finish(Outcome::NotEnded); }, Qt::QueuedConnection);
}

LibraryRemoval::~LibraryRemoval()
{
    shared_->letGo();
}

void LibraryRemoval::finish(Outcome outcome)
{
    if (!finished_)
        return;
    shared_->letGo();
    bound_.stop();
    const Finished finished = std::exchange(finished_, nullptr);
    finished(outcome);
}
