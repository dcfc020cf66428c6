#include "media/mediaengine.h"

#include "contracts/services.h"
#include "core/fileclasses.h"
#include "core/globals.h"
#include "core/language.h"
#include "core/singlefiledownload.h"
#include "media/mediacontext.h"
#include "media/videoview.h"
#include "platform/base/mediainterfaces.h"
#include "platform/base/paths.h"
#include "platform/win/listrows.h"

#include <QFileInfo>
#include <QUrl>

namespace {

// The style bit of a child window, as the video window is opened with.
constexpr const char* kChildStyle = "1073741824";

// How an item is named in the status line: its row's Text, else its path.
QString itemName(const platform::forms::ListRows* rows, int32_t index, const QString& path)
{
    const QString text = rows && index >= 1 && index <= rows->count() ? rows->text(index) : QString();
    return text.isEmpty() ? path : text;
}

} // namespace

MediaEngine::MediaEngine(MediaContext& m, VideoView& video) : m_(m), videoView_(video)
{
    downloads_.startProcess = [this](QProcess& process, const QString& program, const QStringList& arguments) {
        return m_.startProgram && m_.startProgram(process, program, arguments);
    };
    // The status line keeps the play state while fetches go well.
    downloads_.ended = [this](const SingleFileRuns::End& end) {
        if (!end.saved)
            m_.services.Tabs().SetStatusMessage(SingleFileEndText(end), -1, -1);
    };
}

PlayerOutput* MediaEngine::output(ListKind kind)
{
    switch (kind) {
    case ListKind::Audio: return &audio_;
    case ListKind::Video: return &video_;
    case ListKind::None:
    case ListKind::Image:
    case ListKind::WebSnippet:
    case ListKind::Link:
    case ListKind::DownloadFile: return nullptr;
    }
    return nullptr;
}

int16_t MediaEngine::GetCdTrackNumber(const QString& path) const
{
    // The two characters before the last four: "Track07.cda" is track 7.
    if (path.size() < 6)
        return 1;
    bool ok = false;
    const int n = path.mid(path.size() - 6, 2).trimmed().toInt(&ok);
    return ok ? static_cast<int16_t>(n) : 1;
}

int32_t MediaEngine::GetCdTrackStart(int16_t track)
{
    const QString& alias = audio_.alias;
    m_.send(QStringLiteral("set ") + alias + QStringLiteral(" time format milliseconds"));
    const auto start = static_cast<int32_t>(
        m_.query(QStringLiteral("status ") + alias + QStringLiteral(" position track ") + QString::number(track)));
    m_.send(QStringLiteral("set ") + alias + QStringLiteral(" time format tmsf"));
    return start;
}

int16_t MediaEngine::GetCdCurrentTrack()
{
    return static_cast<int16_t>(m_.query(QStringLiteral("status ") + audio_.alias + QStringLiteral(" current track")));
}

bool MediaEngine::isCdTrack(const PlayerOutput& out) const
{
    return !out.isVideo() && IsCdTrack(out.openPath);
}

bool MediaEngine::open(const PlayerOutput& out, const QString& path)
{
    const BusyFlag::Hold opening(opening_);
    const QString quoted = QStringLiteral("open \"") + path + QLatin1Char('"');
    // The video, and Windows Media audio, play in a child window of the
    // video view's holder.
    const auto inVideoWindow = [&]() -> QString {
        return QStringLiteral(" type MPEGVideo alias ") + out.alias + QStringLiteral(" parent ")
               + QString::number(videoView_.WindowHandle()) + QStringLiteral(" style ") + QLatin1String(kChildStyle);
    };
    QString command;
    if (out.isVideo())
        command = quoted + inVideoWindow();
    else if (IsWaveFile(path))
        command = quoted + QStringLiteral(" type WAVEAudio alias ") + out.alias;
    else if (IsWindowsMediaAudio(path))
        command = quoted + inVideoWindow();
    else
        command = quoted + QStringLiteral(" alias ") + out.alias + QStringLiteral(" wait shareable");
    return m_.mci.sendString(command, nullptr) == platform::media::MciOk;
}

void MediaEngine::OpenItem(PlayerOutput& out, const QString& path, const platform::forms::ListRows* rows, int32_t index)
{
    if (open(out, path)) {
        out.openPath = path;
        return;
    }
    // Nothing plays: the one-second tick finds the player stopped and the
    // list steps on; the item is named in the status line.
    out.openPath.clear();
    UnopenedItem = itemName(rows, index, path);
}

void MediaEngine::NoteFailedItem(const PlayerOutput& out)
{
    QString error;
    if (out.openPath.isEmpty()
        || m_.mci.sendString(QStringLiteral("status ") + out.alias + QStringLiteral(" error"), &error)
               != platform::media::MciOk
        || error.isEmpty())
        return;
    IListsService& lists = m_.services.Lists();
    UnopenedItem = itemName(lists.ListItems(out.kind), lists.ListCurrentItem(out.kind), out.openPath);
}

void MediaEngine::StartItem(PlayerOutput& out)
{
    out.lengthMs = Length(out);
    if (isCdTrack(out)) {
        const int16_t track = GetCdTrackNumber(out.openPath);
        out.startMs = GetCdTrackStart(track);
        out.endMs = out.startMs + out.lengthMs;
        if (GetCdCurrentTrack() != track)
            m_.send(QStringLiteral("play ") + out.alias + QStringLiteral(" from ") + QString::number(track));
        else
            m_.send(QStringLiteral("play ") + out.alias);
        return;
    }
    out.startMs = 0;
    out.endMs = out.lengthMs;
    m_.send(QStringLiteral("play ") + out.alias);
}

void MediaEngine::Pause(PlayerOutput& out)
{
    m_.send(QStringLiteral("pause ") + out.alias + QStringLiteral(" wait"));
}

void MediaEngine::Stop(PlayerOutput& out)
{
    m_.send(QStringLiteral("stop ") + out.alias + QStringLiteral(" wait"));
    m_.send(QStringLiteral("seek ") + out.alias + QStringLiteral(" to 1 wait"));
}

void MediaEngine::CloseDevice(PlayerOutput& out)
{
    m_.send(QStringLiteral("stop ") + out.alias);
    m_.send(QStringLiteral("close ") + out.alias);
    out.openPath.clear();
}

bool MediaEngine::IsStopped(const PlayerOutput& out)
{
    // An item that could not be opened has no player: it plays nothing.
    QString mode;
    if (m_.mci.sendString(QStringLiteral("status ") + out.alias + QStringLiteral(" mode"), &mode)
        == platform::media::MciInvalidDeviceName)
        return true;
    return mode.left(7) == QLatin1String("stopped");
}

void MediaEngine::DownloadPlaying(const PlayerOutput& out, bool justOpened)
{
    if (isCdTrack(out))
        return;
    const QString options = ListDownloadOptions[ListKindIndex(out.kind)];
    if (options.mid(0, 1) != QLatin1String("0"))
        return;
    // Only an item from the Net that has just been opened is fetched.
    const QString& source = out.openPath;
    if (!justOpened || source.isEmpty() || IsLocalItem(source))
        return;
    IListsService& lists = m_.services.Lists();
    const platform::forms::ListRows* rows = lists.ListItems(out.kind);
    const int32_t index = lists.ListCurrentItem(out.kind);
    if (!rows || index < 1 || index > rows->count())
        return;
    // The row's Text, which its address gave, names the downloaded file, else
    // the address's own name: one plain name, nothing that leaves the target
    // folder, never hidden.
    const auto target = TargetInFolder(platform::paths::toLocal(rows->column(index, 3)),
                                       SingleFileName({rows->text(index), QUrl(source).fileName()}));
    if (!target)
        return;
    if (QFileInfo::exists(*target) && options.mid(5, 1) == QLatin1String("0"))
        return;
    if (downloads_.runs(*target) || downloads_.start(source, *target))
        return;
    m_.services.Tabs().SetStatusMessage(
        GetLangString(QStringLiteral("MESSAGE"), QStringLiteral("9184"),
                      QStringLiteral("%1 was not downloaded: the download manager could not be started"))
            .arg(QFileInfo(*target).fileName()),
        -1, -1);
}

int32_t MediaEngine::Position(const PlayerOutput& out)
{
    m_.send(QStringLiteral("set ") + out.alias + QStringLiteral(" time format milliseconds"));
    const auto pos = static_cast<int32_t>(m_.query(QStringLiteral("status ") + out.alias + QStringLiteral(" position wait")));
    m_.send(QStringLiteral("set ") + out.alias + QStringLiteral(" time format tmsf"));
    return pos;
}

void MediaEngine::Seek(const PlayerOutput& out, int32_t ms)
{
    m_.send(QStringLiteral("set ") + out.alias + QStringLiteral(" time format milliseconds"));
    m_.send(QStringLiteral("play ") + out.alias + QStringLiteral(" from ") + QString::number(ms));
    m_.send(QStringLiteral("set ") + out.alias + QStringLiteral(" time format tmsf"));
}

int32_t MediaEngine::Length(const PlayerOutput& out)
{
    // A CD track's length is its own, not the disc's.
    const QString track =
        isCdTrack(out) ? QStringLiteral(" track ") + QString::number(GetCdTrackNumber(out.openPath)) : QString();
    m_.send(QStringLiteral("set ") + out.alias + QStringLiteral(" time format milliseconds"));
    const auto len = static_cast<int32_t>(m_.query(QStringLiteral("status ") + out.alias + QStringLiteral(" length") + track));
    m_.send(QStringLiteral("set ") + out.alias + QStringLiteral(" time format tmsf"));
    return len;
}
