#pragma once

// What every part of the media player shares: the other subsystems, the
// command interpreter and the master volume, and the seams tests replace
// (the random source and the start of another program). The parts reach
// each other through references handed to their constructors, in the
// order the service builds them: the timer and the slide shows, the video
// view and the image viewer, the players, the sliders, the player of the
// lists, the play control and the toolbar.

#include "core/singlefiledownload.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class ServiceSet;

namespace platform::media {
class IMci;
class IMasterVolume;
} // namespace platform::media

struct MediaContext {
    ServiceSet& services;
    platform::media::IMci& mci;
    platform::media::IMasterVolume& mixer;

    // A number in [0, 1), drawn afresh for each shuffle.
    std::function<double()> random{};
    // Starts the download manager's run of a playing Net item on its
    // process; false when it did not start.
    SingleFileRuns::Starter startProgram{};
    // The media toolbar's button (index 0-15) enabled or not. The toolbar,
    // built over the players, sets this when it is made; until then (and
    // after it is gone) nothing changes.
    std::function<void(int16_t index, bool enabled)> setMediaButtonEnabled{};

    // Runs one command; its number reply ("" or not a number: 0; held
    // within the range of a 32-bit number).
    void send(const QString& command) const;
    int64_t query(const QString& command) const;
    QString queryText(const QString& command) const;

    void enableMediaButton(int16_t index, bool enabled) const
    {
        if (setMediaButtonEnabled)
            setMediaButtonEnabled(index, enabled);
    }
    // The status line, the transport buttons and the list buttons of the
    // list on show, after its state changed.
    void refreshControls() const;
};
