#include "downloads/polledwaits.h"

#include <QDeadlineTimer>
#include <QTimer>

void PolledWaits::when(std::function<bool()> ready, int waitMs, int pollMs, std::function<void()> then)
{
    if (ready()) {
        then();
        return;
    }
    auto* timer = new QTimer(&timers_);
    timer->setInterval(pollMs);
    QObject::connect(timer, &QTimer::timeout, timer,
                     [timer, deadline = QDeadlineTimer(waitMs), ready = std::move(ready), then = std::move(then)] {
                         if (!ready() && !deadline.hasExpired())
                             return;
                         timer->stop();
                         // Taken out of the waiting ones first: the step may wait again.
                         timer->setParent(nullptr);
                         timer->deleteLater();
                         then();
                     });
    timer->start();
}
